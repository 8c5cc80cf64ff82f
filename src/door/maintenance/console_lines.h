// Plain line-by-line text on the local screen, as DOS console output: text
// goes at the cursor, a line end moves to the next row and the screen
// scrolls up at the bottom.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/screen.h"

namespace door::maintenance {

class ConsoleLines {
 public:
  explicit ConsoleLines(platform::TextScreen& screen, std::uint8_t attr = 7) : screen_(screen), attr_(attr) {}
  void clear();
  // Text at the cursor without a line end; long text goes on in the next row.
  void print(std::string_view text);
  void printLine(std::string_view text) {
    print(text);
    newLine();
  }
  void newLine();
  platform::TextScreen& screen() { return screen_; }

 private:
  platform::TextScreen& screen_;
  std::uint8_t attr_;
};

}  // namespace door::maintenance
