#include "platform/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Scrolls move rows rather than cells: after any mix of scrolls of part of
// the screen, writes and fills, every way of reading the screen still sees
// the rows in order, as a plain grid of text does.
TEST(TextScreen, ReadsRowsInOrderAfterScrollsOfAWindow) {
  TextScreen s;
  std::vector<std::string> grid(25, std::string(80, ' '));
  unsigned seed = 12345;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int step = 0; step < 400; ++step) {
    const int row = static_cast<int>(next(25)) + 1;
    switch (next(3)) {
      case 0: {
        const std::string text = "w" + std::to_string(step);
        const int col = static_cast<int>(next(82)) - 1;
        s.write(row, col, text, 7);
        for (std::size_t i = 0; i < text.size(); ++i) {
          const int c = col + static_cast<int>(i);
          if (c >= 1 && c <= 80) grid[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(c - 1)] = text[i];
        }
        break;
      }
      case 1: {
        const int bottom = std::min(25, row + static_cast<int>(next(24)));
        const int lines = static_cast<int>(next(3)) + 1;
        s.scrollUp(row, bottom, lines);
        for (int k = 0; k < lines; ++k) {
          grid.erase(grid.begin() + (row - 1));
          grid.insert(grid.begin() + (bottom - 1), std::string(80, ' '));
        }
        break;
      }
      default:
        s.fill(row, 10, std::min(25, row + 1), 12, '#', 7);
        for (int r = row; r <= std::min(25, row + 1); ++r) grid[static_cast<std::size_t>(r - 1)].replace(9, 3, "###");
    }
  }
  const TextScreen::Snapshot snap = s.save();
  for (int r = 1; r <= 25; ++r) {
    ASSERT_EQ(s.rowText(r), grid[static_cast<std::size_t>(r - 1)]) << "row " << r;
    for (int c = 1; c <= 80; ++c)
      ASSERT_EQ(snap.cells[static_cast<std::size_t>((r - 1) * 80 + c - 1)].ch, s.cell(r, c).ch);
  }
  TextScreen other;
  other.restore(snap);
  other.scrollUp(1, 23);
  s.scrollUp(1, 23);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(other.rowText(r), s.rowText(r)) << "row " << r;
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
