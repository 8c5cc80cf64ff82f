// `make demo`'s session, as a sysop sees it: the demo script on a real
// terminal, a search, Q, and the terminal given back as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "testing/tmux_pane.h"

namespace {

std::string fromEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

TEST(Demo, RunsALocalSessionAndEndsCleanly) {
  if (!novra_testing::TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  const std::string source = NOVRA_TEST_SOURCE_DIR;
  const std::string bin = fromEnv("NOVRA_BIN_DIR");
  ASSERT_FALSE(source.empty());
  ASSERT_FALSE(bin.empty());
  novra_testing::TempDir dir;
  const std::string build = bin.substr(0, bin.rfind('/'));
  // The script is run as `make demo` runs it, with its run directory here.
  novra_testing::TmuxPane pane(
      80, 25, {"env", "DEMO_RUN=" + dir.path() + "/run", "sh", source + "/scripts/demo.sh", build}, dir.path());
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor("Press (Enter) to continue")) << pane.row(1);  // the welcome screen
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("Command?")) << pane.row(1);
  pane.type("A 212");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("212-")) << pane.row(1);
  // N at the first More? stops the listings; Enter alone at the question
  // for another area code; then quit.
  ASSERT_TRUE(pane.waitFor("More?")) << pane.row(1);
  pane.type("N");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("(Enter)=none?")) << pane.text();
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("Command?")) << pane.row(1);
  pane.type("Q");
  pane.press("Enter");
  // Back on the shell's screen: the door's alternate screen, with its
  // prompt and status line, is gone.
  EXPECT_TRUE(pane.waitUntilGone("Command?"));
  for (const std::string& row : pane.rows()) EXPECT_EQ(row.find("ALT-H=Help"), std::string::npos) << row;
}

}  // namespace

namespace {

// A door started before the month's list is in place: the sysop's own
// screen keeps the reason once the door's screen is gone.
struct NoListCase {
  const char* name;
  bool downloads;  // a download directory is configured (and empty)
};

class StartWithoutAList : public ::testing::TestWithParam<NoListCase> {};

TEST_P(StartWithoutAList, LeavesTheReasonOnTheScreen) {
  if (!novra_testing::TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  const std::string bin = fromEnv("NOVRA_BIN_DIR");
  ASSERT_FALSE(bin.empty());
  novra_testing::TempDir dir;
  const std::string download = GetParam().downloads ? dir.path() + "/dl/" : "NONE";
  std::string cnf = "3\r\nSystem Name\r\n3\r\n2\r\n" + dir.path() + "/list/\r\n1\r\n0\r\n" + download +
                    "\r\n1\r\n\r\nDOOR.SYS\r\n0\r\n\r\n";
  for (int port = 3; port <= 8; ++port) cnf += "0000\r\n0\r\n";
  cnf += "\r\n0\r\n";
  dir.write("NOVRADEX.CNF", cnf);
  dir.write("list/.keep", "");
  dir.write("dl/.keep", "");
  dir.write("pcb/DOOR.SYS", "COM0:\r\n2400\r\n\r\n1\r\n\r\nY\r\n\r\n\r\n\r\nJOHN SMITH\r\nTown\r\n\r\n\r\n\r\n10\r\n\r\n\r\n\r\n30\r\n");
  // The shell prints a mark once the door has ended and left its screen.
  novra_testing::TmuxPane pane(80, 25,
                               {"sh", "-c", "\"$0\" \"$@\"; echo DOOR-ENDED", bin + "/novradex",
                                dir.file("NOVRADEX.CNF"), dir.file("pcb")},
                               dir.path());
  ASSERT_TRUE(pane.started());
  // With downloads on, the welcome screen comes first.
  if (GetParam().downloads) {
    ASSERT_TRUE(pane.waitFor("Press (Enter) to continue")) << pane.row(1);
    pane.press("Enter");
  }
  ASSERT_TRUE(pane.waitFor("DOOR-ENDED")) << pane.row(1);
  const std::vector<std::string> expected =
      GetParam().downloads ? std::vector<std::string>{"No NOVRA list was found in " + dir.path() + "/list/",
                                                      "No download ZIP was found in " + download}
                           : std::vector<std::string>{"NOVRA list not found in " + dir.path() + "/list/"};
  const std::vector<std::string> rows = pane.rows();
  for (const std::string& line : expected)
    EXPECT_NE(std::find(rows.begin(), rows.end(), line), rows.end()) << line << "\n" << pane.row(1);
}

INSTANTIATE_TEST_SUITE_P(Configurations, StartWithoutAList,
                         ::testing::Values(NoListCase{"DownloadsOff", false}, NoListCase{"NoArchiveEither", true}),
                         [](const ::testing::TestParamInfo<NoListCase>& p) { return std::string(p.param.name); });

}  // namespace
