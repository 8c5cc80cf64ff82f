#include "testing/vt_screen.h"

#include <gtest/gtest.h>

namespace {

using novra_testing::VtScreen;

TEST(VtScreen, ShowsTextColoursAndCursor) {
  VtScreen vt;
  vt.feed("\x1b[2;3H\x1b[1;31;44mHi\x1b[0m there");
  EXPECT_EQ(vt.rowTrimmed(2), "  Hi there");
  EXPECT_EQ(vt.rowText(2).size(), 80u);
  EXPECT_EQ(vt.fg(2, 3), 1);
  EXPECT_EQ(vt.bg(2, 3), 4);
  EXPECT_TRUE(vt.bold(2, 3));
  EXPECT_EQ(vt.pcAttr(2, 3), 0x1C);  // bright red on blue
  EXPECT_EQ(vt.fg(2, 6), -1);
  EXPECT_EQ(vt.pcAttr(2, 6), 0x07);
  EXPECT_EQ(vt.cursorRow(), 2);
  EXPECT_EQ(vt.cursorCol(), 11);
  EXPECT_EQ(vt.screenText(), "\n  Hi there\n");
}

TEST(VtScreen, BrightColoursAndBlinkGiveTheirPcAttribute) {
  VtScreen vt;
  vt.feed("\x1b[93;5;47mX");
  EXPECT_EQ(vt.fg(1, 1), 11);
  EXPECT_EQ(vt.pcAttr(1, 1), 0x80 + 0x70 + 0x0E);  // blinking yellow on grey
}

TEST(VtScreen, Cp437StreamShowsPcGlyphsAndReadsBack) {
  VtScreen vt;
  vt.feedCp437("\xC9\xCD\xBB \x81" "ber\r\n\x03");
  EXPECT_EQ(vt.rowTrimmed(1), "╔═╗ über");
  EXPECT_EQ(vt.rowCp437(1).substr(0, 8), "\xC9\xCD\xBB \x81" "ber");
  // Control bytes stay controls on a caller's line: CR LF moved the cursor.
  EXPECT_EQ(vt.rowTrimmed(2), "");
}

TEST(VtScreen, WideCharacterCountsOnce) {
  VtScreen vt;
  vt.feed("\xe4\xb8\xad" "x");
  EXPECT_EQ(vt.rowTrimmed(1), "\xe4\xb8\xad" "x");
  EXPECT_EQ(vt.rowCp437(1).substr(0, 2), "?x");
}

TEST(VtScreen, TracksModesAndBell) {
  VtScreen vt(43, 80);
  EXPECT_EQ(vt.rows(), 43);
  vt.feed("\x1b[?1049h\x1b[?25l\x1b[2 q\a\a");
  EXPECT_TRUE(vt.altScreen());
  EXPECT_FALSE(vt.cursorVisible());
  EXPECT_EQ(vt.cursorShape(), 1);
  EXPECT_EQ(vt.bellCount(), 2);
  vt.feed("\x1b[?1049l\x1b[?25h");
  EXPECT_FALSE(vt.altScreen());
  EXPECT_TRUE(vt.cursorVisible());
}

}  // namespace
