// The terminal's answer to a cursor-position request (ESC [ 6 n): ESC [
// row ; column R. The answer comes among whatever else the caller sends;
// any byte that cannot continue it starts the search afresh, and numbers
// stop growing at a cap, so no input makes the parser keep more than a few
// integers.
#pragma once

#include <cstdint>
#include <optional>

namespace door {

struct CursorReport {
  int row = 0;
  int col = 0;
  friend bool operator==(const CursorReport&, const CursorReport&) = default;
};

class CursorReportParser {
 public:
  // Larger numbers are kept at this value.
  static constexpr int kMaxNumber = 9999;

  // A whole report when this byte ends one.
  std::optional<CursorReport> feed(std::uint8_t b);

 private:
  enum class State : std::uint8_t { kGround, kEscape, kRow, kCol };
  State state_ = State::kGround;
  int row_ = 0;
  int col_ = 0;
  bool digits_ = false;  // the number being read has at least one digit
};

}  // namespace door
