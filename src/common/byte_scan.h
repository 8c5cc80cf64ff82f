// Whole-block byte searches for the list scans: a needle found by its first
// and last bytes sixteen positions at a time (then compared in full), and
// the carriage returns of a block taken from 64-byte masks, so cutting
// lines costs a few instructions a line instead of a call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace common {

// Where `needle` starts in `hay` at or after `from`, or npos; an empty
// needle is found at `from`. With `folded` the ASCII letters of `hay` are
// compared upper-cased (the needle as it stands, so a lower-case letter in
// it never matches).
std::size_t findBytes(std::string_view hay, std::size_t from, std::string_view needle, bool folded);

// The carriage returns of one text, in order.
class CrFinder {
 public:
  explicit CrFinder(std::string_view text) : text_(text) {}
  // The first carriage return at or after `from`, or npos.
  std::size_t next(std::size_t from);

 private:
  std::string_view text_;
  std::size_t chunk_ = std::string_view::npos;  // where the held mask starts
  std::uint64_t mask_ = 0;                      // bit i: byte chunk_ + i is a carriage return
};

}  // namespace common
