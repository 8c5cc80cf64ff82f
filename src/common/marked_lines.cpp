// CrFinder's marked lines: the marks flattened into a list of places, then
// the line of each place from the carriage-return words around it, in a
// loop that runs a known number of times with no branch on the bytes. A
// listing then costs the same whatever the lines before it held, where a
// walk over the bits of the marks missed a branch or two at each. The rare
// marks the words around them do not settle (a run of carriage returns, a
// line end more than two words away) take the careful way, one by one.
#include <bit>

#include "common/byte_scan.h"

namespace common {

namespace {

// The count of trailing and leading zero bits with 64 for 0: one
// instruction each where the machine has them, so an empty word costs no
// branch.
inline std::size_t trailingZeros(std::uint64_t x) { return static_cast<std::size_t>(std::countr_zero(x)); }
inline std::size_t leadingZeros(std::uint64_t x) { return static_cast<std::size_t>(std::countl_zero(x)); }
// All ones when `b`, else 0.
inline std::size_t ifThen(bool b) { return std::size_t{0} - std::size_t{b}; }

}  // namespace

[[gnu::always_inline]] inline void CrFinder::markedLines() {
  constexpr auto npos = std::string_view::npos;
  // The places of the marks, two written for every marked word whether it
  // has them or not (a word seldom has more): no branch on how many.
  std::size_t n = 0;
  for (std::size_t g = 0; g < groups_; ++g)
    for (std::uint64_t words = marked_[g]; words != 0; words &= words - 1) {
      const std::size_t w = 64 * g + trailingZeros(words);
      if (hits_.size() < n + 66) hits_.resize(2 * (n + 66));
      std::uint64_t m = marks_[w];
      const std::size_t base = 64 * w;
      std::size_t* out = hits_.data() + n;
      n += static_cast<std::size_t>(std::popcount(m));
      out[0] = base + trailingZeros(m);
      m &= m - 1;
      out[1] = base + trailingZeros(m);
      m &= m - 1;
      for (out += 2; m != 0; m &= m - 1) *out++ = base + trailingZeros(m);
    }
  if (starts_.size() < n) {
    starts_.resize(n);
    ends_.resize(n);
  }

  // Each place's line, written at starts_[count] and ends_[count] every
  // time and kept (count moved on) when it is a line and not the last one
  // again.
  const std::uint64_t* crs = masks_.data() + 1;  // crs[-1], crs[words_] and crs[words_ + 1] are 0
  std::size_t count = 0;
  std::size_t lastStart = npos;
  std::size_t pos = 0;  // a line start: the text's, or the one after the last line kept
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t hit = hits_[i];
    const std::size_t w = hit / 64;
    const unsigned b = hit % 64;
    const std::uint64_t before = crs[static_cast<std::ptrdiff_t>(w) - 1], here = crs[w], after = crs[w + 1],
                        further = crs[w + 2];
    // The carriage returns of the 64 bytes before the mark (bit 63: byte
    // hit - 1) and of the 128 from it (bit 0 of ahead: byte hit).
    const std::uint64_t back = ((here << 1) << (63 - b)) | (before >> b);
    const std::uint64_t ahead = (here >> b) | ((after << 1) << (63 - b));
    const std::uint64_t ahead2 = (after >> b) | ((further << 1) << (63 - b));
    if ((back & (back << 1)) != 0 || (back <= 1 && hit >= 64) || (ahead | ahead2) == 0) [[unlikely]] {
      // Two carriage returns in a row, or none near enough: the careful way.
      if (!addLineOf(hit, count, lastStart, pos)) break;
      continue;
    }
    // The line starts two bytes after the carriage return before the mark
    // (at the text's start when there is none) and ends at the first one
    // from it; the byte right after a carriage return is in no line.
    const std::size_t start = (hit + 1 - leadingZeros(back)) & ifThen(back != 0);
    const std::size_t near = trailingZeros(ahead);
    const std::size_t end = hit + near + (trailingZeros(ahead2) & ifThen(near == 64));
    const bool line = (back >> 63) == 0;
    starts_[count] = start;
    ends_[count] = end;
    const bool keep = line && start != lastStart;
    count += keep;
    lastStart ^= (lastStart ^ start) & ifThen(keep);
    pos ^= (pos ^ (end + 2)) & ifThen(keep);
  }
  lineCount_ = count;
}

bool CrFinder::addLineOf(std::size_t hit, std::size_t& count, std::size_t& lastStart, std::size_t& pos) {
  if (hit < pos) return true;  // in the line kept last
  const std::size_t w = hit / 64;
  const unsigned b = hit % 64;
  const std::uint64_t back = ((crWord(w) << 1) << (63 - b)) | (w > 0 ? crWord(w - 1) >> b : 0);
  const std::size_t start = lineStartBefore(hit, pos, back);
  if (start == std::string_view::npos) return true;  // the byte after a carriage return
  const std::size_t end = next(hit);
  if (end == std::string_view::npos) return false;  // text after the last carriage return is no line
  starts_[count] = start;
  ends_[count] = end;
  ++count;
  lastStart = start;
  pos = end + 2;
  return true;
}

void CrFinder::findMarkedLines() {
#if defined(__x86_64__) || defined(__i386__)
  if (scanLevel() >= ScanLevel::Avx512 && findMarkedLinesAvx512()) return;
  if (scanLevel() >= ScanLevel::Avx2) return findMarkedLinesCounting();
#endif
  markedLines();
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("popcnt,bmi,lzcnt"))) void CrFinder::findMarkedLinesCounting() { markedLines(); }
#else
void CrFinder::findMarkedLinesCounting() { markedLines(); }
#endif

}  // namespace common
