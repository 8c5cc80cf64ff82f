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

// The widest vector instructions the scans use (Avx2 and Avx512 with the
// bit-counting ones: popcnt, lzcnt, tzcnt). Every level finds the same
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
    std::uint64_t m = crWord(w) & (~std::uint64_t{0} << (from % 64));
    while (m == 0) {
      if (++w == words_) return std::string_view::npos;
      m = crWord(w);
    }
    return 64 * w + static_cast<std::size_t>(__builtin_ctzll(m));
  }
  // The last carriage return before `before` and not before `floor`, or npos.
  std::size_t previous(std::size_t before, std::size_t floor) const {
    if (before <= floor || before > size_) return std::string_view::npos;
    const std::size_t last = before - 1;
    std::size_t w = last / 64;
    const unsigned bit = static_cast<unsigned>(last % 64);
    std::uint64_t m = crWord(w) & (bit == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (bit + 1)) - 1);
    while (m == 0) {
      if (w == 0 || 64 * w <= floor) return std::string_view::npos;
      m = crWord(--w);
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
  // carriage return is the skipped byte after another one, the line of the
  // place is the one LineCutter gives all the same, for the caller to test.
  // nextMark and eachMarkedLine walk them.
  void resetColumns(std::string_view text, std::string_view bytes, std::size_t first, std::size_t last);
  // f(start, end) for every line (as LineCutter cuts the text: `end` is its
  // carriage return) that holds a byte marked by reset or resetColumns (its
  // carriage return included), in order and once each, while f returns
  // true; false when f stopped it. The lines are found when the text is
  // taken, so this is a plain loop.
  template <typename F>
  bool eachMarkedLine(F f) const {
    // Held here: f's calls out of line would make the compiler read them
    // again for every line.
    const std::size_t *starts = starts_.data(), *ends = ends_.data();
    const std::size_t count = lineCount_;
    for (std::size_t i = 0; i < count; ++i)
      if (!f(starts[i], ends[i])) return false;
    return true;
  }
  // The first of the bytes given to reset at or after `from`, or npos.
  std::size_t nextMark(std::size_t from) const {
    if (from >= size_ || !marking_) return std::string_view::npos;
    std::size_t w = from / 64;
    std::uint64_t m = marks_[w] & (~std::uint64_t{0} << (from % 64));
    while (m == 0) {
      if (++w == words_) return std::string_view::npos;
      m = marks_[w];
    }
    return 64 * w + static_cast<std::size_t>(__builtin_ctzll(m));
  }

 private:
  // Word w of the carriage returns; word -1 and the two after the last are 0.
  std::uint64_t crWord(std::size_t w) const { return masks_[w + 1]; }
  std::uint64_t* crWords() { return masks_.data() + 1; }
  bool isCr(std::size_t at) const { return (crWord(at / 64) >> (at % 64)) & 1; }
  // masks_ sized for a text of size_ bytes, its padding words 0.
  void sizeMasks();
  // masks_ and marks_ of resetColumns, and either marked_ (npos) or the
  // count of marked words left in hitWords_ and hitIndex_ for
  // linesOfMarkedWordsAvx512.
  std::size_t marksOfColumns(std::string_view text, std::string_view bytes, std::size_t first, std::size_t last);
  // marked_ from marks_.
  void findMarkedWords();
  // The lines of the marks (starts_, ends_, lineCount_) from marks_ and
  // marked_, the widest way the scan level allows; every way gives the same
  // lines. markedLines one mark at a time, findMarkedLinesCounting the same
  // with the bit-counting instructions, findMarkedLinesAvx512 eight marks a
  // step (false, having done nothing, when a word holds several marks), of
  // which linesOfMarkedWordsAvx512 is the second half: the lines of the n
  // marked words in hitWords_ and hitIndex_.
  void findMarkedLines();
  void findMarkedLinesCounting();
  bool findMarkedLinesAvx512();
  void linesOfMarkedWordsAvx512(std::size_t n);
  void markedLines();
  // Adds the line of the mark at `hit` the careful way: `count` lines so
  // far, `lastStart` the last one's start, `pos` the line start after it.
  // False when the text has no line end from the mark on.
  bool addLineOf(std::size_t hit, std::size_t& count, std::size_t& lastStart, std::size_t& pos);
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
  std::size_t words_ = 0;              // (size_ + 63) / 64
  std::size_t groups_ = 0;             // (words_ + 63) / 64
  bool marking_ = false;               // marks_ holds the text's marks
  // The first words_ + 3, words_ and groups_ words of these are the text's.
  std::vector<std::uint64_t> masks_;   // bit i of word w + 1: byte 64 w + i is a carriage return
  std::vector<std::uint64_t> marks_;   // bit i of word w: byte 64 w + i is marked
  std::vector<std::uint64_t> marked_;  // bit i of word g: word 64 g + i of marks_ is not 0
  std::vector<std::size_t> hits_;      // the marked bytes, in order (room for a word's more)
  std::vector<std::uint64_t> hitWords_, hitIndex_;  // the marked words of marks_ and their numbers
  std::vector<std::size_t> starts_, ends_;          // the marked lines, the first lineCount_
  std::size_t lineCount_ = 0;
};

}  // namespace common
