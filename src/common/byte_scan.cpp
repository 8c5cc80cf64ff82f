#include "common/byte_scan.h"

#include "common/folded_finder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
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

}  // namespace

std::size_t findBytes(std::string_view hay, std::size_t from, std::string_view needle, bool folded) {
  const std::size_t m = needle.size();
  if (from > hay.size()) return npos;
  if (m == 0) return from;
  if (hay.size() - from < m) return npos;
  const auto* h = reinterpret_cast<const unsigned char*>(hay.data());
  const auto first = static_cast<unsigned char>(needle.front());
  const auto last = static_cast<unsigned char>(needle.back());
  std::size_t i = from;
#if defined(__SSE2__)
  // A letter of either case, or-ed with 20h, equals the lower-case letter
  // and no other byte does.
  const char firstOr = folded && isUpperLetter(first) ? 0x20 : 0;
  const char lastOr = folded && isUpperLetter(last) ? 0x20 : 0;
  const __m128i wantFirst = _mm_set1_epi8(static_cast<char>(first | firstOr));
  const __m128i wantLast = _mm_set1_epi8(static_cast<char>(last | lastOr));
  const __m128i orFirst = _mm_set1_epi8(firstOr);
  const __m128i orLast = _mm_set1_epi8(lastOr);
  for (; i + m - 1 + 16 <= hay.size(); i += 16) {
    const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i)), orFirst);
    const __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + m - 1)), orLast);
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, wantFirst), _mm_cmpeq_epi8(b, wantLast))));
    while (mask != 0) {
      const auto at = i + static_cast<std::size_t>(__builtin_ctz(mask));
      if (sameAt(h + at, needle, folded)) return at;
      mask &= mask - 1;
    }
  }
#endif
  for (; i + m <= hay.size(); ++i) {
    const unsigned char c = folded ? foldedByte(h[i]) : h[i];
    if (c == first && sameAt(h + i, needle, folded)) return i;
  }
  (void)last;
  return npos;
}

std::size_t CrFinder::next(std::size_t from) {
  const std::size_t size = text_.size();
  if (from >= size) return npos;
  std::size_t chunk = from - from % 64;
  for (;;) {
    if (chunk != chunk_) {
      chunk_ = chunk;
      mask_ = 0;
      const auto* p = reinterpret_cast<const unsigned char*>(text_.data()) + chunk;
#if defined(__SSE2__)
      if (chunk + 64 <= size) {
        const __m128i cr = _mm_set1_epi8('\r');
        for (int k = 0; k < 4; ++k) {
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
          mask_ |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr))))
                   << (16 * k);
        }
      } else
#endif
      {
        const std::size_t n = size - chunk < 64 ? size - chunk : 64;
        for (std::size_t k = 0; k < n; ++k)
          if (p[k] == '\r') mask_ |= std::uint64_t{1} << k;
      }
    }
    const std::size_t skip = from > chunk ? from - chunk : 0;
    const std::uint64_t m = mask_ & (~std::uint64_t{0} << skip);
    if (m != 0) return chunk + static_cast<std::size_t>(__builtin_ctzll(m));
    chunk += 64;
    if (chunk >= size) return npos;
  }
}

}  // namespace common
