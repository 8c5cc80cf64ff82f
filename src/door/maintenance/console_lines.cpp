/*
 * Text goes out one character at a time at the cursor the screen itself keeps, so anything else
 * that moves this cursor also decides where the next text lands.
 */
#include "door/maintenance/console_lines.h"

namespace door::maintenance {

void ConsoleLines::clear() {
  screen_.clearAll(attr_);
  screen_.setCursor(1, 1);
}

void ConsoleLines::print(std::string_view text) {
  for (char c : text) {
    const int row = screen_.cursorRow();
    const int col = screen_.cursorCol();
    screen_.write(row, col, std::string_view(&c, 1), attr_);
    if (col < screen_.cols()) {
      screen_.setCursor(row, col + 1);
    } else {
      // A full row moves on at once, so printLine with exactly cols() characters leaves an empty
      // row below it.
      newLine();
    }
  }
}

void ConsoleLines::newLine() {
  const int row = screen_.cursorRow();
  if (row < screen_.rows()) {
    screen_.setCursor(row + 1, 1);
  } else {
    // Only the bottom row scrolls, and the cursor stays on it.
    screen_.scrollUp(1, screen_.rows(), 1, attr_);
    screen_.setCursor(row, 1);
  }
}

}  // namespace door::maintenance
