#include "door/session/console_output.h"

#include <gtest/gtest.h>

namespace door {
namespace {

TEST(ConsoleOutput, TeletypeAtTheCursorWithScrolling) {
  platform::TextScreen s(25, 80);
  s.setCursor(24, 1);
  consoleWrite(s, "one\ntwo\nthree");
  EXPECT_EQ(s.rowTrimmed(23), "one");
  EXPECT_EQ(s.rowTrimmed(24), "two");
  EXPECT_EQ(s.rowTrimmed(25), "three");
  EXPECT_EQ(s.cursorRow(), 25);
  EXPECT_EQ(s.cursorCol(), 6);
  consoleWrite(s, "\rX" + std::string(85, 'y'));
  EXPECT_EQ(s.rowTrimmed(24), "X" + std::string(79, 'y'));
  EXPECT_EQ(s.rowTrimmed(25), std::string(6, 'y'));
}

// A window of rows 4 to 6: the rows around it stay, a control byte is a
// glyph, and a cursor outside the window starts at its edge.
TEST(ConsoleOutput, AWindowScrollsAloneAndKeepsTheRowsAroundIt) {
  platform::TextScreen s(25, 80);
  s.write(3, 1, "banner", 14);
  s.write(7, 1, "below", 7);
  s.setCursor(1, 1);
  consoleWriteIn(s, 4, 6, "a\nb\nc\nd\x1b[2J");
  EXPECT_EQ(s.rowTrimmed(3), "banner");
  EXPECT_EQ(s.rowTrimmed(4), "b");
  EXPECT_EQ(s.rowTrimmed(5), "c");
  EXPECT_EQ(s.rowTrimmed(6), "d\x1b[2J");
  EXPECT_EQ(s.rowTrimmed(7), "below");
  consoleWriteIn(s, 6, 4, "ignored");
  EXPECT_EQ(s.rowTrimmed(6), "d\x1b[2J");
}

TEST(ConsoleOutput, ScreenLinesEndAtTheLastText) {
  platform::TextScreen s(25, 80);
  EXPECT_EQ(screenLines(s), "");
  s.write(2, 1, "first   ", 7);
  s.write(4, 3, "third", 0x1e);
  EXPECT_EQ(screenLines(s), "\nfirst\n\n  third\n");
}

}  // namespace
}  // namespace door
