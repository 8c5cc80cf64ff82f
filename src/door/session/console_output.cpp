#include "door/session/console_output.h"

namespace door {

namespace {
void newLine(platform::TextScreen& s, int& row) {
  if (row >= s.rows()) {
    s.scrollUp(1, s.rows());
    row = s.rows();
  } else {
    ++row;
  }
}
}  // namespace

void consoleWrite(platform::TextScreen& s, std::string_view text) {
  int row = s.cursorRow(), col = s.cursorCol();
  for (char c : text) {
    if (c == '\n') {
      col = 1;
      newLine(s, row);
    } else if (c == '\r') {
      col = 1;
    } else {
      if (col > s.cols()) {
        col = 1;
        newLine(s, row);
      }
      s.write(row, col, std::string_view(&c, 1), 7);
      ++col;
    }
  }
  s.setCursor(row, col > s.cols() ? s.cols() : col);
  s.flush();
}

std::string screenLines(const platform::TextScreen& s) {
  int last = s.rows();
  while (last >= 1 && s.rowTrimmed(last).empty()) --last;
  std::string out;
  for (int row = 1; row <= last; ++row) out += s.rowTrimmed(row) + '\n';
  return out;
}

}  // namespace door
