#include "door/session/console_output.h"

#include <algorithm>

namespace door {

namespace {
void newLine(platform::TextScreen& s, int top, int bottom, int& row) {
  if (row >= bottom) {
    s.scrollUp(top, bottom);
    row = bottom;
  } else {
    ++row;
  }
}
}  // namespace

void consoleWrite(platform::TextScreen& s, std::string_view text) { consoleWriteIn(s, 1, s.rows(), text); }

void consoleWriteIn(platform::TextScreen& s, int top, int bottom, std::string_view text) {
  if (top < 1 || bottom > s.rows() || top > bottom) return;
  int row = std::clamp(s.cursorRow(), top, bottom), col = s.cursorCol();
  for (char c : text) {
    if (c == '\n') {
      col = 1;
      newLine(s, top, bottom, row);
    } else if (c == '\r') {
      col = 1;
    } else {
      if (col > s.cols()) {
        col = 1;
        newLine(s, top, bottom, row);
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
