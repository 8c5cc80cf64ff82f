// Whole-block byte searches for the list scans: a needle found by its first
// and last bytes 16 or 32 positions at a time (then compared in full), and
// the carriage returns of a block as bit masks, so cutting a block into
// lines costs a few instructions a line instead of a call; with them the
// places of a few bytes, anywhere or in a column of the lines, so that only
// the lines holding one are cut at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace common {

// The widest vector instructions the scans use. Every level finds the same
// bytes; the tests run each one this machine has.
enum class ScanLevel { Plain, Sse2, Avx2, Avx512 };
// What this machine has (Plain where there is no x86 vector code).
ScanLevel machineScanLevel();
// What the scans use now: the machine's level unless limited.
ScanLevel scanLevel();
// From now on uses at most `level` (never more than the machine has).
void limitScanLevel(ScanLevel level);

// Where `needle` starts in `hay` at or after `from`, or npos; an empty
// needle is found at `from`. With `folded` the ASCII letters of `hay` are
// compared upper-cased (the needle as it stands, so a lower-case letter in
// it never matches).
std::size_t findBytes(std::string_view hay, std::size_t from, std::string_view needle, bool folded);

// The carriage returns of one text (a block), in order.
class CrFinder {
 public:
  // Takes the masks of a new text (and marks nothing); the memory is kept
  // for the next one.
  void reset(std::string_view text);
  // The same, and in the same pass the places of the bytes `a` and `b`.
  void reset(std::string_view text, char a, char b);
  // The first carriage return at or after `from`, or npos.
  std::size_t next(std::size_t from) const {
    if (from >= size_) return std::string_view::npos;
    std::size_t w = from / 64;
    std::uint64_t m = masks_[w] & (~std::uint64_t{0} << (from % 64));
    while (m == 0) {
      if (++w == masks_.size()) return std::string_view::npos;
      m = masks_[w];
    }
    return 64 * w + static_cast<std::size_t>(__builtin_ctzll(m));
  }
  // The last carriage return before `before` and not before `floor`, or npos.
  std::size_t previous(std::size_t before, std::size_t floor) const {
    if (before <= floor || before > size_) return std::string_view::npos;
    const std::size_t last = before - 1;
    std::size_t w = last / 64;
    const unsigned bit = static_cast<unsigned>(last % 64);
    std::uint64_t m = masks_[w] & (bit == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (bit + 1)) - 1);
    while (m == 0) {
      if (w == 0 || 64 * w <= floor) return std::string_view::npos;
      m = masks_[--w];
    }
    const std::size_t at = 64 * w + 63 - static_cast<std::size_t>(__builtin_clzll(m));
    return at >= floor ? at : std::string_view::npos;
  }
  // The carriage returns of a text, and the places where one of the bytes
  // of `bytes` (one to three) stands `first` to `last` bytes into a line
  // (0-based, last - first <= 2, last <= 60) counted from each place a line
  // may start: the text's start and two bytes after every carriage return.
  // They are a superset of the column's bytes in the lines cut as
  // LineCutter cuts; where a later carriage return stands between, or the
  // carriage return is the skipped byte after another one, the caller finds
  // the line of the place and tests it. nextMark and eachMarkedLine walk
  // them.
  void resetColumns(std::string_view text, std::string_view bytes, std::size_t first, std::size_t last);
  // f(start, end) for every line (as LineCutter cuts the text: `end` is its
  // carriage return) that holds a byte marked by reset or resetColumns (its
  // carriage return included), in order and once each, while f returns
  // true; false when f stopped it. The carriage returns around a mark come
  // from the words next to it without a loop; only a line whose start or
  // end is farther than a word from the mark takes the longer way.
  template <typename F>
  bool eachMarkedLine(F f) const {
    std::size_t pos = 0;  // a line start: the text's, or the one after the last line given
    // Word by word only where the words hold marks: the loops' branches then
    // follow the marks, not the empty words between them.
    for (std::size_t g = 0; g < marked_.size(); ++g)
      for (std::uint64_t words = marked_[g]; words != 0; words &= words - 1) {
        const std::size_t w = 64 * g + static_cast<std::size_t>(__builtin_ctzll(words));
        for (std::uint64_t m = marks_[w]; m != 0; m &= m - 1) {
          const std::size_t hit = 64 * w + static_cast<std::size_t>(__builtin_ctzll(m));
          if (hit < pos) continue;  // in the line given last
          // The 64 bytes before the mark and the 64 from it, from the words
          // around it.
          const unsigned b = hit % 64;
          const std::uint64_t before = w > 0 ? masks_[w - 1] : 0, here = masks_[w];
          const std::uint64_t after = w + 1 < masks_.size() ? masks_[w + 1] : 0;
          const std::uint64_t back = ((here << 1) << (63 - b)) | (before >> b);  // bit 63: byte hit - 1
          const std::uint64_t ahead = (here >> b) | ((after << 1) << (63 - b));  // bit 0: byte hit
          const std::size_t start = lineStartBefore(hit, pos, back);
          if (start == std::string_view::npos) {  // the byte after a carriage return
            pos = hit + 1;
            continue;
          }
          const std::size_t end = ahead != 0 ? hit + static_cast<std::size_t>(__builtin_ctzll(ahead)) : next(hit + 64);
          if (end == std::string_view::npos) return true;  // text after the last carriage return is no line
          if (!f(start, end)) return false;
          pos = end + 2;
        }
      }
    return true;
  }
  // The first of the bytes given to reset at or after `from`, or npos.
  std::size_t nextMark(std::size_t from) const {
    if (from >= size_ || marks_.empty()) return std::string_view::npos;
    std::size_t w = from / 64;
    std::uint64_t m = marks_[w] & (~std::uint64_t{0} << (from % 64));
    while (m == 0) {
      if (++w == marks_.size()) return std::string_view::npos;
      m = marks_[w];
    }
    return 64 * w + static_cast<std::size_t>(__builtin_ctzll(m));
  }

 private:
  bool isCr(std::size_t at) const { return (masks_[at / 64] >> (at % 64)) & 1; }
  // marked_ from marks_.
  void findMarkedWords();
  // The start of the line that holds byte `at`, when `from` (<= at) is a
  // line start; npos when `at` is the byte after a line's carriage return.
  // `window`: the carriage returns of the 64 bytes before `at` (bit 63 the
  // one right before it).
  std::size_t lineStartBefore(std::size_t at, std::size_t from, std::uint64_t window) const {
    std::size_t cr = std::string_view::npos;
    if (window != 0)
      cr = at - 1 - static_cast<std::size_t>(__builtin_clzll(window));
    else if (at > 64)
      cr = previous(at - 64, from);
    if (cr == std::string_view::npos || cr < from) return from;
    if (cr > from && isCr(cr - 1)) {
      // In a run of carriage returns every other one ends a line and the
      // one after it is skipped; the first of the run ends a line.
      std::size_t run = cr;
      while (run > from && isCr(run - 1)) --run;
      if ((cr - run) % 2 == 1) return cr + 1;
    }
    return at == cr + 1 ? std::string_view::npos : cr + 2;
  }

  std::size_t size_ = 0;
  std::vector<std::uint64_t> masks_;  // bit i of word w: byte 64 w + i is a carriage return
  std::vector<std::uint64_t> marks_;  // the same for the marked bytes
  std::vector<std::uint64_t> marked_;  // bit i of word g: word 64 g + i of marks_ is not 0
};

}  // namespace common
