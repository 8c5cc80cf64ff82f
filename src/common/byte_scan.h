// Whole-block byte searches for the list scans: a needle found by its first
// and last bytes 16 or 32 positions at a time (then compared in full), and
// the carriage returns of a block as bit masks, so cutting a block into
// lines costs a few instructions a line instead of a call.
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
  // Takes the masks of a new text; the memory is kept for the next one.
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
  // f(at) for every carriage return, in order, while f returns true; false
  // when f stopped it: a walk over the lines of a block that looks at every
  // one of them costs a few instructions a line this way.
  template <typename F>
  bool each(F f) const {
    for (std::size_t w = 0; w < masks_.size(); ++w)
      for (std::uint64_t m = masks_[w]; m != 0; m &= m - 1)
        if (!f(64 * w + static_cast<std::size_t>(__builtin_ctzll(m)))) return false;
    return true;
  }
  // The first of the bytes given to reset at or after `from`, or npos.
  std::size_t nextMark(std::size_t from) const {
    if (from >= size_) return std::string_view::npos;
    std::size_t w = from / 64;
    std::uint64_t m = marks_[w] & (~std::uint64_t{0} << (from % 64));
    while (m == 0) {
      if (++w == marks_.size()) return std::string_view::npos;
      m = marks_[w];
    }
    return 64 * w + static_cast<std::size_t>(__builtin_ctzll(m));
  }

 private:
  std::size_t size_ = 0;
  std::vector<std::uint64_t> masks_;  // bit i of word w: byte 64 w + i is a carriage return
  std::vector<std::uint64_t> marks_;  // the same for the two bytes of reset
};

}  // namespace common
