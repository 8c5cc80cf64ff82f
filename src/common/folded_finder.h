// Finding typed text in list bytes of either case without copying them: the
// needle is upper case (as both programs hold a caller's text), the bytes
// are folded as they are compared, ASCII letters only (CP437 bytes 128 and
// up are compared as they are, as the lists' upper-casing has it).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// The byte as upper-casing the list would leave it.
constexpr unsigned char foldedByte(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

// The needle's first and last bytes picked out of sixteen positions at a
// time, then the whole needle compared (common/byte_scan.h).
class FoldedFinder {
 public:
  explicit FoldedFinder(std::string_view upperNeedle) : needle_(upperNeedle) {}

  // Where the needle starts at or after `from`, or npos. An empty needle is
  // found at `from` (when `from` is inside the text or at its end).
  std::size_t find(std::string_view hay, std::size_t from = 0) const;
  bool in(std::string_view hay) const { return find(hay) != std::string_view::npos; }
  std::size_t size() const { return needle_.size(); }

 private:
  std::string needle_;
};

}  // namespace common
