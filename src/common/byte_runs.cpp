#include "common/byte_runs.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "common/byte_scan.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define NOVRA_X86 1
#endif

namespace common {

namespace {

// A run of `length` >= 3 always covers a pair of its bytes that starts at an
// even offset, and at a multiple of length - 1. The vector levels compare
// every even pair of the text, up to 32 to an instruction and the last
// ones too (a block's tail is a few per cent of it); the plain one looks at
// every (length - 1)th pair only. Text with few pairs of the byte (a listing
// has single dashes in its phone number, no two together) then needs a
// closer look nearly nowhere.

bool runThrough(std::string_view text, std::size_t at, char byte, std::size_t length) {
  std::size_t from = at, to = at + 2;
  while (from > 0 && text[from - 1] == byte) --from;
  while (to < text.size() && text[to] == byte && to - from < length) ++to;
  return to - from >= length;
}

bool pairAt(const char* p, std::uint16_t pair) {
  std::uint16_t two;
  std::memcpy(&two, p, sizeof two);
  return two == pair;
}

// The even pairs from `at` (even) to `to`, one by one.
bool evenPairs(std::string_view text, std::size_t at, std::size_t to, char byte, std::size_t length,
               std::uint16_t pair) {
  for (; at < to && at + 1 < text.size(); at += 2)
    if (pairAt(text.data() + at, pair) && runThrough(text, at, byte, length)) return true;
  return false;
}

bool plainRun(std::string_view text, char byte, std::size_t length, std::uint16_t pair) {
  constexpr std::size_t kGroup = 8;
  const std::size_t step = length - 1;
  const char* base = text.data();
  const std::size_t size = text.size();
  std::size_t at = 0;
  for (; at + (kGroup - 1) * step + 1 < size; at += kGroup * step) {
    bool any = false;
    for (std::size_t k = 0; k < kGroup; ++k) any |= pairAt(base + at + k * step, pair);
    if (!any) continue;
    for (std::size_t k = 0; k < kGroup; ++k)
      if (pairAt(base + at + k * step, pair) && runThrough(text, at + k * step, byte, length)) return true;
  }
  for (; at + 1 < size; at += step)
    if (pairAt(base + at, pair) && runThrough(text, at, byte, length)) return true;
  return false;
}

#if defined(NOVRA_X86)

// 256 bytes to a branch, then 64 at a time, the last ones in a masked load
// (which reads nothing past the text); a pair found is looked at closely.
__attribute__((target("avx512f,avx512bw"))) bool runAvx512(std::string_view text, char byte, std::size_t length,
                                                          std::uint16_t pair) {
  const __m512i v = _mm512_set1_epi16(static_cast<short>(pair));
  const char* p = text.data();
  const std::size_t size = text.size();
  auto closer = [&](std::size_t at, std::uint32_t m) {
    for (; m != 0; m &= m - 1)
      if (runThrough(text, at + 2 * static_cast<std::size_t>(__builtin_ctz(m)), byte, length)) return true;
    return false;
  };
  std::size_t at = 0;
  for (; at + 256 <= size; at += 256) {
    const __mmask32 a = _mm512_cmpeq_epi16_mask(_mm512_loadu_si512(p + at), v);
    const __mmask32 b = _mm512_cmpeq_epi16_mask(_mm512_loadu_si512(p + at + 64), v);
    const __mmask32 c = _mm512_cmpeq_epi16_mask(_mm512_loadu_si512(p + at + 128), v);
    const __mmask32 d = _mm512_cmpeq_epi16_mask(_mm512_loadu_si512(p + at + 192), v);
    if ((a | b | c | d) == 0) continue;
    if (closer(at, a) || closer(at + 64, b) || closer(at + 128, c) || closer(at + 192, d)) return true;
  }
  for (; at + 64 <= size; at += 64)
    if (closer(at, _mm512_cmpeq_epi16_mask(_mm512_loadu_si512(p + at), v))) return true;
  const std::size_t pairs = (size - at) / 2;
  if (pairs == 0) return false;
  const auto in = static_cast<__mmask32>((std::uint32_t{1} << pairs) - 1);
  return closer(at, _mm512_mask_cmpeq_epi16_mask(in, _mm512_maskz_loadu_epi16(in, p + at), v));
}

__attribute__((target("avx2"))) bool runAvx2(std::string_view text, char byte, std::size_t length, std::uint16_t pair) {
  const __m256i v = _mm256_set1_epi16(static_cast<short>(pair));
  const char* p = text.data();
  std::size_t at = 0;
  for (; at + 128 <= text.size(); at += 128) {
    __m256i any = _mm256_cmpeq_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at)), v);
    for (std::size_t k = 32; k < 128; k += 32)
      any = _mm256_or_si256(any, _mm256_cmpeq_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at + k)), v));
    if (_mm256_testz_si256(any, any)) continue;
    if (evenPairs(text, at, at + 128, byte, length, pair)) return true;
  }
  for (; at + 32 <= text.size(); at += 32) {
    const __m256i one = _mm256_cmpeq_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at)), v);
    if (!_mm256_testz_si256(one, one) && evenPairs(text, at, at + 32, byte, length, pair)) return true;
  }
  return evenPairs(text, at, text.size(), byte, length, pair);
}

bool runSse2(std::string_view text, char byte, std::size_t length, std::uint16_t pair) {
  const __m128i v = _mm_set1_epi16(static_cast<short>(pair));
  const char* p = text.data();
  std::size_t at = 0;
  for (; at + 64 <= text.size(); at += 64) {
    __m128i any = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)), v);
    for (std::size_t k = 16; k < 64; k += 16)
      any = _mm_or_si128(any, _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + k)), v));
    if (_mm_movemask_epi8(any) == 0) continue;
    if (evenPairs(text, at, at + 64, byte, length, pair)) return true;
  }
  for (; at + 16 <= text.size(); at += 16) {
    const __m128i one = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)), v);
    if (_mm_movemask_epi8(one) != 0 && evenPairs(text, at, at + 16, byte, length, pair)) return true;
  }
  return evenPairs(text, at, text.size(), byte, length, pair);
}

#endif

}  // namespace

bool holdsRun(std::string_view text, char byte, std::size_t length) {
  if (length < 3) return text.find(std::string(length, byte)) != std::string_view::npos;
  const auto b = static_cast<unsigned char>(byte);
  const auto pair = static_cast<std::uint16_t>(b | (b << 8));
#if defined(NOVRA_X86)
  switch (scanLevel()) {
    case ScanLevel::Avx512: return runAvx512(text, byte, length, pair);
    case ScanLevel::Avx2: return runAvx2(text, byte, length, pair);
    case ScanLevel::Sse2: return runSse2(text, byte, length, pair);
    case ScanLevel::Plain: break;
  }
#endif
  return plainRun(text, byte, length, pair);
}

}  // namespace common
