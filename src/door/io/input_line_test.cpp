#include "door/io/input_line.h"

#include <gtest/gtest.h>

#include <string>

#include "door/io/io_test_rig.h"
#include "door/io/output_channel.h"
#include "testing/vt_screen.h"

namespace door {
namespace {

using testing::IoRig;

const std::string ESC = "\x1b";

bool localScreenShows(const IoRig& rig, const std::string& text) {
  for (int r = 1; r <= rig.screen.rows(); ++r)
    if (rig.screen.rowText(r).find(text) != std::string::npos) return true;
  return false;
}

// Prints a prompt the usual way, then reads the answer.
void prompt(IoRig& rig, const std::string& text) {
  rig.s.lineText = text;
  rig.s.lineEnd = NoNewlineReset;
  printLine(rig.door);
  rig.caller.clearSent();
  inputLine(rig.door);
}

struct TypingCase {
  const char* name;
  std::string typed;  // "\r" is Enter, "\b" backspace
  std::string hotKeys;
  int maxInput;
  std::string result;
  std::string echoed;  // what the caller gets back, Enter's line end included
};

class Typing : public ::testing::TestWithParam<std::tuple<TypingCase, bool>> {};

TEST_P(Typing, EchoesFiltersAndUpperCases) {
  const auto& [c, fromKeyboard] = GetParam();
  IoRig rig;
  if (fromKeyboard)
    rig.keys.type(c.typed);
  else
    rig.caller.when("", c.typed);
  rig.s.hotKeys = c.hotKeys;
  rig.s.maxInput = c.maxInput;
  rig.s.lineText = "Choice? ";
  rig.s.lineEnd = NoNewlineReset;
  printLine(rig.door);
  rig.caller.clearSent();

  EXPECT_EQ(rig.run([&] { inputLine(rig.door); }), -1);
  EXPECT_EQ(rig.s.inputText, c.result);
  EXPECT_EQ(rig.caller.sent(), c.echoed);
  EXPECT_EQ(rig.s.maxInput, 2);
  EXPECT_EQ(rig.s.lineEnd, Newline);
  EXPECT_EQ(rig.s.lastPrompt, "Choice? ");
}

const std::string kMenuKeys = "ASTNMBFIEHX?CDRWQ";

INSTANTIATE_TEST_SUITE_P(
    Keys, Typing,
    ::testing::Combine(
        ::testing::Values(
            TypingCase{"Plain", "abc\r", "", 22, "ABC", "abc\r\n"},
            TypingCase{"EnterAlone", "\r", "YHN", 2, "", "\r\n"},
            TypingCase{"HotKeysFilterTheFirstKeyOnly", "xns\r", "YHN", 2, "NS", "ns\r\n"},
            TypingCase{"MenuArgument", "a;212\r", kMenuKeys, 22, "A;212", "a;212\r\n"},
            TypingCase{"BeyondMaxInputIgnored", "abcd\r", "", 2, "AB", "ab\r\n"},
            TypingCase{"BackspaceStillWorksWhenFull", "abc\bd\r", "", 2, "AD", "ab\b \bd\r\n"},
            TypingCase{"BackspaceOnEmptyLineDoesNothing", "\b\ba\r", "", 2, "A", "a\r\n"},
            TypingCase{"FilterAppliesAgainAfterErasingAll", "y\bqn\r", "YHN", 2, "N", "y\b \bn\r\n"},
            TypingCase{"ControlAndHighBytesIgnored", "\x01" "a\xba" "b\x02\r", "", 22, "AB", "ab\r\n"},
            TypingCase{"OnlyEnterEndsPressEnter", "abc\r", "\xba", 2, "", "\r\n"}),
        ::testing::Bool()),
    [](const auto& p) {
      return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "_Keyboard" : "_Caller");
    });

// What terminals send: DEL for Backspace, sequences for cursor, editing
// and function keys.
class CallerTerminalKeys : public ::testing::TestWithParam<TypingCase> {};

TEST_P(CallerTerminalKeys, EditOrAreDroppedWhole) {
  const TypingCase& c = GetParam();
  IoRig rig;
  rig.caller.when("", c.typed);
  rig.s.hotKeys = c.hotKeys;
  rig.s.maxInput = c.maxInput;
  EXPECT_EQ(rig.run([&] { prompt(rig, "Area code? "); }), -1);
  EXPECT_EQ(rig.s.inputText, c.result);
  EXPECT_EQ(rig.caller.sent(), c.echoed);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CallerTerminalKeys,
    ::testing::Values(
        TypingCase{"DelErasesLikeBackspace", "21X\x7f" "2\r", "", 3, "212", "21X\b \b2\r\n"},
        TypingCase{"DelOnAnEmptyLineDoesNothing", "\x7f\x7f" "a\r", "", 2, "A", "a\r\n"},
        TypingCase{"CursorKeysAreNeverTyped", ESC + "[A" "a" + ESC + "[1;5D" + ESC + "OB\r", "", 22, "A", "a\r\n"},
        TypingCase{"EditingAndFunctionKeysAreDropped", "ab" + ESC + "[3~" + ESC + "[D" + ESC + "OP" + ESC + "[[A" "c\r",
                   "", 22, "ABC", "abc\r\n"},
        TypingCase{"SequencesDoNotPassTheFirstKeyFilter", ESC + "[A" + ESC + "[Bn\r", "YHN", 2, "N", "n\r\n"},
        TypingCase{"EscThenEnterStillEnds", "a" + ESC + "\r", "", 2, "A", "a\r\n"},
        TypingCase{"CursorReportIsNotTyped", ESC + "[24;80Rq\r", "", 2, "Q", "q\r\n"}),
    [](const auto& p) { return std::string(p.param.name); });

// A sequence whose bytes come apart in time is still one key while each
// byte follows the last within the wait; slower, each byte is a key.
TEST(InputLine, ASequenceIsOneKeyOnlyWithinTheWait) {
  struct Case {
    int everyMillis;
    std::string result;
  } cases[] = {{150, ""}, {1000, "[A"}};
  for (const Case& c : cases) {
    IoRig rig;
    testing::TimedLine& line = rig.useTimedLine();
    line.typing = ESC + "[A\r";
    line.typeEvery = std::chrono::milliseconds(c.everyMillis);
    rig.s.maxInput = 3;
    EXPECT_EQ(rig.run([&] { inputLine(rig.door); }), -1);
    EXPECT_EQ(rig.s.inputText, c.result) << c.everyMillis;
  }
}

TEST(InputLine, ReceivedBytesAreDiscardedWhenTheInputStarts) {
  IoRig rig;
  rig.caller.typeAhead("zzz\r");  // typed while output ran
  rig.caller.when("Go? ", "ok\r");
  prompt(rig, "Go? ");
  EXPECT_EQ(rig.s.inputText, "OK");
  EXPECT_EQ(rig.caller.flushCount(), 1);
}

TEST(InputLine, ALocalKeyWinsThePassAndTheLineWaits) {
  IoRig rig;
  rig.caller.typeAhead("");
  rig.caller.when("", "x");
  rig.keys.type("y\r");
  prompt(rig, "? ");
  EXPECT_EQ(rig.s.inputText, "Y");
  EXPECT_TRUE(rig.caller.bytesWaiting());  // the caller's x was never read
}

TEST(InputLine, EchoOnBothScreens) {
  IoRig rig;
  rig.s.graphics = true;
  rig.s.ansiCapable = true;
  rig.s.colourReset = ESC + "[0m";
  rig.s.fgColour = 6;
  rig.s.bright = true;
  rig.caller.when("", "ab\bc\r");
  rig.s.lineText = "Command? ";
  rig.s.lineEnd = NoNewlineReset;
  printLine(rig.door);
  inputLine(rig.door);
  rig.s.lineText = "Next line";
  printLine(rig.door);

  novra_testing::VtScreen vt;
  vt.feed(rig.caller.sent());
  EXPECT_EQ(vt.rowTrimmed(1), "Command? ac");
  EXPECT_EQ(vt.rowTrimmed(2), "Next line");
  EXPECT_EQ(vt.pcAttr(1, 1), 14);

  EXPECT_EQ(rig.screen.rowTrimmed(1), "Command? ac");
  EXPECT_EQ(rig.screen.cell(1, 1).attr, 14);
  EXPECT_EQ(rig.screen.cell(1, 10).attr, 7);  // typed keys in grey in graphics mode
  EXPECT_EQ(rig.screen.rowTrimmed(2), "Next line");
  EXPECT_EQ(rig.s.localRow, 3);
}

TEST(InputLine, PlainModeEchoesLocallyInTheLineAttribute) {
  IoRig rig;
  rig.s.localAttr = 14;
  rig.keys.type("q\r");
  inputLine(rig.door);
  EXPECT_EQ(rig.screen.cell(1, 1).attr, 14);
}

TEST(InputLine, EraseOnEnterRemovesThePromptLine) {
  IoRig rig;
  rig.s.ansiCapable = true;
  rig.s.eraseOnEnter = true;
  rig.caller.when("", "y\r");
  prompt(rig, "More? ");
  EXPECT_EQ(rig.caller.sent(), "y\r" + ESC + "[K");
  EXPECT_EQ(rig.screen.rowTrimmed(1), "");
  EXPECT_EQ(rig.s.localRow, 1);
}

TEST(InputLine, KeyWhileTheScreenIsOffOnlyTurnsItBackOn) {
  IoRig rig;
  rig.s.localDisplay = false;
  rig.keys.type("q");
  rig.caller.when("", "a\r");
  prompt(rig, "? ");
  EXPECT_TRUE(rig.s.localDisplay);
  EXPECT_EQ(rig.s.inputText, "A");
  // Typing goes on at the cursor, just after the notice.
  EXPECT_EQ(rig.screen.rowTrimmed(23), "[ DISPLAY IS NOW ON ]a");
  EXPECT_EQ(rig.screen.cell(23, 1).attr, 112);
}

TEST(InputLine, ExtendedAndSysopKeysAreNotTyped) {
  IoRig rig;
  rig.keys.push({platform::key::F7, platform::key::Up, platform::key::AltH, 'w', platform::key::Enter});
  inputLine(rig.door);
  EXPECT_EQ(rig.s.inputText, "W");
}

TEST(InputLine, ChatKeyAtTheMenuPromptRestartsTheMenu) {
  for (bool atPrompt : {true, false}) {
    IoRig rig;
    rig.s.atPrompt = atPrompt;
    rig.keys.type("a");
    rig.keys.push({platform::key::F10, platform::key::Esc});  // the sysop ends the chat at once
    rig.keys.type("b\r");
    inputLine(rig.door);
    EXPECT_EQ(rig.s.restartMenu, atPrompt);
    // A chat leaves the input empty; typing goes on after it.
    EXPECT_EQ(rig.s.inputText, atPrompt ? "" : "B");
    EXPECT_EQ(rig.s.maxInput, 2);
  }
}

TEST(InputLine, ChatKeyInALocalSessionRestartsTheMenuFromAnyInput) {
  IoRig rig(true);
  rig.keys.push(platform::key::F10);
  inputLine(rig.door);
  EXPECT_TRUE(rig.s.restartMenu);
}

// Times (seconds after the prompt) at which the caller heard a bell.
std::vector<double> bellTimes(const testing::TimedLine& line) {
  std::vector<double> at;
  for (const auto& w : line.writes)
    if (!w.bytes.empty() && w.bytes[0] == '\a') at.push_back(static_cast<double>(w.millis) / 1000.0);
  return at;
}

struct IdleCase {
  const char* name;
  std::int32_t promptAt;  // time of day the prompt is shown
  bool typing;            // the caller keeps typing (without Enter)
};

class IdleTimeout : public ::testing::TestWithParam<IdleCase> {};

TEST_P(IdleTimeout, FourBellsInTheLastMinuteThenTheEnd) {
  const IdleCase& c = GetParam();
  IoRig rig;
  rig.clock.advance(std::chrono::seconds(c.promptAt - IoRig::kStart));
  rig.s.startTime = c.promptAt - 600;
  rig.s.endTime = rig.s.startTime + 3600;
  const double promptSecond = rig.elapsedSeconds();
  testing::TimedLine& line = rig.useTimedLine();
  if (c.typing) line.typeEvery = std::chrono::seconds(5);
  rig.s.maxInput = 22;
  rig.s.lineText = "Command? ";

  EXPECT_EQ(rig.run([&] { inputLine(rig.door); }), 0);

  std::vector<double> bells = bellTimes(line);
  ASSERT_EQ(bells.size(), 5u);
  // Whole-second clock: each warning falls in the second after its mark.
  const double marks[] = {120, 135, 150, 165, 180};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_GT(bells[i] - promptSecond, marks[i]) << i;
    EXPECT_LE(bells[i] - promptSecond, marks[i] + 2) << i;
  }
  // The last bell comes with its line end; then the normal end's notice.
  std::string after;
  bool expiry = false;
  for (const auto& w : line.writes) {
    if (w.bytes == "\a\r\n")
      expiry = true;
    else if (expiry)
      after += w.bytes;
  }
  EXPECT_TRUE(expiry);
  EXPECT_NE(after.find(IoRig::kClosingNotice), std::string::npos) << after;
  EXPECT_TRUE(rig.s.endedByTime);
}

INSTANTIATE_TEST_SUITE_P(Prompts, IdleTimeout,
                         ::testing::Values(IdleCase{"Silent", IoRig::kStart, false},
                                           IdleCase{"TypingThroughout", IoRig::kStart, true},
                                           // Midnight falls between the second and the third bell.
                                           IdleCase{"AcrossMidnight", 86250, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(IdleTimeout, LocalSessionSendsNoBellsButStillEnds) {
  IoRig rig(true);
  EXPECT_EQ(rig.run([&] { inputLine(rig.door); }), 0);
  EXPECT_EQ(rig.caller.sent(), "");
  EXPECT_GT(rig.elapsedSeconds(), 180);
  EXPECT_LT(rig.elapsedSeconds(), 182);
  EXPECT_TRUE(rig.s.endedByTime);
  EXPECT_TRUE(localScreenShows(rig, IoRig::kClosingNotice));
}

struct ExpiryLogCase {
  const char* name;
  int bbsType;
  bool testMode;
  bool logged;
};

class ExpiryLog : public ::testing::TestWithParam<ExpiryLogCase> {};

TEST_P(ExpiryLog, KeyboardTimeExpiredGoesToTheBbsLogOfPcBoardAndWildcat) {
  const ExpiryLogCase& c = GetParam();
  IoRig rig;
  rig.door.config.bbsType = c.bbsType;
  rig.s.testMode = c.testMode;
  rig.door.config.idleMinutes = 1;
  EXPECT_EQ(rig.run([&] { inputLine(rig.door); }), 0);
  if (c.logged)
    EXPECT_NE(rig.bbsLog().find("Keyboard Time Expired!"), std::string::npos);
  else
    EXPECT_EQ(rig.bbsLog(), "");
}

INSTANTIATE_TEST_SUITE_P(Types, ExpiryLog,
                         ::testing::Values(ExpiryLogCase{"PcBoard", 1, false, true},
                                           ExpiryLogCase{"Wildcat", 4, false, true},
                                           ExpiryLogCase{"PcBoardTestMode", 1, true, false},
                                           ExpiryLogCase{"DoorSys", 3, false, false},
                                           ExpiryLogCase{"SfDoors", 7, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(InputLine, AnIdleLimitTooLargeToCountIsOnlyVeryLong) {
  IoRig rig;
  rig.door.config.idleMinutes = 2147483647;
  rig.keys.type("q\r");
  inputLine(rig.door);
  EXPECT_EQ(rig.s.inputText, "Q");
  EXPECT_GT(rig.s.idleDeadline, IoRig::kStart + 86400);
}

TEST(InputLine, TimeLimitEndsTheWaitBeforeTheIdleTimeout) {
  IoRig rig;
  rig.s.endTime = IoRig::kStart + 30;
  EXPECT_EQ(rig.run([&] { inputLine(rig.door); }), 0);
  EXPECT_TRUE(rig.s.endedByTime);
  EXPECT_NE(rig.caller.sent().find("Time limit exceeded"), std::string::npos);
  EXPECT_EQ(rig.caller.sent().find(IoRig::kClosingNotice), std::string::npos);
  EXPECT_NEAR(rig.elapsedSeconds(), 30, 1);
}

TEST(InputLine, CarrierLossWhileWaiting) {
  IoRig rig;
  rig.caller.when("", "ab");
  rig.caller.dropWhen("");
  EXPECT_EQ(rig.run([&] { prompt(rig, "? "); }), 0);
  EXPECT_FALSE(rig.s.endedByTime);
  EXPECT_EQ(rig.caller.sent(), "a");  // gone before the second key was read
}

struct FieldCase {
  const char* name;
  bool ansi, graphics;
  std::string sent;
  int attr;
};

class InputField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(InputField, DrawsTheBracketsAndPutsTheCursorOnTheFirstBlank) {
  const FieldCase& c = GetParam();
  IoRig rig;
  rig.s.ansiCapable = c.ansi;
  rig.s.graphics = c.graphics;
  rig.s.progressLineOn = true;
  rig.s.lineText = "Area code? ";
  rig.s.lineEnd = NoNewlineReset;
  printLine(rig.door);
  rig.caller.clearSent();

  showInputField(rig.door, 3);
  EXPECT_EQ(rig.s.maxInput, 3);
  EXPECT_FALSE(rig.s.progressLineOn);
  EXPECT_EQ(rig.caller.sent(), c.sent);
  if (c.ansi) {
    EXPECT_EQ(rig.screen.rowTrimmed(1), "Area code? (   )");
    EXPECT_EQ(rig.screen.cell(1, 12).attr, c.attr);
    EXPECT_EQ(rig.screen.cursorCol(), 13);
  } else {
    EXPECT_EQ(rig.screen.rowTrimmed(1), "Area code?");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, InputField,
    ::testing::Values(FieldCase{"AnsiGraphics", true, true, ESC + "[1;33m(   )" + ESC + "[4D" + ESC + "[0m", 14},
                      FieldCase{"AnsiPlain", true, false, "(   )" + ESC + "[4D", 7},
                      FieldCase{"NoAnsi", false, false, "", 7}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(InputField, TheCallerTypesInsideTheField) {
  IoRig rig;
  rig.s.ansiCapable = true;
  rig.caller.when(ESC + "[4D", "2125\r");
  rig.s.lineText = "Area code? ";
  rig.s.lineEnd = NoNewlineReset;
  printLine(rig.door);
  showInputField(rig.door, 3);
  inputLine(rig.door);
  EXPECT_EQ(rig.s.inputText, "212");

  novra_testing::VtScreen vt;
  vt.feed(rig.caller.sent());
  EXPECT_EQ(vt.rowTrimmed(1), "Area code? (212)");
  EXPECT_EQ(rig.screen.rowTrimmed(1), "Area code? (212)");
}

TEST(InputField, CarrierLostDrawsOnlyLocally) {
  IoRig rig;
  rig.s.ansiCapable = true;
  rig.caller.dropCarrier();
  EXPECT_EQ(rig.run([&] { showInputField(rig.door, 2); }), -1);
  EXPECT_EQ(rig.screen.rowTrimmed(1), "(  )");
  EXPECT_EQ(rig.caller.sent(), "");
}

}  // namespace
}  // namespace door
