#include "platform/terminal_renderer.h"

#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "testing/vt_screen.h"

namespace {

using novra_testing::VtScreen;
using platform::TerminalOptions;
using platform::TerminalRenderer;
using platform::TextScreen;

// Every control byte in the output must belong to one of our own CSI
// sequences (ESC [ params final); returns the first offender's offset.
std::ptrdiff_t strayControl(const std::string& out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto b = static_cast<unsigned char>(out[i]);
    if (b == 0x1B) {
      if (i + 1 >= out.size() || out[i + 1] != '[') return static_cast<std::ptrdiff_t>(i);
      i += 2;
      while (i < out.size() && std::string_view("0123456789;? ").find(out[i]) != std::string_view::npos) ++i;
      if (i >= out.size() || out[i] < 0x40 || out[i] > 0x7E) return static_cast<std::ptrdiff_t>(i);
    } else if (b < 0x20 || b == 0x7F) {
      return static_cast<std::ptrdiff_t>(i);
    }
  }
  return -1;
}

// Screen rows 1..8 hold the bytes 0..255, 32 a row.
TextScreen allBytes() {
  TextScreen s;
  for (int b = 0; b < 256; ++b) s.setCell(1 + b / 32, 1 + b % 32, platform::Cell{static_cast<std::uint8_t>(b), 7});
  return s;
}

TEST(TerminalRenderer, DrawsAllGlyphsWithoutLeakingControlBytes) {
  TextScreen s = allBytes();
  TerminalRenderer r(-1, TerminalOptions{});
  std::string out = r.update(s);
  EXPECT_EQ(strayControl(out), -1);
  VtScreen vt;
  vt.feed(out);
  for (int row = 1; row <= 8; ++row) {
    std::string want;
    for (int b = (row - 1) * 32; b < row * 32; ++b) want += platform::cp437ToUtf8(static_cast<std::uint8_t>(b));
    EXPECT_EQ(vt.rowText(row).substr(0, want.size()), want) << "row " << row;
  }
  const std::string pictures = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
  EXPECT_EQ(vt.rowText(1).substr(0, pictures.size()), pictures);
  EXPECT_EQ(vt.rowTrimmed(4).substr(vt.rowTrimmed(4).size() - 3), "⌂");
  EXPECT_EQ(vt.rowCp437(5).substr(0, 32), s.rowText(5).substr(0, 32));
}

TEST(TerminalRenderer, RawCp437SendsHighBytesAsTheyAreButNoControls) {
  TextScreen s = allBytes();
  TerminalOptions raw;
  raw.rawCp437 = true;
  TerminalRenderer r(-1, raw);
  std::string out = r.update(s);
  EXPECT_EQ(strayControl(out), -1);
  EXPECT_NE(out.find(s.rowText(5).substr(0, 32)), std::string::npos);  // bytes 128..159
  EXPECT_NE(out.find(s.rowText(8).substr(0, 32)), std::string::npos);  // bytes 224..255
}

TEST(TerminalRenderer, EveryAttributeShowsAsItsPcColours) {
  TextScreen s;
  for (int a = 0; a < 256; ++a) s.setCell(1 + a / 16, 1 + a % 16, platform::Cell{'X', static_cast<std::uint8_t>(a)});
  TerminalRenderer r(-1, TerminalOptions{});
  VtScreen vt;
  vt.feed(r.update(s));
  for (int a = 0; a < 256; ++a) EXPECT_EQ(vt.pcAttr(1 + a / 16, 1 + a % 16), a) << "attribute " << a;
}

TEST(TerminalRenderer, MonochromeUsesIntensityReverseAndBlinkOnly) {
  struct Case {
    std::uint8_t attr;
    int shown;  // as the emulator's PC attribute reading
  } cases[] = {{0x07, 0x07}, {0x0F, 0x0F}, {0x70, 0x70}, {0x1E, 0x7F - 0x70 + 0x70}, {0x87, 0x87}, {0x04, 0x07}};
  TextScreen s;
  for (std::size_t i = 0; i < std::size(cases); ++i) s.setCell(1, static_cast<int>(i) + 1, platform::Cell{'X', cases[i].attr});
  TerminalOptions mono;
  mono.colour = false;
  TerminalRenderer r(-1, mono);
  std::string out = r.update(s);
  EXPECT_EQ(out.find("\x1b[0;3"), std::string::npos);  // no colour numbers
  VtScreen vt;
  vt.feed(out);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    int col = static_cast<int>(i) + 1;
    EXPECT_EQ(vt.fg(1, col), -1) << col;
    EXPECT_EQ(vt.bg(1, col), -1) << col;
  }
  EXPECT_EQ(vt.pcAttr(1, 1), 0x07);
  EXPECT_EQ(vt.pcAttr(1, 2), 0x0F);
  EXPECT_EQ(vt.pcAttr(1, 3), 0x70);
  EXPECT_TRUE(vt.cell(1, 4).reverse);  // lit background
  EXPECT_TRUE(vt.cell(1, 4).bold);
  EXPECT_TRUE(vt.cell(1, 5).blink);
  EXPECT_EQ(vt.pcAttr(1, 6), 0x07);
}

TEST(TerminalRenderer, RedrawsOnlyWhatChanged) {
  TextScreen s;
  s.write(3, 1, "The quick brown fox", 0x1F);
  TerminalRenderer r(-1, TerminalOptions{});
  VtScreen vt;
  vt.feed(r.update(s));
  EXPECT_EQ(r.update(s), "");  // nothing changed, nothing sent
  s.write(3, 5, "Q", 0x1F);
  std::string second = r.update(s);
  EXPECT_LT(second.size(), 40u) << second;  // a full screen is thousands
  vt.feed(second);
  EXPECT_EQ(vt.rowTrimmed(3), "The Quick brown fox");
  EXPECT_EQ(vt.pcAttr(3, 5), 0x1F);

  s.setRows(43);  // a new size is drawn whole
  s.write(43, 1, "bottom", 7);
  std::string full = r.update(s);
  EXPECT_NE(full.find("\x1b[2J"), std::string::npos);
  VtScreen tall(43, 80);
  tall.feed(full);
  EXPECT_EQ(tall.rowTrimmed(3), "");
  EXPECT_EQ(tall.rowTrimmed(43), "bottom");
  r.invalidate();
  EXPECT_NE(r.update(s).find("\x1b[2J"), std::string::npos);
}

// Pages drawn over each other, as a search draws its pages: what the
// terminal shows is the screen each time, wherever the cells that changed
// fall (next to each other, apart, at the end of a row, across column 64).
// Short writes in a few attributes; whole rows of one attribute and
// printable ASCII, as listings are; and those on a screen wider than two
// masks of 64 cells.
TEST(TerminalRenderer, ScreensDrawnOverEachOtherShowAsTheyAre) {
  struct Case {
    const char* name;
    std::string letters;  // blanks, a rule and a bar, where pages often agree
    bool wholeRows;       // each write a whole row of one attribute
    int cols;
  } cases[] = {
      {"short writes", "AB \xC4\xB3 ", false, 80},
      {"listing rows", "AB  1-", true, 80},
      {"listing rows and a rule now and then", "AB  1-", true, 80},
      {"listing rows on a wide screen", "AB  1-", true, 150},
  };
  const std::uint8_t attrs[] = {0x07, 0x1E, 0x1F};
  for (const Case& c : cases) {
    std::mt19937 rng(11);
    TextScreen s(25, c.cols);
    TerminalRenderer r(-1, TerminalOptions{});
    VtScreen vt(25, c.cols);
    const bool rules = std::string_view(c.name).find("rule") != std::string_view::npos;
    for (int page = 0; page < 60; ++page) {
      for (int w = 0; w < 30; ++w) {
        const int row = 1 + static_cast<int>(rng() % 25);
        std::string text(c.wholeRows ? static_cast<std::size_t>(c.cols) : 1 + rng() % 12, ' ');
        for (char& ch : text) ch = c.letters[rng() % c.letters.size()];
        if (rules && rng() % 8 == 0) text[rng() % text.size()] = '\xC4';
        s.write(row, c.wholeRows ? 1 : 1 + static_cast<int>(rng() % 80), text, attrs[rng() % 3]);
      }
      s.setCursor(1 + static_cast<int>(rng() % 25), 1 + static_cast<int>(rng() % c.cols));
      vt.feed(r.update(s));
      for (int row = 1; row <= 25; ++row) {
        ASSERT_EQ(vt.rowCp437(row), s.rowText(row)) << c.name << " page " << page << " row " << row;
        for (int col = 1; col <= c.cols; ++col)
          ASSERT_EQ(vt.pcAttr(row, col), s.cell(row, col).attr)
              << c.name << " page " << page << " row " << row << " col " << col;
      }
      EXPECT_EQ(vt.cursorRow(), s.cursorRow()) << c.name;
      EXPECT_EQ(vt.cursorCol(), s.cursorCol()) << c.name;
    }
  }
}

TEST(TerminalRenderer, CursorPositionVisibilityAndInsertShape) {
  TextScreen s;
  TerminalRenderer r(-1, TerminalOptions{});
  VtScreen vt;
  s.setCursor(5, 10);
  vt.feed(r.update(s));
  EXPECT_EQ(vt.cursorRow(), 5);
  EXPECT_EQ(vt.cursorCol(), 10);
  EXPECT_TRUE(vt.cursorVisible());
  s.setCursorTall(true);
  std::string tall = r.update(s);
  EXPECT_NE(tall.find("\x1b[2 q"), std::string::npos);
  s.showCursor(false);
  vt.feed(tall + r.update(s));
  EXPECT_FALSE(vt.cursorVisible());

  TerminalOptions noShapes;
  noShapes.cursorShapes = false;
  TerminalRenderer plain(-1, noShapes);
  EXPECT_EQ(plain.update(s).find(" q"), std::string::npos);
}

TEST(TerminalRenderer, CellsBeyondASmallTerminalAreNotDrawn) {
  TextScreen s;
  s.write(1, 35, "0123456789", 7);
  s.write(21, 1, "row 21", 7);
  TerminalRenderer r(-1, TerminalOptions{});
  r.setTerminalSize(20, 40);
  VtScreen vt(20, 40);
  vt.feed(r.update(s));
  EXPECT_EQ(vt.rowTrimmed(1), std::string(34, ' ') + "012345");
  EXPECT_EQ(vt.rowTrimmed(2), "");
  EXPECT_EQ(vt.rowTrimmed(20), "");
}

TEST(TerminalRenderer, SizeNoteSaysWhatASmallTerminalDidNotShow) {
  struct Case {
    int rows, cols;  // the terminal; 0: unknown
    std::string note;
  } cases[] = {
      {25, 80, ""},
      {0, 0, ""},
      {50, 100, ""},
      {20, 80, "The 80 x 20 terminal was too small: rows 21 to 25 of the screen were not shown."},
      {24, 80, "The 80 x 24 terminal was too small: row 25 of the screen was not shown."},
      {25, 79, "The 79 x 25 terminal was too small: column 80 of the screen was not shown."},
      {24, 60, "The 60 x 24 terminal was too small: row 25 and columns 61 to 80 of the screen were not shown."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
    TextScreen s;
    TerminalRenderer r(-1, TerminalOptions{});
    if (c.rows > 0) r.setTerminalSize(c.rows, c.cols);
    r.present(s);
    r.setTerminalSize(50, 100);  // made larger later: what was missed stays said
    r.present(s);
    EXPECT_EQ(r.sizeNote(), c.note);
  }
}

// The size is asked again after a wait (the program's pause for a key), so
// a window made smaller meanwhile is drawn as it now is.
TEST(TerminalRenderer, ATerminalMadeSmallerIsSeenAfterTheNextWait) {
  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &ws), 0);
  TextScreen s;
  TerminalRenderer r(slave, TerminalOptions{});
  s.setRenderer(&r);
  s.write(25, 1, "status", 7);
  s.flush();
  EXPECT_EQ(r.sizeNote(), "");
  ws.ws_row = 20;
  ASSERT_EQ(::ioctl(slave, TIOCSWINSZ, &ws), 0);
  platform::SystemClock().idle(std::chrono::milliseconds(1));
  s.write(24, 1, "more", 7);
  s.flush();
  EXPECT_EQ(r.sizeNote(), "The 80 x 20 terminal was too small: rows 21 to 25 of the screen were not shown.");
  ::close(master);
  ::close(slave);
}

TEST(TerminalRenderer, GivesUpOnATerminalThatHungUp) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  TextScreen s;
  TerminalRenderer r(slave, TerminalOptions{});
  s.setRenderer(&r);
  s.write(1, 1, "Hi", 7);
  s.flush();
  EXPECT_FALSE(r.gone());
  ::close(master);  // the sysop's terminal window is closed
  s.write(1, 1, "Bye", 7);
  s.flush();
  s.bell();
  EXPECT_TRUE(r.gone());
  s.write(2, 1, "more", 7);
  s.flush();  // does nothing, and does not fail
  ::close(slave);
}

TEST(TerminalRenderer, PresentWritesTheUpdateAndBellWritesBel) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  TextScreen s;
  s.write(1, 1, "Hi", 7);
  TerminalRenderer r(p[1], TerminalOptions{});
  s.setRenderer(&r);
  s.flush();
  s.bell();
  close(p[1]);
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
  close(p[0]);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), '\a');
  VtScreen vt;
  vt.feed(got);
  EXPECT_EQ(vt.rowTrimmed(1), "Hi");
  EXPECT_EQ(vt.bellCount(), 1);
}

}  // namespace
