#include "door/io/outside_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace door {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// Whether any of the eight bytes is a control byte: one below 32 (the
// borrow trick, exact as to whether one exists; bytes of 128 and up have
// their high bit set and so never count) or DEL (a zero after the xor).
bool holdsControlByte(std::uint64_t w) {
  const std::uint64_t below32 = (w - kOnes * 32) & ~w & kHighs;
  const std::uint64_t del = w ^ (kOnes * 127);
  const std::uint64_t isDel = (del - kOnes) & ~del & kHighs;
  return (below32 | isDel) != 0;
}

// Where the first control byte of `text` is (its size when none), sixteen
// or eight bytes at a time: this runs over every listing line sent.
std::size_t firstControlByte(std::string_view text) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // As signed bytes a control byte is 0..31 or 127; 128 and up are negative.
  const __m128i below = _mm_set1_epi8(32), minusOne = _mm_set1_epi8(-1), del = _mm_set1_epi8(127);
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i control = _mm_or_si128(_mm_and_si128(_mm_cmplt_epi8(v, below), _mm_cmpgt_epi8(v, minusOne)),
                                         _mm_cmpeq_epi8(v, del));
    if (const int mask = _mm_movemask_epi8(control); mask != 0)
      return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    if (holdsControlByte(w)) break;
  }
  const auto bad = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(),
                                [](char c) { return isControlByte(static_cast<unsigned char>(c)); });
  return static_cast<std::size_t>(bad - text.begin());
}

}  // namespace

void appendOutsideText(std::string& out, std::string_view text) {
  // Runs without a control byte go in whole: a listing rarely holds one.
  while (!text.empty()) {
    const std::size_t clean = firstControlByte(text);
    out.append(text.substr(0, clean));
    if (clean == text.size()) return;
    out.push_back(kControlStandIn);
    text.remove_prefix(clean + 1);
  }
}

std::string outsideText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendOutsideText(out, text);
  return out;
}

}  // namespace door
