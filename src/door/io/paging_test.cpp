#include "door/io/paging.h"

#include <gtest/gtest.h>

#include <string>

#include "door/io/io_test_rig.h"
#include "door/io/output_channel.h"

namespace door {
namespace {

using testing::IoRig;

const std::string kMore = "(60 min. left) (H)elp, More? ";

int count(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// Prints numbered lines with paging on until `lines` are out or the caller
// stops the display.
int printPaged(IoRig& rig, int lines) {
  rig.s.pagingOn = true;
  rig.s.pageLength = 23;
  rig.s.lineCount = 0;
  int printed = 0;
  while (printed < lines && !rig.s.displayAborted) {
    rig.s.lineText = "line " + std::to_string(++printed);
    printLine(rig.door);
  }
  return printed;
}

TEST(Paging, PromptAfterTheTwentyThirdCountedLine) {
  IoRig rig;
  rig.caller.when(kMore, "\r");
  // A line printed while dontCountLine is on does not count.
  rig.s.pagingOn = true;
  rig.s.dontCountLine = true;
  rig.s.lineText = "header";
  printLine(rig.door);
  rig.s.dontCountLine = false;
  rig.s.lineCount = 0;
  rig.s.pageLength = 23;
  for (int i = 1; i <= 22; ++i) {
    rig.s.lineText = "line " + std::to_string(i);
    printLine(rig.door);
  }
  EXPECT_EQ(count(rig.caller.sent(), "More?"), 0);
  rig.s.lineText = "line 23";
  printLine(rig.door);
  EXPECT_EQ(count(rig.caller.sent(), kMore), 1);
  EXPECT_NE(rig.caller.sent().find("line 23\r\n" + kMore), std::string::npos);
  EXPECT_TRUE(rig.s.pageContinued);
  EXPECT_EQ(rig.s.lineCount, 0);
}

struct AnswerCase {
  const char* name;
  std::string typed;
  bool aborted, continued, nonStop, pagingOn;
  int printed;  // of 30 lines
};

class MoreAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(MoreAnswers, DecideHowTheDisplayGoesOn) {
  const AnswerCase& c = GetParam();
  IoRig rig;
  rig.caller.when(kMore, c.typed);
  int printed = printPaged(rig, 30);
  EXPECT_EQ(printed, c.printed);
  EXPECT_EQ(rig.s.displayAborted, c.aborted);
  EXPECT_EQ(rig.s.pageContinued, c.continued);
  EXPECT_EQ(rig.s.nonStop, c.nonStop);
  EXPECT_EQ(rig.s.pagingOn, c.pagingOn);
  EXPECT_FALSE(rig.s.moreHelpShown);
}

INSTANTIATE_TEST_SUITE_P(Answers, MoreAnswers,
                         ::testing::Values(AnswerCase{"Enter", "\r", false, true, false, true, 30},
                                           AnswerCase{"Y", "y\r", false, true, false, true, 30},
                                           AnswerCase{"YAndMore", "yx\r", false, true, false, true, 30},
                                           AnswerCase{"N", "n\r", true, true, false, true, 23},
                                           AnswerCase{"NAndMore", "nx\r", true, true, false, true, 23},
                                           AnswerCase{"NS", "ns\r", false, false, true, false, 30},
                                           AnswerCase{"OtherFirstKeyIgnored", "xn\r", true, true, false, true, 23}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Paging, HelpShowsFourLinesAndThePromptAgain) {
  IoRig rig;
  rig.caller.when(kMore, "h\r").when(kMore, "\r");
  printPaged(rig, 24);
  const std::string& out = rig.caller.sent();
  EXPECT_EQ(count(out, kMore), 2);
  for (const char* help : {"    (Enter) continues on with display", "    (Y) yes, continue on with display",
                           "    (N) no, stop displaying this text", "    (NS) continue reading in non-stop mode"})
    EXPECT_NE(out.find(std::string(help) + "\r\n"), std::string::npos) << help;
  EXPECT_LT(out.find("(NS) continue"), out.rfind(kMore));
  EXPECT_TRUE(rig.s.moreHelpShown);
  EXPECT_TRUE(rig.s.pageContinued);
  EXPECT_FALSE(rig.s.displayAborted);
}

TEST(Paging, NonStopKeysBetweenLines) {
  struct Case {
    const char* name;
    std::string typed;
    bool aborted;
  } cases[] = {{"Ctrl-K stops", "\x0b", true}, {"Ctrl-X stops", "\x18", true}, {"other key swallowed", "q", false},
               {"cursor key swallowed whole", "\x1b[1;5A", false}};
  for (const auto& c : cases) {
    IoRig rig;
    rig.s.nonStop = true;
    rig.caller.typeAhead(c.typed);
    rig.s.lineText = "a line";
    printLine(rig.door);
    EXPECT_EQ(rig.s.displayAborted, c.aborted) << c.name;
    EXPECT_EQ(rig.s.nonStop, !c.aborted) << c.name;
    EXPECT_FALSE(rig.caller.bytesWaiting()) << c.name;
  }
}

TEST(Paging, WithoutNonStopNothingIsReadBetweenLines) {
  IoRig rig;
  rig.caller.typeAhead("\x0b");
  rig.s.lineText = "a line";
  printLine(rig.door);
  EXPECT_FALSE(rig.s.displayAborted);
  EXPECT_TRUE(rig.caller.bytesWaiting());
}

TEST(Paging, CtrlSPausesUntilAKeyThenAboutTwoSeconds) {
  IoRig rig;
  rig.s.nonStop = true;
  rig.s.shownMinutes = 60;  // the status line is up to date, so the pause leaves it alone
  rig.caller.typeAhead("\x13");
  rig.keys.push(0);  // the look between lines, which finds the caller's Ctrl-S
  rig.keys.push(0);  // one wait of the pause, until its next deadline
  rig.keys.push('z');  // the sysop ends the pause
  rig.s.lineText = "a line";
  printLine(rig.door);
  EXPECT_TRUE(rig.keys.empty());
  EXPECT_GE(rig.elapsedSeconds(), 1.9);
  EXPECT_LT(rig.elapsedSeconds(), 5.0);
  EXPECT_EQ(rig.screen.cell(24, 80).ch, ' ');
  EXPECT_EQ(rig.screen.cell(24, 80).attr, 112);
  EXPECT_TRUE(rig.s.nonStop);
  EXPECT_FALSE(rig.s.displayAborted);
}

TEST(Paging, ACallersEscOrCursorKeyEndsAPause) {
  for (const std::string key : {"\x1b", "\x1b[B", "\x7f"}) {
    IoRig rig;
    rig.s.nonStop = true;
    rig.s.shownMinutes = 60;
    rig.caller.typeAhead("\x13" + key);
    rig.s.lineText = "a line";
    printLine(rig.door);
    EXPECT_GE(rig.elapsedSeconds(), 1.9) << key.size();
    EXPECT_LT(rig.elapsedSeconds(), 5.0) << key.size();
    EXPECT_FALSE(rig.caller.bytesWaiting()) << key.size();
  }
}

TEST(Paging, APauseNobodyEndsLastsTwoMinutes) {
  IoRig rig;
  rig.s.nonStop = true;
  rig.caller.typeAhead("\x13");
  rig.s.lineText = "a line";
  printLine(rig.door);
  EXPECT_GE(rig.elapsedSeconds(), 120.0);
  EXPECT_LT(rig.elapsedSeconds(), 122.0);
}

TEST(Paging, CarrierLostDuringNonStopEndsTheProgramAsADroppedCall) {
  IoRig rig;
  rig.s.nonStop = true;
  rig.s.lineText = "first";
  printLine(rig.door);
  rig.caller.dropCarrier();
  EXPECT_EQ(rig.run([&] { betweenLines(rig.door); }), 0);
  EXPECT_FALSE(rig.s.nonStop);
  EXPECT_NE(rig.dir.read("NOVRADEX.LOG").find(" Dropped Carrier "), std::string::npos);
}

TEST(Paging, PressEnterAcceptsOnlyEnter) {
  IoRig rig;
  rig.s.pagingOn = true;
  rig.caller.when("Press (Enter) to continue", "abc\r");
  pressEnter(rig.door);
  EXPECT_EQ(rig.caller.sent(), "Press (Enter) to continue\r\n");
  EXPECT_EQ(rig.s.inputText, "");
  EXPECT_FALSE(rig.s.pagingOn);
  EXPECT_TRUE(rig.s.hotKeys.empty());
}

TEST(Paging, ExpertAndGraphicsToggles) {
  IoRig rig;
  rig.s.firstName = "Jane";
  toggleExpert(rig.door);
  EXPECT_TRUE(rig.s.expertMode);
  EXPECT_EQ(rig.caller.sent(), "\r\nExpert mode is now on Jane ...\r\n");
  rig.caller.clearSent();
  toggleGraphics(rig.door);  // reported in expert mode
  EXPECT_TRUE(rig.s.graphics);
  EXPECT_EQ(rig.s.colourReset, "\x1b[0m");
  EXPECT_NE(rig.caller.sent().find("\x1b[1;32;40mGraphics mode is now on, Jane ...\r\n"), std::string::npos);
  rig.caller.clearSent();
  rig.caller.when("Press (Enter) to continue", "\r");
  toggleExpert(rig.door);
  EXPECT_FALSE(rig.s.expertMode);
  EXPECT_NE(rig.caller.sent().find("Expert mode is now off Jane ..."), std::string::npos);
  EXPECT_NE(rig.caller.sent().find("Press (Enter) to continue"), std::string::npos);
  rig.caller.clearSent();
  toggleGraphics(rig.door);  // not reported outside expert mode
  EXPECT_FALSE(rig.s.graphics);
  EXPECT_EQ(rig.caller.sent(), "");
  EXPECT_TRUE(rig.s.colourReset.empty());
}

}  // namespace
}  // namespace door
