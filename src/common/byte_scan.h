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

// Where `needle` starts in `hay` at or after `from`, or npos; an empty
// needle is found at `from`. With `folded` the ASCII letters of `hay` are
// compared upper-cased (the needle as it stands, so a lower-case letter in
// it never matches).
std::size_t findBytes(std::string_view hay, std::size_t from, std::string_view needle, bool folded);

// Where the first of the bytes `a` and `b` is at or after `from`, or npos.
std::size_t findEither(std::string_view hay, std::size_t from, char a, char b);

// The carriage returns of one text (a block), in order.
class CrFinder {
 public:
  // Takes the masks of a new text; the memory is kept for the next one.
  void reset(std::string_view text);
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

 private:
  std::size_t size_ = 0;
  std::vector<std::uint64_t> masks_;  // bit i of word w: byte 64 w + i is a carriage return
};

}  // namespace common
