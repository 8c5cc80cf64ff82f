// CrFinder's marked lines eight marks a step: the marked words picked out
// with compress instructions, then the line of each mark with the
// carriage-return words around it gathered and shifted lane by lane, and
// the lines kept compressed into place. No branch depends on the bytes but
// the one for the rare step that holds a mark the words do not settle (a
// run of carriage returns, a line end more than two words away), which
// takes the careful way. A text with a word of several marks (lines
// shorter than a word, never a listing's) is left to the one-by-one walk.
#include "common/byte_scan.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <bit>

namespace common {

__attribute__((target("avx512f,avx512bw,avx512cd,popcnt,bmi,lzcnt"))) bool CrFinder::findMarkedLinesAvx512() {
  // The marked words and their numbers, in order.
  const std::size_t words = words_;
  if (hitWords_.size() < words + 8) {
    hitWords_.resize(words + 8);
    hitIndex_.resize(words + 8);
  }
  const __m512i one = _mm512_set1_epi64(1), eight = _mm512_set1_epi64(8);
  __m512i number = _mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7);
  __mmask8 several = 0;
  std::size_t n = 0;
  for (std::size_t w = 0; w < words; w += 8) {
    const __mmask8 in = words - w >= 8 ? __mmask8{0xFF} : static_cast<__mmask8>((1u << (words - w)) - 1);
    const __m512i m = _mm512_maskz_loadu_epi64(in, marks_.data() + w);
    const __mmask8 marked = _mm512_test_epi64_mask(m, m);
    several |= _mm512_test_epi64_mask(m, _mm512_sub_epi64(m, one));
    _mm512_storeu_si512(hitWords_.data() + n, _mm512_maskz_compress_epi64(marked, m));
    _mm512_storeu_si512(hitIndex_.data() + n, _mm512_maskz_compress_epi64(marked, number));
    n += static_cast<std::size_t>(std::popcount(static_cast<unsigned>(marked)));
    number = _mm512_add_epi64(number, eight);
  }
  if (several != 0) return false;
  linesOfMarkedWordsAvx512(n);
  return true;
}

__attribute__((target("avx512f,avx512bw,avx512cd,popcnt,bmi,lzcnt"))) void CrFinder::linesOfMarkedWordsAvx512(
    std::size_t n) {
  const __m512i one = _mm512_set1_epi64(1);
  if (starts_.size() < n + 8) {
    starts_.resize(n + 8);
    ends_.resize(n + 8);
  }

  // The unmasked shifts take a source GCC counts as uninitialised: masked
  // ones with every lane.
  constexpr __mmask8 kAll = 0xFF;
  const auto* crs = reinterpret_cast<const long long*>(masks_.data());  // crs[w]: word w - 1 of the carriage returns
  const __m512i sixtyFour = _mm512_set1_epi64(64), top = _mm512_set1_epi64(static_cast<long long>(1ULL << 63));
  const __m512i none = _mm512_set1_epi64(-1), zero = _mm512_setzero_si512();
  std::size_t count = 0;
  // The start of the last line kept in every lane: the step's loop carries
  // it in a register, not through memory.
  __m512i lastStart = none;
  for (std::size_t j = 0; j < n; j += 8) {
    const __mmask8 in = n - j >= 8 ? __mmask8{0xFF} : static_cast<__mmask8>((1u << (n - j)) - 1);
    const __m512i w = _mm512_maskz_loadu_epi64(in, hitIndex_.data() + j);
    const __m512i m = _mm512_maskz_loadu_epi64(in, hitWords_.data() + j);
    // The mark's bit and place; its words of carriage returns.
    const __m512i b = _mm512_sub_epi64(_mm512_set1_epi64(63),
                                       _mm512_lzcnt_epi64(_mm512_and_si512(m, _mm512_sub_epi64(zero, m))));
    const __m512i hit = _mm512_add_epi64(_mm512_maskz_slli_epi64(kAll, w, 6), b);
    const __m512i before = _mm512_mask_i64gather_epi64(zero, in, w, crs, 8);
    const __m512i here = _mm512_mask_i64gather_epi64(zero, in, w, crs + 1, 8);
    const __m512i after = _mm512_mask_i64gather_epi64(zero, in, w, crs + 2, 8);
    const __m512i further = _mm512_mask_i64gather_epi64(zero, in, w, crs + 3, 8);
    // The 64 bytes before the mark (bit 63: byte hit - 1) and the 128 from
    // it (bit 0 of ahead: byte hit); a shift by 64 gives 0.
    const __m512i rest = _mm512_sub_epi64(sixtyFour, b);
    const __m512i back = _mm512_or_si512(_mm512_maskz_sllv_epi64(kAll, here, rest), _mm512_maskz_srlv_epi64(kAll, before, b));
    const __m512i ahead = _mm512_or_si512(_mm512_maskz_srlv_epi64(kAll, here, b), _mm512_maskz_sllv_epi64(kAll, after, rest));
    const __m512i ahead2 = _mm512_or_si512(_mm512_maskz_srlv_epi64(kAll, after, b), _mm512_maskz_sllv_epi64(kAll, further, rest));
    const __mmask8 careful =
        in & (_mm512_test_epi64_mask(back, _mm512_maskz_slli_epi64(kAll, back, 1)) |
              (_mm512_cmple_epu64_mask(back, one) & _mm512_cmpge_epu64_mask(hit, sixtyFour)) |
              _mm512_testn_epi64_mask(_mm512_or_si512(ahead, ahead2), _mm512_or_si512(ahead, ahead2)));
    if (careful != 0) [[unlikely]] {
      // Two carriage returns in a row, or none near enough: the careful way.
      alignas(64) std::uint64_t hits[8];
      _mm512_store_si512(hits, hit);
      std::size_t last = count > 0 ? starts_[count - 1] : std::string_view::npos;
      std::size_t pos = count > 0 ? ends_[count - 1] + 2 : 0;  // the line start after the last line kept
      const std::size_t lanes = std::min<std::size_t>(8, n - j);
      for (std::size_t k = 0; k < lanes; ++k)
        if (!addLineOf(hits[k], count, last, pos)) {
          lineCount_ = count;
          return;
        }
      lastStart = _mm512_set1_epi64(static_cast<long long>(last));
      continue;
    }
    // The line starts two bytes after the carriage return before the mark
    // (at the text's start when there is none) and ends at the first one
    // from it (trailing zeros: 64 less the leading ones of the bits below
    // the lowest one); the byte right after a carriage return is in no line.
    const __m512i start = _mm512_maskz_sub_epi64(_mm512_test_epi64_mask(back, back),
                                                 _mm512_add_epi64(hit, one), _mm512_lzcnt_epi64(back));
    const __m512i near = _mm512_sub_epi64(sixtyFour, _mm512_lzcnt_epi64(_mm512_maskz_andnot_epi64(kAll, ahead, _mm512_sub_epi64(ahead, one))));
    const __m512i far = _mm512_sub_epi64(sixtyFour, _mm512_lzcnt_epi64(_mm512_maskz_andnot_epi64(kAll, ahead2, _mm512_sub_epi64(ahead2, one))));
    __m512i end = _mm512_add_epi64(hit, near);
    end = _mm512_mask_add_epi64(end, _mm512_cmpeq_epi64_mask(near, sixtyFour), end, far);
    const __mmask8 line = in & _mm512_testn_epi64_mask(back, top);
    // A line is kept when it is not the one of the mark before (the marks
    // of one line stand together, no mark in no line between them).
    const __m512i starts = _mm512_mask_mov_epi64(none, line, start);
    const __m512i previous = _mm512_maskz_alignr_epi64(kAll, starts, lastStart, 7);
    const __mmask8 keep = line & _mm512_cmpneq_epu64_mask(starts, previous);
    const __m512i kept = _mm512_maskz_compress_epi64(keep, start);
    _mm512_storeu_si512(starts_.data() + count, kept);
    _mm512_storeu_si512(ends_.data() + count, _mm512_maskz_compress_epi64(keep, end));
    const auto k = static_cast<std::size_t>(std::popcount(static_cast<unsigned>(keep)));
    count += k;
    if (k != 0) lastStart = _mm512_maskz_permutexvar_epi64(kAll, _mm512_set1_epi64(static_cast<long long>(k - 1)), kept);
  }
  lineCount_ = count;
}

}  // namespace common

#else

namespace common {
bool CrFinder::findMarkedLinesAvx512() { return false; }
void CrFinder::linesOfMarkedWordsAvx512(std::size_t) {}
}  // namespace common

#endif
