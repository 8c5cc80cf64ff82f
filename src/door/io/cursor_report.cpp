#include "door/io/cursor_report.h"

#include <algorithm>

namespace door {

namespace {
constexpr std::uint8_t kEsc = 27;

int withDigit(int n, std::uint8_t digit) { return std::min(CursorReportParser::kMaxNumber, n * 10 + (digit - '0')); }
bool isDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }
}  // namespace

std::optional<CursorReport> CursorReportParser::feed(std::uint8_t b) {
  switch (state_) {
    case State::kGround:
      break;
    case State::kEscape:
      if (b == '[') {
        state_ = State::kRow;
        row_ = col_ = 0;
        digits_ = false;
        return std::nullopt;
      }
      break;
    case State::kRow:
    case State::kCol: {
      const bool row = state_ == State::kRow;
      if (isDigit(b)) {
        int& n = row ? row_ : col_;
        n = withDigit(n, b);
        digits_ = true;
        return std::nullopt;
      }
      // Each number needs a digit before its end: ";" after the row, "R"
      // after the column.
      if (digits_ && b == (row ? ';' : 'R')) {
        digits_ = false;
        state_ = row ? State::kCol : State::kGround;
        if (row) return std::nullopt;
        return CursorReport{row_, col_};
      }
      break;
    }
  }
  // Not (or no longer) a report: an ESC may begin the next one.
  state_ = b == kEsc ? State::kEscape : State::kGround;
  return std::nullopt;
}

}  // namespace door
