#include "door/maintenance/console_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConsoleLines, WrapsLongTextAndScrollsAtTheBottom) {
  platform::TextScreen screen(25, 80);
  door::maintenance::ConsoleLines out(screen);
  out.clear();
  out.printLine(std::string(80, 'a') + "bc");
  EXPECT_EQ(screen.rowTrimmed(1), std::string(80, 'a'));
  EXPECT_EQ(screen.rowTrimmed(2), "bc");
  for (int i = 3; i <= 30; ++i) out.printLine("line " + std::to_string(i));
  // 30 lines on 25 rows: the first five scrolled away, the cursor waits below the last.
  EXPECT_EQ(screen.rowTrimmed(1), "line 7");
  EXPECT_EQ(screen.rowTrimmed(24), "line 30");
  EXPECT_EQ(screen.rowTrimmed(25), "");
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorCol(), 1);
}

}  // namespace
