#include "door/io/output_channel.h"

#include <gtest/gtest.h>

#include <string>

#include "door/io/colour.h"
#include "door/io/input_line.h"
#include "door/io/io_test_rig.h"
#include "door/io/local_echo.h"

namespace door {
namespace {

using testing::IoRig;

const std::string ESC = "\x1b";

struct LineCase {
  const char* name;
  bool graphics;
  int fg, bg;
  bool bright, blink;
  LineEnd end;
  std::string sent;
  int localAttr;
};

class PrintLineBytes : public ::testing::TestWithParam<LineCase> {};

TEST_P(PrintLineBytes, SendsPrefixTextAndEndAndEchoesInItsAttribute) {
  const LineCase& c = GetParam();
  IoRig rig;
  rig.s.graphics = c.graphics;
  rig.s.colourReset = c.graphics ? ESC + "[0m" : "";
  rig.s.lineText = "Hi";
  rig.s.fgColour = c.fg;
  rig.s.bgColour = c.bg;
  rig.s.bright = c.bright;
  rig.s.blink = c.blink;
  rig.s.lineEnd = c.end;
  printLine(rig.door);

  EXPECT_EQ(rig.caller.sent(), c.sent);
  EXPECT_EQ(rig.screen.rowTrimmed(1), "Hi");
  EXPECT_EQ(rig.screen.cell(1, 1).attr, c.localAttr);
  EXPECT_EQ(rig.s.lineEnd, Newline);
  if (c.graphics) {  // every built line puts the colours back to their defaults
    EXPECT_EQ(rig.s.fgColour, 7);
    EXPECT_EQ(rig.s.bgColour, 0);
    EXPECT_FALSE(rig.s.bright);
    EXPECT_FALSE(rig.s.blink);
    EXPECT_EQ(rig.s.lastColour.fg, c.fg);
    EXPECT_EQ(rig.s.lastColour.bg, c.bg);
    EXPECT_EQ(rig.s.lastColour.bright, c.bright);
  } else {  // plain mode leaves them alone for the next coloured line
    EXPECT_EQ(rig.s.fgColour, c.fg);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PrintLineBytes,
    ::testing::Values(
        LineCase{"PlainDefault", false, 7, 0, false, false, Newline, "Hi\r\n", 7},
        LineCase{"PlainIgnoresColour", false, 6, 1, true, false, Newline, "Hi\r\n", 7},
        LineCase{"PlainNoNewlineResetSendsNothingAfter", false, 7, 0, false, false, NoNewlineReset, "Hi", 7},
        LineCase{"GraphicsDefault", true, 7, 0, false, false, Newline, ESC + "[0;37;40mHi\r\n", 7},
        LineCase{"GraphicsYellowOnBlue", true, 6, 1, true, false, Newline, ESC + "[1;33;44mHi\r\n", 0x1E},
        LineCase{"GraphicsBlinkingRed", true, 4, 0, false, true, Newline, ESC + "[0;31;40;5mHi\r\n", 0x84},
        LineCase{"GraphicsCyanOnGrey", true, 3, 7, false, false, Newline, ESC + "[0;36;47mHi\r\n", 0x73},
        LineCase{"GraphicsBrightGreenBlink", true, 2, 0, true, true, Newline, ESC + "[1;32;40;5mHi\r\n", 0x8A},
        LineCase{"GraphicsNoNewline", true, 5, 0, false, false, NoNewline, ESC + "[0;35;40mHi", 5},
        LineCase{"GraphicsNoNewlineReset", true, 6, 0, true, false, NoNewlineReset,
                 ESC + "[1;33;40mHi" + ESC + "[0m", 14}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(OutputChannel, GraphicsOffLeavesNoColourOnLaterLines) {
  IoRig rig;
  rig.s.graphics = true;
  rig.s.lineText = "A";
  printLine(rig.door);
  // The graphics toggle empties the prefix and the reset.
  rig.s.graphics = false;
  rig.s.colourPrefix.clear();
  rig.s.colourReset.clear();
  rig.s.fgColour = 4;
  rig.s.lineText = "B";
  printLine(rig.door);
  EXPECT_EQ(rig.caller.sent(), ESC + "[0;37;40mA\r\nB\r\n");
}

struct BeepCase {
  const char* name;
  bool local, callerAlarm, noBeep;
  bool belSent;
  int localBells;
};

class Beeps : public ::testing::TestWithParam<BeepCase> {};

TEST_P(Beeps, BellGoesBeforeTheTextAndOnlyOnce) {
  const BeepCase& c = GetParam();
  IoRig rig(c.local);
  rig.s.callerAlarm = c.callerAlarm;
  rig.s.noBeep = c.noBeep;
  rig.s.graphics = true;
  rig.s.beepNext = true;
  rig.s.lineText = "Oops";
  printLine(rig.door);
  rig.s.lineText = "Next";
  printLine(rig.door);

  const std::string lines = ESC + "[0;37;40mOops\r\n" + ESC + "[0;37;40mNext\r\n";
  EXPECT_EQ(rig.caller.sent(), c.local ? "" : (c.belSent ? "\a" : "") + lines);
  EXPECT_EQ(rig.screen.bellCount(), c.localBells);
  EXPECT_FALSE(rig.s.beepNext);
}

INSTANTIATE_TEST_SUITE_P(Lines, Beeps,
                         ::testing::Values(BeepCase{"AlarmOff", false, false, false, true, 0},
                                           BeepCase{"AlarmOn", false, true, false, true, 1},
                                           BeepCase{"NoBeepSilencesTheSpeaker", false, true, true, true, 0},
                                           BeepCase{"LocalSessionBeepsLocally", true, true, false, false, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(OutputChannel, LocalSessionSendsNothingButEchoesEverything) {
  IoRig rig(true);
  // Even with a line attached, a local session never touches it.
  platform::FakeLineOpener opener(&rig.caller);
  rig.door.line = opener.open({}).line;
  rig.caller.dropCarrier();
  rig.s.graphics = true;
  rig.s.ansiCapable = true;
  rig.s.fgColour = 2;
  rig.s.bright = true;
  rig.s.lineText = "Found";
  EXPECT_EQ(rig.run([&] {
    printLine(rig.door);
    rig.s.lineText = "More";
    sendLine(rig.door);
    eraseLine(rig.door);
    clearScreen(rig.door);
    showInputField(rig.door, 3);
    rig.keys.type("ab\r");
    inputLine(rig.door);
  }), -1);
  EXPECT_EQ(rig.s.inputText, "AB");
  EXPECT_EQ(rig.screen.rowTrimmed(1), "(ab )");
  EXPECT_EQ(rig.caller.sent(), "");
  EXPECT_TRUE(rig.s.colourPrefix.empty());
  EXPECT_EQ(rig.caller.flushCount(), 0);
}

TEST(OutputChannel, LocalEchoKeepsColourInLocalSession) {
  IoRig rig(true);
  rig.s.graphics = true;
  rig.s.fgColour = 2;
  rig.s.bright = true;
  rig.s.lineText = "Found";
  printLine(rig.door);
  EXPECT_EQ(rig.screen.rowTrimmed(1), "Found");
  EXPECT_EQ(rig.screen.cell(1, 5).attr, 10);
}

TEST(LocalEcho, WindowScrollsAtRow23AndSparesTheStatusRows) {
  IoRig rig;
  rig.screen.write(24, 1, "STATUS ONE", 112);
  rig.screen.write(25, 1, "STATUS TWO", 112);
  for (int i = 1; i <= 25; ++i) {
    rig.s.lineText = "L" + std::to_string(i);
    printLine(rig.door);
    if (i == 22) {
      EXPECT_EQ(rig.s.localRow, 23);
    }
  }
  // The 23rd line is written on row 23, then the window scrolls: every later
  // line is written on row 23 again and moves up.
  EXPECT_EQ(rig.s.localRow, 23);
  EXPECT_EQ(rig.screen.rowTrimmed(1), "L4");
  EXPECT_EQ(rig.screen.rowTrimmed(22), "L25");
  EXPECT_EQ(rig.screen.rowTrimmed(23), "");
  EXPECT_EQ(rig.screen.rowTrimmed(24), "STATUS ONE");
  EXPECT_EQ(rig.screen.rowTrimmed(25), "STATUS TWO");
  EXPECT_EQ(rig.screen.cursorRow(), 23);
  EXPECT_EQ(rig.screen.cursorCol(), 1);
  EXPECT_FALSE(rig.screen.cursorVisible());
}

TEST(LocalEcho, PartLinesGoOnAtTheCursorAndAWholeLineStartsAtColumnOne) {
  IoRig rig;
  rig.s.localRow = 5;
  rig.screen.setCursor(5, 1);
  rig.s.lineEnd = NoNewline;
  rig.s.lineText = "Area";
  echoLocal(rig.door);
  rig.s.lineText = " code";
  rig.s.localAttr = 14;
  echoLocal(rig.door);
  EXPECT_EQ(rig.screen.rowTrimmed(5), "Area code");
  EXPECT_EQ(rig.screen.cell(5, 6).attr, 14);
  EXPECT_EQ(rig.screen.cursorCol(), 10);
  EXPECT_TRUE(rig.screen.cursorVisible());
  EXPECT_EQ(rig.s.localRow, 5);

  // Control characters are stored as they are; nothing past the text is cleared.
  rig.s.lineEnd = Newline;
  rig.s.lineText = "\x1b[2J";
  rig.s.localAttr = 7;
  echoLocal(rig.door);
  EXPECT_EQ(rig.screen.rowTrimmed(5), "\x1b[2J code");
  EXPECT_EQ(rig.s.localRow, 6);
}

TEST(LocalEcho, ScreenOffStillSendsAndKeepsTheRow) {
  IoRig rig;
  rig.s.localDisplay = false;
  rig.s.lineText = "Hello";
  printLine(rig.door);
  EXPECT_EQ(rig.caller.sent(), "Hello\r\n");
  EXPECT_EQ(rig.screen.rowTrimmed(1), "");
  EXPECT_EQ(rig.s.localRow, 1);
}

TEST(SendLine, NoTimeCheckNoPagingAndLineEndKept) {
  IoRig rig;
  rig.clock.advance(std::chrono::hours(2));  // long past the end time
  rig.s.pagingOn = true;
  rig.s.lineText = "(60 min. left) (H)elp, More? ";
  rig.s.lineEnd = NoNewlineReset;
  rig.s.graphics = true;
  rig.s.colourReset = ESC + "[0m";
  rig.s.fgColour = 6;
  rig.s.bright = true;
  EXPECT_EQ(rig.run([&] { sendLine(rig.door); }), -1);
  EXPECT_EQ(rig.caller.sent(), ESC + "[1;33;40m(60 min. left) (H)elp, More? " + ESC + "[0m");
  EXPECT_EQ(rig.s.lineEnd, NoNewlineReset);
  EXPECT_EQ(rig.s.lineCount, 0);

  rig.caller.clearSent();
  rig.s.lineEnd = Newline;
  sendBlankLine(rig.door);
  EXPECT_EQ(rig.caller.sent(), ESC + "[0;37;40m\r\n");
}

TEST(PrintLine, PagingCountsEachPrintedLine) {
  IoRig rig;
  rig.s.pagingOn = true;
  printBlankLine(rig.door);
  printBlankLine(rig.door);
  rig.s.dontCountLine = true;
  printBlankLine(rig.door);
  EXPECT_EQ(rig.s.lineCount, 2);
}

TEST(PrintLine, EndTimeReachedHandsOverToTheTimeLimit) {
  IoRig rig;
  rig.clock.advance(std::chrono::minutes(60));
  rig.s.lineText = "late";
  EXPECT_EQ(rig.run([&] { printLine(rig.door); }), 0);
  EXPECT_TRUE(rig.s.endedByTime);
  EXPECT_EQ(rig.caller.sent(), "\r\nTime limit exceeded\r\n");
}

TEST(PrintLine, OneSecondBeforeTheEndStillPrints) {
  IoRig rig;
  rig.clock.advance(std::chrono::seconds(60 * 60 - 1));
  rig.s.lineText = "just";
  EXPECT_EQ(rig.run([&] { printLine(rig.door); }), -1);
  EXPECT_EQ(rig.caller.sent(), "just\r\n");
  EXPECT_EQ(rig.s.minutesLeft, 1);
}

TEST(OutputChannel, CarrierLossHandsOverFromPrintAndSend) {
  for (bool print : {true, false}) {
    IoRig rig;
    rig.caller.dropCarrier();
    rig.s.lineText = "gone";
    EXPECT_EQ(rig.run([&] { print ? printLine(rig.door) : sendLine(rig.door); }), 0);
    EXPECT_FALSE(rig.s.endedByTime);
    EXPECT_EQ(rig.screen.rowTrimmed(1), "");  // ended before the echo
  }
}

struct EraseCase {
  const char* name;
  bool ansi, graphics;
  std::string erase, clear;
};

class EraseAndClear : public ::testing::TestWithParam<EraseCase> {};

TEST_P(EraseAndClear, SendTheTerminalsFormAndClearTheWindowOnly) {
  const EraseCase& c = GetParam();
  IoRig rig;
  rig.s.ansiCapable = c.ansi;
  rig.s.graphics = c.graphics;
  rig.s.colourReset = c.graphics ? ESC + "[0m" : "";
  for (int r = 1; r <= 25; ++r) rig.screen.write(r, 1, std::string(80, 'x'), 7);
  rig.s.localRow = 4;
  rig.s.progressLineOn = true;

  eraseLine(rig.door);
  EXPECT_EQ(rig.caller.sent(), c.erase);
  EXPECT_EQ(rig.screen.rowText(4), std::string(79, ' ') + "x");
  EXPECT_EQ(rig.screen.cursorRow(), 4);
  EXPECT_EQ(rig.screen.cursorCol(), 1);
  EXPECT_FALSE(rig.s.progressLineOn);

  rig.caller.clearSent();
  clearScreen(rig.door);
  EXPECT_EQ(rig.caller.sent(), c.clear);
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(rig.screen.rowTrimmed(r), "") << r;
  EXPECT_EQ(rig.screen.rowText(24), std::string(80, 'x'));
  EXPECT_EQ(rig.screen.rowText(25), std::string(80, 'x'));
  EXPECT_EQ(rig.s.localRow, 1);
  EXPECT_EQ(rig.screen.cursorRow(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, EraseAndClear,
    ::testing::Values(EraseCase{"Ansi", true, false, "\r" + ESC + "[K", ESC + "[2J" + ESC + "[H"},
                      EraseCase{"AnsiGraphics", true, true, "\r" + ESC + "[K", ESC + "[0m" + ESC + "[2J" + ESC + "[H"},
                      EraseCase{"Plain", false, false, "\r" + std::string(78, ' ') + "\r", "\f"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(EraseLine, CarrierLostDoesNothingAndReturns) {
  IoRig rig;
  rig.screen.write(1, 1, "keep", 7);
  rig.caller.dropCarrier();
  EXPECT_EQ(rig.run([&] { eraseLine(rig.door); }), -1);
  EXPECT_EQ(rig.screen.rowTrimmed(1), "keep");
}

TEST(BuildColour, OutOfRangeFieldsStayOnTheTable) {
  IoRig rig;
  rig.s.fgColour = 99;
  rig.s.bgColour = -3;
  buildColour(rig.door);
  EXPECT_EQ(rig.s.colourPrefix, ESC + "[0;36;45m");
  EXPECT_EQ(rig.s.localAttr, 5 * 16 + 3);
}

}  // namespace
}  // namespace door
