#include "common/byte_scan.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "common/folded_finder.h"

#if defined(__x86_64__) || defined(__i386__)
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

#if defined(NOVRA_X86)
ScanLevel detectedLevel() {
  if (__builtin_cpu_supports("avx512bw")) return ScanLevel::Avx512;
  if (__builtin_cpu_supports("avx2")) return ScanLevel::Avx2;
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

// The same 64 positions at a time with one compare each for the first, the
// middle (middleOf) and the last byte, two steps of 64 to a test of the
// masks, and the last positions through masked loads, which read nothing
// past the text: no position is left to the byte-by-byte loop (`i` ends past
// the text).
__attribute__((target("avx512f,avx512bw"))) std::size_t findAvx512(const unsigned char* h, std::size_t size,
                                                                   std::size_t& i, std::string_view needle,
                                                                   bool folded) {
  const std::size_t m = needle.size();
  const Ends e = endsOf(needle, folded);
  const Middle mid = m >= 3 ? middleOf(needle, folded) : Middle{m - 1, e.last, e.lastOr};
  const __m512i wantFirst = _mm512_set1_epi8(static_cast<char>(e.first));
  const __m512i wantLast = _mm512_set1_epi8(static_cast<char>(e.last));
  const __m512i wantMid = _mm512_set1_epi8(static_cast<char>(mid.want));
  const __m512i orFirst = _mm512_set1_epi8(static_cast<char>(e.firstOr));
  const __m512i orLast = _mm512_set1_epi8(static_cast<char>(e.lastOr));
  const __m512i orMid = _mm512_set1_epi8(static_cast<char>(mid.orIn));
  const std::size_t starts = size - m + 1;  // the positions a match can start at: 0 to starts - 1
  std::size_t at = i;
  const auto found = [&](std::size_t base, std::uint64_t mask) {
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t pos = base + static_cast<std::size_t>(__builtin_ctzll(mask));
      if (sameAt(h + pos, needle, folded)) return pos;
    }
    return npos;
  };
  for (; at + 128 <= starts; at += 128) {
    const unsigned char* p = h + at;
    const std::uint64_t lo =
        _mm512_cmpeq_epi8_mask(_mm512_or_si512(_mm512_loadu_si512(p), orFirst), wantFirst) &
        _mm512_cmpeq_epi8_mask(_mm512_or_si512(_mm512_loadu_si512(p + m - 1), orLast), wantLast) &
        _mm512_cmpeq_epi8_mask(_mm512_or_si512(_mm512_loadu_si512(p + mid.at), orMid), wantMid);
    const std::uint64_t hi =
        _mm512_cmpeq_epi8_mask(_mm512_or_si512(_mm512_loadu_si512(p + 64), orFirst), wantFirst) &
        _mm512_cmpeq_epi8_mask(_mm512_or_si512(_mm512_loadu_si512(p + 64 + m - 1), orLast), wantLast) &
        _mm512_cmpeq_epi8_mask(_mm512_or_si512(_mm512_loadu_si512(p + 64 + mid.at), orMid), wantMid);
    if ((lo | hi) == 0) continue;
    if (const std::size_t pos = found(at, lo); pos != npos) return pos;
    if (const std::size_t pos = found(at + 64, hi); pos != npos) return pos;
  }
  for (; at < starts; at += 64) {
    const std::size_t n = std::min<std::size_t>(64, starts - at);
    const __mmask64 in = n == 64 ? ~__mmask64{0} : (std::uint64_t{1} << n) - 1;
    const unsigned char* p = h + at;
    const std::uint64_t mask =
        _mm512_cmpeq_epi8_mask(_mm512_or_si512(_mm512_maskz_loadu_epi8(in, p), orFirst), wantFirst) &
        _mm512_cmpeq_epi8_mask(_mm512_or_si512(_mm512_maskz_loadu_epi8(in, p + m - 1), orLast), wantLast) &
        _mm512_cmpeq_epi8_mask(_mm512_or_si512(_mm512_maskz_loadu_epi8(in, p + mid.at), orMid), wantMid) & in;
    if (const std::size_t pos = found(at, mask); pos != npos) return pos;
  }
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
  masks_.resize((size_ + 63) / 64);
  marks_.resize(masks_.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t whole = 0;
#if defined(NOVRA_X86)
  whole = size_ / 64;
  if (haveAvx512()) {
    marksAvx512(p, whole, size_ % 64, masks_.data(), marks_.data(), a, b);
    whole = masks_.size();
  } else if (haveAvx2()) {
    marksAvx2(p, whole, masks_.data(), marks_.data(), a, b);
  } else if (haveSse2()) {
    marksSse2(p, whole, masks_.data(), marks_.data(), a, b);
  } else {
    whole = 0;
  }
#endif
  for (std::size_t w = whole; w < masks_.size(); ++w) {
    std::uint64_t c = 0, m = 0;
    for (std::size_t k = 64 * w; k < size_ && k < 64 * w + 64; ++k) {
      if (p[k] == '\r') c |= std::uint64_t{1} << (k % 64);
      if (p[k] == static_cast<unsigned char>(a) || p[k] == static_cast<unsigned char>(b)) m |= std::uint64_t{1} << (k % 64);
    }
    masks_[w] = c;
    marks_[w] = m;
  }
}

void CrFinder::reset(std::string_view text) {
  size_ = text.size();
  masks_.resize((size_ + 63) / 64);
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t whole = 0;
#if defined(NOVRA_X86)
  whole = size_ / 64;
  if (haveAvx512()) {
    marksAvx512(p, whole, size_ % 64, masks_.data(), nullptr, 0, 0);
    whole = masks_.size();
  } else if (haveAvx2()) {
    crMasksAvx2(p, whole, masks_.data());
  } else if (haveSse2()) {
    crMasksSse2(p, whole, masks_.data());
  } else {
    whole = 0;
  }
#endif
  for (std::size_t w = whole; w < masks_.size(); ++w) {
    std::uint64_t mask = 0;
    for (std::size_t k = 64 * w; k < size_ && k < 64 * w + 64; ++k)
      if (p[k] == '\r') mask |= std::uint64_t{1} << (k % 64);
    masks_[w] = mask;
  }
}

}  // namespace common
