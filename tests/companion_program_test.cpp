// The built loknovr and novr-xlt started the ways a caller or a sysop starts
// them: without a terminal, with a bad command line, a list that is not
// there, 25-line mode on a tall terminal, and a converter run that quits or
// finds only some of its screens. What each leaves on the terminal is read
// once the program has ended (the shell behind it prints a mark).
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "searcher/fixed_texts.h"
#include "testing/built_programs.h"
#include "testing/headless_program.h"
#include "testing/temp_dir.h"
#include "testing/tmux_pane.h"

namespace {

std::string program(const std::string& name) { return novra_testing::builtProgram(name); }

// The program, then the shell's mark once it has gone.
std::vector<std::string> thenMark(const std::string& name, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"sh", "-c", "\"$0\" \"$@\"; echo PROGRAM-ENDED $?", program(name)};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

bool shows(novra_testing::TmuxPane& pane, const std::string& text) {
  for (const std::string& row : pane.rows())
    if (row.find(text) != std::string::npos) return true;
  return false;
}

std::string paneText(novra_testing::TmuxPane& pane) {
  std::string text;
  for (const std::string& row : pane.rows()) text += row + "\n";
  return text;
}

// ---- No terminal at all: standard input /dev/null, output into pipes

struct Headless {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  const char* says;  // on standard error
};

void PrintTo(const Headless& c, std::ostream* os) { *os << c.name; }

class CompanionWithoutATerminal : public ::testing::TestWithParam<Headless> {};

TEST_P(CompanionWithoutATerminal, SaysSoOnStandardErrorAndTouchesNothing) {
  const Headless& c = GetParam();
  novra_testing::TempDir dir;
  dir.write("NOVRA1.LST", "Preamble\r\n");
  dir.write("MENU", "@X1FMenu\r\n");
  std::vector<std::string> words = {program(c.program)};
  words.insert(words.end(), c.args.begin(), c.args.end());
  novra_testing::ChildSetup setup;  // a session of its own: no controlling terminal either
  setup.workDir = dir.path();
  const novra_testing::HeadlessRun run = novra_testing::runHeadless(words, setup);
  const std::string &stdoutText = run.out, &stderrText = run.err;
  ASSERT_EQ(run.status, 1);  // exited, with 1
  EXPECT_EQ(stderrText, c.says);
  EXPECT_EQ(stdoutText, "");
  EXPECT_EQ(dir.read("MENU"), "@X1FMenu\r\n");
  EXPECT_FALSE(dir.exists("MENU.PCB"));
}

INSTANTIATE_TEST_SUITE_P(Programs, CompanionWithoutATerminal,
                         ::testing::Values(Headless{"Loknovr", "loknovr", {"novra1.lst"}, "LOKNOVR needs a terminal\n"},
                                           Headless{"NovrXlt", "novr-xlt", {}, "NOVR-XLT must be run on a terminal.\n"}),
                         [](const ::testing::TestParamInfo<Headless>& p) { return std::string(p.param.name); });

// ---- LOKNOVR's command lines that end at once

struct ClosingCase {
  const char* name;
  std::vector<std::string> args;
  std::string closing;  // row 1 once the program has ended
};

void PrintTo(const ClosingCase& c, std::ostream* os) { *os << c.name; }

class LoknovrCommandLine : public ::testing::TestWithParam<ClosingCase> {};

TEST_P(LoknovrCommandLine, LeavesItsMessageOnTheTerminal) {
  if (!novra_testing::TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  novra_testing::TempDir dir;
  novra_testing::TmuxPane pane(80, 25, thenMark("loknovr", GetParam().args), dir.path());
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor("PROGRAM-ENDED")) << paneText(pane);
  EXPECT_TRUE(shows(pane, GetParam().closing)) << paneText(pane);
  EXPECT_FALSE(shows(pane, "compliments of:")) << paneText(pane);  // the search screen is gone
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoknovrCommandLine,
    ::testing::Values(ClosingCase{"NoFileName", {}, "Usage: LOKNOVR FILENAME.EXT [/NO43]"},
                      ClosingCase{"OnlyTheSwitch", {"/NO43"}, "Error: /NO43"},
                      ClosingCase{"MissingList", {"nosuch.lst", "/no43"}, "Error: NOSUCH.LST"}),
    [](const ::testing::TestParamInfo<ClosingCase>& p) { return std::string(p.param.name); });

// ---- LOKNOVR's 25-line mode on a tall terminal

TEST(LoknovrNo43, KeepsTwentyFiveRowsOnATallTerminalAndFinishes) {
  if (!novra_testing::TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  novra_testing::TempDir dir;
  dir.write("NOVRA1.LST", "Preamble\r\nPHONE        STATE  CITY\r\n212-555-0001 NY     City Sysop P HST Board\r\n");
  novra_testing::TmuxPane pane(80, 50, thenMark("loknovr", {"novra1.lst", "/no43"}), dir.path());
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor("compliments of:")) << paneText(pane);
  const std::string title = searcher::storedTexts().title.substr(0, 20);
  EXPECT_EQ(pane.row(25).substr(0, 20), title) << paneText(pane);
  EXPECT_EQ(pane.row(43).find(title), std::string::npos);
  pane.press("Enter");  // no area code: the end
  ASSERT_TRUE(pane.waitFor("PROGRAM-ENDED 0")) << paneText(pane);
  EXPECT_EQ(pane.row(1), "LOKNOVR Finished...");
}

// ---- NOVR-XLT quits, or finds only some of its screens

TEST(NovrXltProgram, AWrongChoiceAsksAgainAndEnterQuitsWithTheScreensUntouched) {
  if (!novra_testing::TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  novra_testing::TempDir dir;
  dir.write("MENU", "@X1FMenu\r\n");
  novra_testing::TmuxPane pane(80, 25, thenMark("novr-xlt", {}), dir.path());
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor("Enter the file type (1,2) or (Enter) to quit?")) << paneText(pane);
  pane.type("3");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitUntilGone("Enter the file type (1,2) or (Enter) to quit? 3")) << paneText(pane);
  ASSERT_TRUE(pane.waitFor("Enter the file type (1,2) or (Enter) to quit?")) << paneText(pane);
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("PROGRAM-ENDED 0")) << paneText(pane);
  EXPECT_FALSE(shows(pane, "Enter the file type")) << paneText(pane);  // the screen is left clear
  EXPECT_FALSE(shows(pane, "Enter your selection"));
  EXPECT_EQ(dir.read("MENU"), "@X1FMenu\r\n");
  EXPECT_FALSE(dir.exists("MENU.PCB"));
}

TEST(NovrXltProgram, ScreensThatAreMissingArePassedOverSilently) {
  if (!novra_testing::TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  novra_testing::TempDir dir;
  dir.write("MENU", "@X1F Menu\r\n");
  dir.write("BRAND", "@X0E Brand\r\n");
  novra_testing::TmuxPane pane(80, 25, thenMark("novr-xlt", {}), dir.path());
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor("Enter the file type (1,2) or (Enter) to quit?")) << paneText(pane);
  pane.type("2");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("Enter your selection (S,D)?")) << paneText(pane);
  pane.type("s");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("PROGRAM-ENDED 0")) << paneText(pane);
  EXPECT_EQ(dir.read("MENU"), " Menu\r\n");
  EXPECT_EQ(dir.read("MENUG"), "\x1b[40m\x1b[2J\x1b[H\x1b[0;1;33;40mMenu\r\n");
  EXPECT_EQ(dir.read("MENU.PCB"), "@X1F Menu\r\n");
  EXPECT_EQ(dir.read("BRAND"), " Brand\r\n");
  EXPECT_EQ(dir.read("BRAND.PCB"), "@X0E Brand\r\n");
  for (const char* name : {"HELLO", "HELP", "AREA", "STATE"}) {
    EXPECT_FALSE(dir.exists(name)) << name;
    EXPECT_FALSE(dir.exists(std::string(name) + ".PCB")) << name;
    EXPECT_FALSE(dir.exists(std::string(name) + "G")) << name;
  }
}

}  // namespace
