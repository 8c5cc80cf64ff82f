#include "platform/screen.h"

#include <gtest/gtest.h>

namespace {

using platform::TextScreen;

TEST(TextScreen, WritesClipAtRowEndAndLeaveCursor) {
  TextScreen s;
  s.setCursor(5, 7);
  s.write(1, 78, "ABCDE", 0x1E);
  EXPECT_EQ(s.rowTrimmed(1).substr(77), "ABC");
  EXPECT_EQ(s.cell(1, 80).attr, 0x1E);
  EXPECT_EQ(s.cursorRow(), 5);
  EXPECT_EQ(s.cursorCol(), 7);
  s.write(26, 1, "off screen", 7);  // ignored, no crash
  s.write(2, -1, "xyz", 7);         // part left of column 1 dropped
  EXPECT_EQ(s.rowTrimmed(2), "z");
}

TEST(TextScreen, ScrollMovesOnlyTheWindowRows) {
  TextScreen s;
  for (int r = 1; r <= 25; ++r) s.write(r, 1, std::to_string(r), 7);
  s.scrollUp(1, 23);
  EXPECT_EQ(s.rowTrimmed(1), "2");
  EXPECT_EQ(s.rowTrimmed(22), "23");
  EXPECT_EQ(s.rowTrimmed(23), "");
  EXPECT_EQ(s.rowTrimmed(24), "24");
  EXPECT_EQ(s.rowTrimmed(25), "25");
}

TEST(TextScreen, SaveRestoreRoundTripsCellsAndCursor) {
  TextScreen s;
  s.write(3, 3, "keep", 0x4E);
  s.setCursor(3, 7);
  s.setCursorTall(true);
  auto snap = s.save();
  s.clearAll();
  s.setCursor(1, 1);
  s.setCursorTall(false);
  s.restore(snap);
  EXPECT_EQ(s.rowTrimmed(3), "  keep");
  EXPECT_EQ(s.cell(3, 3).attr, 0x4E);
  EXPECT_EQ(s.cursorCol(), 7);
  EXPECT_TRUE(s.cursorTall());
}

}  // namespace
