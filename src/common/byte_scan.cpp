#include "common/byte_scan.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <utility>

#include "common/folded_finder.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define NOVRA_X86 1
#endif

namespace common {

namespace {

constexpr auto npos = std::string_view::npos;

bool isUpperLetter(unsigned char c) { return c >= 'A' && c <= 'Z'; }

bool sameAt(const unsigned char* h, std::string_view needle, bool folded) {
  for (std::size_t j = 0; j < needle.size(); ++j) {
    const unsigned char c = folded ? foldedByte(h[j]) : h[j];
    if (c != static_cast<unsigned char>(needle[j])) return false;
  }
  return true;
}

// What a whole-block search needs of the needle: its first and last bytes,
// and for a folded letter the 20h that, or-ed in, makes either case the
// lower-case letter (and no other byte).
struct Ends {
  unsigned char first, last, firstOr, lastOr;
};

Ends endsOf(std::string_view needle, bool folded) {
  const auto first = static_cast<unsigned char>(needle.front());
  const auto last = static_cast<unsigned char>(needle.back());
  const unsigned char firstOr = folded && isUpperLetter(first) ? 0x20 : 0;
  const unsigned char lastOr = folded && isUpperLetter(last) ? 0x20 : 0;
  return {static_cast<unsigned char>(first | firstOr), static_cast<unsigned char>(last | lastOr), firstOr, lastOr};
}

// How seldom a byte stands in a list: blanks, digits and dashes fill every
// listing, the common letters most names. A rough order is enough: it only
// picks which byte of a needle the filter tests besides its ends. A table,
// as every search of a block asks it for each byte of its needle.
constexpr std::array<unsigned char, 256> kRarity = [] {
  std::array<unsigned char, 256> r{};
  r.fill(4);
  r[' '] = r['-'] = 0;
  for (char c = '0'; c <= '9'; ++c) r[static_cast<unsigned char>(c)] = 0;
  for (char c = 'A'; c <= 'Z'; ++c) r[static_cast<unsigned char>(c)] = r[static_cast<unsigned char>(c + 0x20)] = 3;
  for (char c : std::string_view("ETAOINSRH"))
    r[static_cast<unsigned char>(c)] = r[static_cast<unsigned char>(c + 0x20)] = 1;
  for (char c : std::string_view("LDCUMWFGYPB"))
    r[static_cast<unsigned char>(c)] = r[static_cast<unsigned char>(c + 0x20)] = 2;
  return r;
}();

int rarity(unsigned char c) { return kRarity[c]; }

// A third byte for the filter of a needle of three bytes or more, the
// seldomest between its ends: first and last byte alone let through every
// place where two common letters stand that far apart, each then compared
// in full.
struct Middle {
  std::size_t at;
  unsigned char want, orIn;
};

Middle middleOf(std::string_view needle, bool folded) {
  std::size_t at = needle.size() / 2;
  for (std::size_t j = 1; j + 1 < needle.size(); ++j)
    if (rarity(static_cast<unsigned char>(needle[j])) > rarity(static_cast<unsigned char>(needle[at]))) at = j;
  const auto c = static_cast<unsigned char>(needle[at]);
  const unsigned char orIn = folded && isUpperLetter(c) ? 0x20 : 0;
  return {at, static_cast<unsigned char>(c | orIn), orIn};
}

// One word of a column scan (CrFinder::resetColumns): a place a line may
// start (the text's start, or two bytes after a carriage return) marks the
// bytes the column's shifts past the carriage return, and a wanted byte
// counts there. The shifts reach at most one word back, so the word before
// is all a word needs.
struct ColumnWords {
  unsigned lo, mid, hi;  // the column's first, middle and last byte + 2 (2 to 62)
  std::uint64_t before = std::uint64_t{1} << 62;  // the text's start: a carriage return two bytes before it

  std::uint64_t operator()(std::uint64_t crs, std::uint64_t wanted) {
    const std::uint64_t starts = ((crs << lo) | (before >> (64 - lo))) | ((crs << mid) | (before >> (64 - mid))) |
                                 ((crs << hi) | (before >> (64 - hi)));
    before = crs;
    return wanted & starts;
  }
};

// The high bit of every byte of x that is 0 (and no other bit).
constexpr std::uint64_t zeroBytes(std::uint64_t x) {
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
  return ~(((x & low7) + low7) | x | low7);
}
// Those high bits as eight bits, byte 0's as bit 0.
constexpr std::uint64_t highBits(std::uint64_t h) { return ((h >> 7) * 0x0102040810204080ULL) >> 56; }

// Word w of a text's masks the plain way: its carriage returns and the
// places of the bytes of `want`, eight bytes at a time in a 64-bit number
// (on a little-endian machine), without a branch on any byte.
void plainWord(const unsigned char* p, std::size_t size, std::size_t w, const char (&want)[3], std::uint64_t& crs,
               std::uint64_t& marks) {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  const auto a = static_cast<unsigned char>(want[0]), b = static_cast<unsigned char>(want[1]),
             d = static_cast<unsigned char>(want[2]);
  std::uint64_t c = 0, m = 0;
  std::size_t k = 64 * w;
  const std::size_t end = std::min(size, k + 64);
  if constexpr (std::endian::native == std::endian::little) {
    for (; k + 8 <= end; k += 8) {
      std::uint64_t x;
      std::memcpy(&x, p + k, 8);
      c |= highBits(zeroBytes(x ^ ('\r' * ones))) << (k % 64);
      m |= highBits(zeroBytes(x ^ (a * ones)) | zeroBytes(x ^ (b * ones)) | zeroBytes(x ^ (d * ones))) << (k % 64);
    }
  }
  for (; k < end; ++k) {
    const unsigned char x = p[k];
    c |= std::uint64_t{x == '\r'} << (k % 64);
    m |= std::uint64_t{x == a || x == b || x == d} << (k % 64);
  }
  crs = c;
  marks = m;
}

#if defined(NOVRA_X86)
// LZCNT, which not every compiler's __builtin_cpu_supports names: bit 5 of
// ECX of CPUID leaf 80000001h.
bool haveLzcnt() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  return __get_cpuid(0x80000001u, &a, &b, &c, &d) != 0 && (c & (1u << 5)) != 0;
}

ScanLevel detectedLevel() {
  // The two upper levels also count bits in one instruction each (every
  // machine with AVX2 has them; one without them stays at SSE2).
  const bool counting = __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi") &&
                        __builtin_cpu_supports("bmi2") && haveLzcnt();
  if (counting && __builtin_cpu_supports("avx512bw")) return ScanLevel::Avx512;
  if (counting && __builtin_cpu_supports("avx2")) return ScanLevel::Avx2;
  return ScanLevel::Sse2;  // every x86-64
}
#else
ScanLevel detectedLevel() { return ScanLevel::Plain; }
#endif

std::atomic<ScanLevel>& levelInUse() {
  static std::atomic<ScanLevel> level{detectedLevel()};
  return level;
}

#if defined(NOVRA_X86)
bool haveAvx2() { return levelInUse().load(std::memory_order_relaxed) >= ScanLevel::Avx2; }
bool haveAvx512() { return levelInUse().load(std::memory_order_relaxed) >= ScanLevel::Avx512; }
bool haveSse2() { return levelInUse().load(std::memory_order_relaxed) >= ScanLevel::Sse2; }

// 64 bytes a compare: each mask word comes straight from one instruction.
// The last `tail` bytes (fewer than 64) come in one masked load, which reads
// nothing past them.
__attribute__((target("avx512f,avx512bw"))) void marksAvx512(const unsigned char* p, std::size_t words,
                                                             std::size_t tail, std::uint64_t* crs,
                                                             std::uint64_t* marks, char a, char b) {
  const __m512i cr = _mm512_set1_epi8('\r'), va = _mm512_set1_epi8(a), vb = _mm512_set1_epi8(b);
  const std::size_t all = words + (tail > 0 ? 1 : 0);
  for (std::size_t w = 0; w < all; ++w, p += 64) {
    const __mmask64 in = w < words ? ~__mmask64{0} : (std::uint64_t{1} << tail) - 1;
    const __m512i v = w < words ? _mm512_loadu_si512(p) : _mm512_maskz_loadu_epi8(in, p);
    crs[w] = _mm512_cmpeq_epi8_mask(v, cr) & in;
    if (marks != nullptr) marks[w] = (_mm512_cmpeq_epi8_mask(v, va) | _mm512_cmpeq_epi8_mask(v, vb)) & in;
  }
}

// Bit i: the needle's first byte at i and its last byte at i + m - 1, for
// the 64 positions from p.
__attribute__((target("avx2"))) inline std::uint64_t endsMaskAvx2(const unsigned char* p, std::size_t m,
                                                                  __m256i wantFirst, __m256i wantLast,
                                                                  __m256i orFirst, __m256i orLast) {
  const auto* v = reinterpret_cast<const __m256i*>(p);
  const auto* w = reinterpret_cast<const __m256i*>(p + m - 1);
  const __m256i lo = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(v), orFirst), wantFirst),
                                      _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(w), orLast), wantLast));
  const __m256i hi =
      _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(v + 1), orFirst), wantFirst),
                       _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(w + 1), orLast), wantLast));
  return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(lo))} |
         (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(hi))} << 32);
}

__attribute__((target("avx2"))) std::size_t findAvx2(const unsigned char* h, std::size_t size, std::size_t& i,
                                                     std::string_view needle, bool folded) {
  const std::size_t m = needle.size();
  const Ends e = endsOf(needle, folded);
  const __m256i wantFirst = _mm256_set1_epi8(static_cast<char>(e.first));
  const __m256i wantLast = _mm256_set1_epi8(static_cast<char>(e.last));
  const __m256i orFirst = _mm256_set1_epi8(static_cast<char>(e.firstOr));
  const __m256i orLast = _mm256_set1_epi8(static_cast<char>(e.lastOr));
  for (; i + m - 1 + 64 <= size; i += 64) {
    std::uint64_t mask = endsMaskAvx2(h + i, m, wantFirst, wantLast, orFirst, orLast);
    while (mask != 0) {
      const auto at = i + static_cast<std::size_t>(__builtin_ctzll(mask));
      if (sameAt(h + at, needle, folded)) return at;
      mask &= mask - 1;
    }
  }
  return npos;
}

// The needle's three filter bytes as findAvx512 tests them.
struct Wanted {
  __m512i first, last, middle, keep;
  std::size_t lastAt, middleAt;
};

// Where the three bytes differ from the ones wanted, or-ed: 0 (but for the
// bits `keep` leaves out) where all three are as wanted.
__attribute__((target("avx512f,avx512bw"))) inline __m512i differencesAvx512(__m512i first, __m512i last,
                                                                            __m512i middle, const Wanted& w) {
  constexpr int kOrOfThree = 0xFE;
  return _mm512_ternarylogic_epi32(_mm512_xor_si512(first, w.first), _mm512_xor_si512(last, w.last),
                                   _mm512_xor_si512(middle, w.middle), kOrOfThree);
}

// Bit j: position p + j may start the needle.
__attribute__((target("avx512f,avx512bw"))) inline __mmask64 candidatesAvx512(const unsigned char* p,
                                                                             const Wanted& w) {
  return _mm512_testn_epi8_mask(
      differencesAvx512(_mm512_loadu_si512(p), _mm512_loadu_si512(p + w.lastAt), _mm512_loadu_si512(p + w.middleAt), w),
      w.keep);
}

// The same for the first n (1 to 64) positions only, through masked loads
// that read nothing past the bytes they need.
__attribute__((target("avx512f,avx512bw"))) inline std::uint64_t firstCandidatesAvx512(const unsigned char* p,
                                                                                      std::size_t n,
                                                                                      const Wanted& w) {
  const __mmask64 in = n >= 64 ? ~__mmask64{0} : (std::uint64_t{1} << n) - 1;
  const __m512i d = differencesAvx512(_mm512_maskz_loadu_epi8(in, p), _mm512_maskz_loadu_epi8(in, p + w.lastAt),
                                      _mm512_maskz_loadu_epi8(in, p + w.middleAt), w);
  return _cvtmask64_u64(_mm512_mask_testn_epi8_mask(in, d, w.keep));
}

// 64 positions a step: the first, the middle (middleOf) and the last byte
// each xor-ed with the byte wanted, the three or-ed in one instruction and
// tested once, where a case-folded letter leaves only its 20h bit (which the
// test ignores, `keep`); an unfolded search keeps every bit. A folded
// non-letter then lets its 20h twin through as well, which the full compare
// turns away. Four steps to a test of the masks from a 64-byte boundary on,
// and the first and last positions through masked loads, which read nothing
// past the text: no position is left to the byte-by-byte loop (`i` ends
// past the text).
__attribute__((target("avx512f,avx512bw"))) std::size_t findAvx512(const unsigned char* h, std::size_t size,
                                                                   std::size_t& i, std::string_view needle,
                                                                   bool folded) {
  const std::size_t m = needle.size();
  const Ends e = endsOf(needle, folded);
  const Middle mid = m >= 3 ? middleOf(needle, folded) : Middle{m - 1, e.last, e.lastOr};
  const Wanted w{_mm512_set1_epi8(static_cast<char>(e.first)), _mm512_set1_epi8(static_cast<char>(e.last)),
                 _mm512_set1_epi8(static_cast<char>(mid.want)),
                 _mm512_set1_epi8(static_cast<char>(folded ? 0xDF : 0xFF)), m - 1, mid.at};
  const std::size_t starts = size - m + 1;  // the positions a match can start at: 0 to starts - 1
  std::size_t at = i;
  const auto found = [&](std::size_t base, std::uint64_t mask) {
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t pos = base + static_cast<std::size_t>(__builtin_ctzll(mask));
      if (sameAt(h + pos, needle, folded)) return pos;
    }
    return npos;
  };
  const auto maskedStep = [&](std::size_t n) { return found(at, firstCandidatesAvx512(h + at, n, w)); };
  // Up to a 64-byte boundary first: the loads of the first bytes then never
  // straddle two cache lines.
  if (const std::size_t head = (64 - reinterpret_cast<std::uintptr_t>(h + at) % 64) % 64; head > 0) {
    const std::size_t n = std::min(head, starts - at);
    if (const std::size_t pos = maskedStep(n); pos != npos) return pos;
    at += n;
  }
  for (; at + 256 <= starts; at += 256) {
    const unsigned char* p = h + at;
    const __mmask64 a = candidatesAvx512(p, w), b = candidatesAvx512(p + 64, w), c = candidatesAvx512(p + 128, w),
                    d = candidatesAvx512(p + 192, w);
    const __mmask64 any = _kor_mask64(_kor_mask64(a, b), _kor_mask64(c, d));
    if (_kortestz_mask64_u8(any, any)) continue;
    if (const std::size_t pos = found(at, _cvtmask64_u64(a)); pos != npos) return pos;
    if (const std::size_t pos = found(at + 64, _cvtmask64_u64(b)); pos != npos) return pos;
    if (const std::size_t pos = found(at + 128, _cvtmask64_u64(c)); pos != npos) return pos;
    if (const std::size_t pos = found(at + 192, _cvtmask64_u64(d)); pos != npos) return pos;
  }
  for (; at + 64 <= starts; at += 64)
    if (const std::size_t pos = found(at, _cvtmask64_u64(candidatesAvx512(h + at, w))); pos != npos) return pos;
  if (at < starts)
    if (const std::size_t pos = maskedStep(starts - at); pos != npos) return pos;
  i = size;
  return npos;
}

std::size_t findSse2(const unsigned char* h, std::size_t size, std::size_t& i, std::string_view needle,
                     bool folded) {
  const std::size_t m = needle.size();
  const Ends e = endsOf(needle, folded);
  const __m128i wantFirst = _mm_set1_epi8(static_cast<char>(e.first));
  const __m128i wantLast = _mm_set1_epi8(static_cast<char>(e.last));
  const __m128i orFirst = _mm_set1_epi8(static_cast<char>(e.firstOr));
  const __m128i orLast = _mm_set1_epi8(static_cast<char>(e.lastOr));
  for (; i + m - 1 + 16 <= size; i += 16) {
    const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i)), orFirst);
    const __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + m - 1)), orLast);
    auto mask = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, wantFirst), _mm_cmpeq_epi8(b, wantLast))));
    while (mask != 0) {
      const auto at = i + static_cast<std::size_t>(__builtin_ctz(mask));
      if (sameAt(h + at, needle, folded)) return at;
      mask &= mask - 1;
    }
  }
  return npos;
}

__attribute__((target("avx2"))) void crMasksAvx2(const unsigned char* p, std::size_t words, std::uint64_t* masks) {
  const __m256i cr = _mm256_set1_epi8('\r');
  for (std::size_t w = 0; w < words; ++w, p += 64) {
    const auto lo = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), cr)));
    const auto hi = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), cr)));
    masks[w] = std::uint64_t{lo} | (std::uint64_t{hi} << 32);
  }
}

void crMasksSse2(const unsigned char* p, std::size_t words, std::uint64_t* masks) {
  const __m128i cr = _mm_set1_epi8('\r');
  for (std::size_t w = 0; w < words; ++w, p += 64) {
    std::uint64_t mask = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))} << (16 * k);
    }
    masks[w] = mask;
  }
}
__attribute__((target("avx2"))) void marksAvx2(const unsigned char* p, std::size_t words, std::uint64_t* crs,
                                                std::uint64_t* marks, char a, char b) {
  const __m256i cr = _mm256_set1_epi8('\r'), va = _mm256_set1_epi8(a), vb = _mm256_set1_epi8(b);
  for (std::size_t w = 0; w < words; ++w, p += 64) {
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const auto crLo = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, cr)));
    const auto crHi = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, cr)));
    const auto mLo = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(lo, va), _mm256_cmpeq_epi8(lo, vb))));
    const auto mHi = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(hi, va), _mm256_cmpeq_epi8(hi, vb))));
    crs[w] = std::uint64_t{crLo} | (std::uint64_t{crHi} << 32);
    marks[w] = std::uint64_t{mLo} | (std::uint64_t{mHi} << 32);
  }
}

void marksSse2(const unsigned char* p, std::size_t words, std::uint64_t* crs, std::uint64_t* marks, char a, char b) {
  const __m128i cr = _mm_set1_epi8('\r'), va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b);
  for (std::size_t w = 0; w < words; ++w, p += 64) {
    std::uint64_t c = 0, m = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      c |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))} << (16 * k);
      m |= std::uint64_t{static_cast<std::uint16_t>(
               _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb))))}
           << (16 * k);
    }
    crs[w] = c;
    marks[w] = m;
  }
}

// The carriage returns and the places of `Wants` (1 or 3) bytes, 64 bytes a
// compare as marksAvx512.
template <int Wants>
__attribute__((target("avx512f,avx512bw"))) void bytesAvx512(const unsigned char* p, std::size_t words,
                                                             std::size_t tail, std::uint64_t* crs,
                                                             std::uint64_t* marks, const char* want) {
  const __m512i cr = _mm512_set1_epi8('\r'), va = _mm512_set1_epi8(want[0]), vb = _mm512_set1_epi8(want[1]),
                vc = _mm512_set1_epi8(want[2]);
  const std::size_t all = words + (tail > 0 ? 1 : 0);
  for (std::size_t w = 0; w < all; ++w, p += 64) {
    const __mmask64 in = w < words ? ~__mmask64{0} : (std::uint64_t{1} << tail) - 1;
    const __m512i v = w < words ? _mm512_loadu_si512(p) : _mm512_maskz_loadu_epi8(in, p);
    crs[w] = _mm512_mask_cmpeq_epi8_mask(in, v, cr);
    if constexpr (Wants == 3) {
      // A byte is one of the three where one of its differences from them
      // is 0: the smallest, tested once (vector operations, where three
      // compares and their ors all go through the mask registers).
      const __m512i least = _mm512_min_epu8(_mm512_min_epu8(_mm512_xor_si512(v, va), _mm512_xor_si512(v, vb)),
                                            _mm512_xor_si512(v, vc));
      marks[w] = _mm512_mask_testn_epi8_mask(in, least, least);
    } else {
      marks[w] = _mm512_mask_cmpeq_epi8_mask(in, v, va);
    }
  }
}

// What the AVX-512 column scan leaves beside the masks: the marked words
// and their numbers, in order, and whether a word holds several marks.
struct MarkedWords {
  std::uint64_t* words;
  std::uint64_t* numbers;
  std::size_t count = 0;
  bool several = false;
};

// The carriage returns and a column's marks of a text: the compares of
// bytesAvx512, then the column's marks from the masks they left, eight
// words at a time: word w's shifts by `k` are (crs[w] << k) | (crs[w - 1]
// >> (64 - k)) in each 64-bit lane, the words before coming from the lanes
// one to the left. A few vector instructions for eight words, where the
// same in scalar code takes a dozen a word; the marked words are
// compressed out in the same step. (One loop doing both measured slower.)
// `out` needs room for the text's words and eight more. One column (lo,
// mid and hi the same) takes one shift each way.
template <int Wants, bool OneColumn>
__attribute__((target("avx512f,avx512bw,popcnt"))) void columnScanAvx512(const unsigned char* p, std::size_t size,
                                                                        std::uint64_t* crs, std::uint64_t* marks,
                                                                        const char* want, const ColumnWords& column,
                                                                        MarkedWords& out) {
  bytesAvx512<Wants>(p, size / 64, size % 64, crs, marks, want);
  // Lanes as unsigned numbers, shifted with the vector operators (the
  // unmasked shift intrinsics take a source GCC counts as uninitialised).
  using Lanes = unsigned long long __attribute__((vector_size(64)));
  const Lanes lo = {column.lo, column.lo, column.lo, column.lo, column.lo, column.lo, column.lo, column.lo};
  const Lanes mid = {column.mid, column.mid, column.mid, column.mid, column.mid, column.mid, column.mid, column.mid};
  const Lanes hi = {column.hi, column.hi, column.hi, column.hi, column.hi, column.hi, column.hi, column.hi};
  const Lanes all = {64, 64, 64, 64, 64, 64, 64, 64};
  constexpr __mmask8 kEight = 0xFF;
  const __m512i one = _mm512_set1_epi64(1), eight = _mm512_set1_epi64(8);
  const std::size_t words = (size + 63) / 64;
  __m512i last = _mm512_set_epi64(static_cast<long long>(column.before), 0, 0, 0, 0, 0, 0, 0);  // lane 7
  __m512i numbers = _mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7);
  std::size_t count = 0;
  __mmask8 several = 0;
  for (std::size_t w = 0; w < words; w += 8) {
    const std::size_t n = std::min<std::size_t>(8, words - w);
    const __mmask8 in = static_cast<__mmask8>((1u << n) - 1);
    const __m512i c = _mm512_maskz_loadu_epi64(in, crs + w);
    const auto now = reinterpret_cast<Lanes>(c);
    const auto before = reinterpret_cast<Lanes>(_mm512_maskz_alignr_epi64(kEight, c, last, 7));
    Lanes starts = (now << lo) | (before >> (all - lo));
    if constexpr (!OneColumn) starts |= (now << mid) | (before >> (all - mid)) | (now << hi) | (before >> (all - hi));
    const __m512i m = _mm512_and_si512(reinterpret_cast<__m512i>(starts), _mm512_maskz_loadu_epi64(in, marks + w));
    _mm512_mask_storeu_epi64(marks + w, in, m);
    const __mmask8 marked = _mm512_mask_test_epi64_mask(in, m, m);
    several |= _mm512_mask_test_epi64_mask(marked, m, _mm512_maskz_sub_epi64(kEight, m, one));
    _mm512_storeu_si512(out.words + count, _mm512_maskz_compress_epi64(marked, m));
    _mm512_storeu_si512(out.numbers + count, _mm512_maskz_compress_epi64(marked, numbers));
    count += static_cast<std::size_t>(__builtin_popcount(marked));
    numbers = _mm512_maskz_add_epi64(kEight, numbers, eight);
    last = c;
  }
  out.count = count;
  out.several = several != 0;
}

__attribute__((target("avx2"))) inline std::uint64_t anyOfAvx2(__m256i v, __m256i a, __m256i b, __m256i c) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(
      _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, a), _mm256_cmpeq_epi8(v, b)), _mm256_cmpeq_epi8(v, c))));
}

// The carriage returns and the places of the bytes of `want`, 64 bytes in
// two compares each.
__attribute__((target("avx2"))) void bytesAvx2(const unsigned char* p, std::size_t words, std::uint64_t* crs,
                                                std::uint64_t* marks, const char* want) {
  const __m256i cr = _mm256_set1_epi8('\r'), va = _mm256_set1_epi8(want[0]), vb = _mm256_set1_epi8(want[1]),
                vc = _mm256_set1_epi8(want[2]);
  for (std::size_t w = 0; w < words; ++w, p += 64) {
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const auto crLo = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, cr)));
    const auto crHi = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, cr)));
    crs[w] = std::uint64_t{crLo} | (std::uint64_t{crHi} << 32);
    marks[w] = anyOfAvx2(lo, va, vb, vc) | (anyOfAvx2(hi, va, vb, vc) << 32);
  }
}

// The same 16 bytes a compare.
void bytesSse2(const unsigned char* p, std::size_t words, std::uint64_t* crs, std::uint64_t* marks,
               const char* want) {
  const __m128i cr = _mm_set1_epi8('\r'), va = _mm_set1_epi8(want[0]), vb = _mm_set1_epi8(want[1]),
                vc = _mm_set1_epi8(want[2]);
  for (std::size_t w = 0; w < words; ++w, p += 64) {
    std::uint64_t c = 0, m = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      c |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))} << (16 * k);
      const __m128i any = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)), _mm_cmpeq_epi8(v, vc));
      m |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(any))} << (16 * k);
    }
    crs[w] = c;
    marks[w] = m;
  }
}

// A column's marks from the masks of the carriage returns and of the
// wanted bytes: word w's shifts by `k` are (crs[w] << k) | (crs[w - 1] >>
// (64 - k)), two words a shift (every x86-64 has these).
void columnMarksSse2(const std::uint64_t* crs, std::uint64_t* marks, std::size_t words, const ColumnWords& column) {
  const __m128i lo = _mm_cvtsi32_si128(static_cast<int>(column.lo)),
                mid = _mm_cvtsi32_si128(static_cast<int>(column.mid)),
                hi = _mm_cvtsi32_si128(static_cast<int>(column.hi));
  const __m128i loBack = _mm_cvtsi32_si128(static_cast<int>(64 - column.lo)),
                midBack = _mm_cvtsi32_si128(static_cast<int>(64 - column.mid)),
                hiBack = _mm_cvtsi32_si128(static_cast<int>(64 - column.hi));
  __m128i last = _mm_set_epi64x(static_cast<long long>(column.before), 0);  // its high word: the one before
  std::size_t w = 0;
  for (; w + 2 <= words; w += 2) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(crs + w));
    const __m128i before = _mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(last), _mm_castsi128_pd(c), 1));
    const __m128i starts =
        _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_sll_epi64(c, lo), _mm_srl_epi64(before, loBack)),
                                  _mm_or_si128(_mm_sll_epi64(c, mid), _mm_srl_epi64(before, midBack))),
                     _mm_or_si128(_mm_sll_epi64(c, hi), _mm_srl_epi64(before, hiBack)));
    auto* at = reinterpret_cast<__m128i*>(marks + w);
    _mm_storeu_si128(at, _mm_and_si128(starts, _mm_loadu_si128(at)));
    last = c;
  }
  if (w < words) {
    ColumnWords one = column;
    if (w > 0) one.before = crs[w - 1];
    marks[w] = one(crs[w], marks[w]);
  }
}

#endif

}  // namespace

ScanLevel machineScanLevel() { return detectedLevel(); }

ScanLevel scanLevel() { return levelInUse().load(std::memory_order_relaxed); }

void limitScanLevel(ScanLevel level) { levelInUse().store(std::min(level, detectedLevel())); }

std::size_t findBytes(std::string_view hay, std::size_t from, std::string_view needle, bool folded) {
  const std::size_t m = needle.size();
  if (from > hay.size()) return npos;
  if (m == 0) return from;
  if (hay.size() - from < m) return npos;
  const auto* h = reinterpret_cast<const unsigned char*>(hay.data());
  std::size_t i = from;
#if defined(NOVRA_X86)
  if (haveSse2()) {
    const std::size_t at = haveAvx512() ? findAvx512(h, hay.size(), i, needle, folded)
                           : haveAvx2() ? findAvx2(h, hay.size(), i, needle, folded)
                                        : findSse2(h, hay.size(), i, needle, folded);
    if (at != npos) return at;
  }
#endif
  const auto first = static_cast<unsigned char>(needle.front());
  for (; i + m <= hay.size(); ++i) {
    const unsigned char c = folded ? foldedByte(h[i]) : h[i];
    if (c == first && sameAt(h + i, needle, folded)) return i;
  }
  return npos;
}

void CrFinder::reset(std::string_view text, char a, char b) {
  size_ = text.size();
  sizeMasks();
  marking_ = true;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t whole = 0;
#if defined(NOVRA_X86)
  whole = size_ / 64;
  if (haveAvx512()) {
    marksAvx512(p, whole, size_ % 64, crWords(), marks_.data(), a, b);
    whole = words_;
  } else if (haveAvx2()) {
    marksAvx2(p, whole, crWords(), marks_.data(), a, b);
  } else if (haveSse2()) {
    marksSse2(p, whole, crWords(), marks_.data(), a, b);
  } else {
    whole = 0;
  }
#endif
  const char want[3] = {a, b, b};
  for (std::size_t w = whole; w < words_; ++w) plainWord(p, size_, w, want, crWords()[w], marks_[w]);
  findMarkedWords();
  findMarkedLines();
}

void CrFinder::reset(std::string_view text) {
  size_ = text.size();
  sizeMasks();
  marking_ = false;  // nothing marked
  lineCount_ = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t whole = 0;
#if defined(NOVRA_X86)
  whole = size_ / 64;
  if (haveAvx512()) {
    marksAvx512(p, whole, size_ % 64, crWords(), nullptr, 0, 0);
    whole = words_;
  } else if (haveAvx2()) {
    crMasksAvx2(p, whole, crWords());
  } else if (haveSse2()) {
    crMasksSse2(p, whole, crWords());
  } else {
    whole = 0;
  }
#endif
  for (std::size_t w = whole; w < words_; ++w) {
    std::uint64_t mask = 0;
    for (std::size_t k = 64 * w; k < size_ && k < 64 * w + 64; ++k)
      if (p[k] == '\r') mask |= std::uint64_t{1} << (k % 64);
    crWords()[w] = mask;
  }
}

void CrFinder::resetColumns(std::string_view text, std::string_view bytes, std::size_t first, std::size_t last) {
  if (bytes.empty()) {
    reset(text);  // nothing to mark
    return;
  }
  const std::size_t marked = marksOfColumns(text, bytes, first, last);
  if (marked != std::string_view::npos)
    linesOfMarkedWordsAvx512(marked);
  else
    findMarkedLines();
}

std::size_t CrFinder::marksOfColumns(std::string_view text, std::string_view bytes, std::size_t first,
                                     std::size_t last) {
  size_ = text.size();
  sizeMasks();
  marking_ = true;
  last = std::min<std::size_t>(last, 60);
  first = std::min(first, last);
  last = std::min(last, first + 2);
  ColumnWords column{static_cast<unsigned>(first + 2), static_cast<unsigned>(std::min(first + 1, last) + 2),
                     static_cast<unsigned>(last + 2)};
  // Three bytes to compare, the last one repeated where fewer are given.
  const char want[3] = {bytes[0], bytes[std::min<std::size_t>(1, bytes.size() - 1)],
                        bytes[std::min<std::size_t>(2, bytes.size() - 1)]};
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t whole = 0;
#if defined(NOVRA_X86)
  whole = size_ / 64;
  if (haveAvx512()) {
    // The masks and the column's marks in one pass, which also picks out
    // the marked words for the lines.
    if (hitWords_.size() < words_ + 8) {
      hitWords_.resize(words_ + 8);
      hitIndex_.resize(words_ + 8);
    }
    MarkedWords out{hitWords_.data(), hitIndex_.data()};
    const bool three = want[0] != want[1] || want[0] != want[2];
    using Scan = void (*)(const unsigned char*, std::size_t, std::uint64_t*, std::uint64_t*, const char*,
                          const ColumnWords&, MarkedWords&);
    static constexpr Scan scans[2][2] = {{columnScanAvx512<1, false>, columnScanAvx512<1, true>},
                                         {columnScanAvx512<3, false>, columnScanAvx512<3, true>}};
    scans[three ? 1 : 0][first == last ? 1 : 0](p, size_, crWords(), marks_.data(), want, column, out);
    if (!out.several) return out.count;
    findMarkedWords();
    return std::string_view::npos;
  }
  if (haveSse2()) {
    // The masks, then the column's marks from them.
    if (haveAvx2())
      bytesAvx2(p, whole, crWords(), marks_.data(), want);
    else
      bytesSse2(p, whole, crWords(), marks_.data(), want);
    for (std::size_t w = whole; w < words_; ++w) plainWord(p, size_, w, want, crWords()[w], marks_[w]);
    columnMarksSse2(crWords(), marks_.data(), words_, column);
    findMarkedWords();
    return std::string_view::npos;
  }
  whole = 0;
#endif
  for (std::size_t w = whole; w < words_; ++w) {
    std::uint64_t c = 0, m = 0;
    plainWord(p, size_, w, want, c, m);
    crWords()[w] = c;
    marks_[w] = column(c, m);
  }
  findMarkedWords();
  return std::string_view::npos;
}

void CrFinder::sizeMasks() {
  // Sized once for the largest text so far: the texts of a scan (its
  // blocks) differ by a word or so, and a vector's resize to a larger size
  // is a call.
  words_ = (size_ + 63) / 64;
  groups_ = (words_ + 63) / 64;
  if (masks_.size() < words_ + 3) masks_.resize(words_ + 3);
  if (marks_.size() < words_) marks_.resize(words_);
  if (marked_.size() < groups_) marked_.resize(groups_);
  masks_[0] = masks_[words_ + 1] = masks_[words_ + 2] = 0;
}

void CrFinder::findMarkedWords() {
  for (std::size_t g = 0; g < groups_; ++g) {
    std::uint64_t bits = 0;
    for (std::size_t w = 64 * g; w < words_ && w < 64 * g + 64; ++w)
      bits |= std::uint64_t{marks_[w] != 0} << (w % 64);
    marked_[g] = bits;
  }
}

}  // namespace common
