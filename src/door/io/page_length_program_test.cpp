// The real novradex pages for the caller's screen. In tmux panes of 25, 50
// and 20 rows with the door on the pane's terminal (which answers the
// door's size probe), with Debian's telnet client calling a door on the
// socket (the client tells its window size, and again when the window
// changes), and with the rows set by hand (--rows, NOVRADEX_ROWS). What is
// checked is what the caller sees: how many listings a page shows before
// More?, all of them still on the screen.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/list/list_session_fixture.h"
#include "door/session/testing/built_door.h"
#include "testing/headless_program.h"
#include "testing/loopback_listener.h"
#include "testing/tmux_pane.h"

namespace {

using novra_testing::TmuxPane;

const std::string kPrompt = "(30 min. left) NOVRADEX Command?";
const std::string kMore = "(H)elp, More?";

struct PagingDoor : door::testing::BuiltDoor {
  PagingDoor() {
    writeDoorSys("pcb");
    dir.write("NOVRA123.LST", door::testing::listOf(300, "212", "NY"));
  }
};

std::string paneText(TmuxPane& pane) {
  std::string t;
  for (const std::string& row : pane.rows()) t += row + "\n";
  return t;
}

// The page on the screen: the listings in the rows right above the last
// More? (rows further down may still hold an earlier, longer page when the
// sysop set fewer rows than the screen has).
std::vector<std::string> pageShown(TmuxPane& pane) {
  const std::vector<std::string> rows = pane.rows();
  std::size_t more = rows.size();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].find(kMore) != std::string::npos) more = i;
  std::vector<std::string> out;
  for (std::size_t i = more; i > 0 && rows[i - 1].rfind("212-555-", 0) == 0; --i) out.insert(out.begin(), rows[i - 1]);
  return out;
}

// The screen's rows 1 to n hold the header, its line and then the
// listings up to the prompt's row, the last row kept free: a page of n - 2
// counted lines, three of them the header's.
int listingsAPage(int rows) { return std::clamp(rows - 2, 10, 200) - 3; }

// The shipped menu's 19 lines need a page of 19: on 20 rows it stops at
// More? too.
bool menuPages(int screenRows) { return screenRows < 21; }

// The menu that comes before each command prompt, then the prompt.
void toThePrompt(TmuxPane& pane, int screenRows) {
  if (menuPages(screenRows)) {
    ASSERT_TRUE(pane.waitFor("Type MENU to see this menu again.")) << paneText(pane);
    ASSERT_TRUE(pane.waitFor(kMore)) << paneText(pane);
    pane.press("Enter");
  }
  ASSERT_TRUE(pane.waitFor(kPrompt)) << paneText(pane);
}

// From the welcome pause to the first More? of the area search for 212.
void toTheFirstPage(TmuxPane& pane, int screenRows) {
  ASSERT_TRUE(pane.waitFor("Press (Enter) to continue")) << paneText(pane);
  pane.press("Enter");
  toThePrompt(pane, screenRows);
  pane.type("A 212");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor(kMore)) << paneText(pane);
}

// `count` listings on the screen, the page's first one `first` (1000 is
// the list's first board), and More? below them.
void expectPage(TmuxPane& pane, int count, int first) {
  const std::vector<std::string> shown = pageShown(pane);
  ASSERT_EQ(static_cast<int>(shown.size()), count) << paneText(pane);
  EXPECT_EQ(shown.front().substr(0, 12), "212-555-" + std::to_string(first)) << paneText(pane);
  EXPECT_EQ(shown.back().substr(0, 12), "212-555-" + std::to_string(first + count - 1)) << paneText(pane);
}

// The caller stops at More? and leaves.
void stopAndQuit(TmuxPane& pane, int screenRows) {
  pane.type("N");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("(Enter)=none?")) << paneText(pane);
  pane.press("Enter");
  toThePrompt(pane, screenRows);
  pane.type("Q");
  pane.press("Enter");
}

struct PaneCase {
  const char* name;
  int paneRows;
  std::vector<std::string> env;
  int screenRows;  // the rows the page is made for
};

const PaneCase kPaneCases[] = {
    {"TwentyFiveRows", 25, {}, 25},
    {"FiftyRows", 50, {}, 50},
    {"TwentyRows", 20, {}, 20},
    {"AutoAsSet", 50, {"NOVRADEX_ROWS=auto"}, 50},
    {"RowsByTheVariable", 50, {"NOVRADEX_ROWS=30"}, 30},
    {"RowsByTheOption", 50, {"--rows=40"}, 40},
    {"TheOptionWinsOverTheVariable", 50, {"NOVRADEX_ROWS=30", "--rows=44"}, 44},
    {"ABadVariableIsAuto", 50, {"NOVRADEX_ROWS=tall"}, 50},
};

class PagesOnAStdioTerminal : public ::testing::TestWithParam<PaneCase> {};

TEST_P(PagesOnAStdioTerminal, FillTheScreenBeforeMore) {
  if (!TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  const PaneCase& c = GetParam();
  PagingDoor door;
  // Options go after the door's words, variables before them.
  std::vector<std::string> vars, options;
  for (const std::string& e : c.env) (e.rfind("--", 0) == 0 ? options : vars).push_back(e);
  std::vector<std::string> argv = door.stdioArgs(vars);
  argv.insert(argv.end(), options.begin(), options.end());
  TmuxPane pane(80, c.paneRows, argv, door.dir.path());
  ASSERT_TRUE(pane.started());
  toTheFirstPage(pane, c.screenRows);
  const int perPage = listingsAPage(c.screenRows);
  expectPage(pane, perPage, 1000);
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("212-555-" + std::to_string(1000 + 2 * perPage - 1))) << paneText(pane);
  ASSERT_TRUE(pane.waitFor(kMore)) << paneText(pane);
  expectPage(pane, perPage, 1000 + perPage);
  stopAndQuit(pane, c.screenRows);
  EXPECT_TRUE(pane.waitFor("NOVRADEX 1.0")) << paneText(pane);
}

INSTANTIATE_TEST_SUITE_P(PageLengthProgram, PagesOnAStdioTerminal, ::testing::ValuesIn(kPaneCases),
                         [](const auto& p) { return std::string(p.param.name); });

bool telnetInstalled() { return ::access("/usr/bin/telnet", X_OK) == 0; }

// Debian's telnet client in a pane of `rows` rows calls; the door is
// started on the accepted socket with --telnet, as inetd or a socket unit
// starts it.
struct TelnetCall {
  PagingDoor door;
  novra_testing::Listener listener;
  std::unique_ptr<TmuxPane> pane;
  pid_t pid = -1;

  TelnetCall(int rows, const std::vector<std::string>& env = {}) {
    EXPECT_GT(listener.port, 0);
    pane = std::make_unique<TmuxPane>(80, rows, std::vector<std::string>{"telnet", "127.0.0.1", std::to_string(listener.port)},
                                      door.dir.path());
    EXPECT_TRUE(pane->started());
    const int call = listener.accept();
    EXPECT_GE(call, 0) << "the telnet client did not connect";
    novra_testing::ChildSetup setup;
    setup.line = call;
    setup.env = env;
    std::vector<std::string> argv = door.args();
    argv.push_back("--telnet");
    pid = novra_testing::startChild(argv, setup);
    ::close(call);
  }
  int finish() {
    EXPECT_TRUE(pane->waitFor("Connection closed by foreign host.")) << paneText(*pane);
    return novra_testing::finishChild(pid);
  }
};

class PagesForATelnetClient : public ::testing::TestWithParam<int> {};

TEST_P(PagesForATelnetClient, FillItsWindowBeforeMore) {
  if (!TmuxPane::available() || !telnetInstalled()) GTEST_SKIP() << "tmux or telnet not installed";
  TelnetCall call(GetParam());
  TmuxPane& pane = *call.pane;
  toTheFirstPage(pane, GetParam());
  expectPage(pane, listingsAPage(GetParam()), 1000);
  stopAndQuit(pane, GetParam());
  EXPECT_EQ(call.finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(PageLengthProgram, PagesForATelnetClient, ::testing::Values(25, 50, 20),
                         [](const auto& p) { return std::to_string(p.param) + "Rows"; });

// The caller makes the window smaller while a page is up: that page stays
// as it was, the next one fits the new window.
TEST(PageLengthProgram, ATelnetWindowMadeSmallerGetsShorterPagesFromTheNextOn) {
  if (!TmuxPane::available() || !telnetInstalled()) GTEST_SKIP() << "tmux or telnet not installed";
  TelnetCall call(50);
  TmuxPane& pane = *call.pane;
  toTheFirstPage(pane, 50);
  const int tall = listingsAPage(50);
  expectPage(pane, tall, 1000);
  ASSERT_TRUE(pane.resize(80, 30));
  pane.press("Enter");
  const int shorter = listingsAPage(30);
  ASSERT_TRUE(pane.waitFor("212-555-" + std::to_string(1000 + tall + shorter - 1))) << paneText(pane);
  ASSERT_TRUE(pane.waitFor(kMore)) << paneText(pane);
  expectPage(pane, shorter, 1000 + tall);
  // The new page comes with its header: nothing of the taller one is left.
  int headers = 0;
  for (const std::string& row : pane.rows()) {
    headers += row.rfind("PHONE        STATE  CITY", 0) == 0 ? 1 : 0;
    EXPECT_NE(row.find("212-555-" + std::to_string(1000 + tall - 1)), 0u) << paneText(pane);
  }
  EXPECT_EQ(headers, 1) << paneText(pane);
  stopAndQuit(pane, 30);
  EXPECT_EQ(call.finish(), 0);
}

// The sysop's rows win over the window size the client tells.
TEST(PageLengthProgram, RowsSetByHandWinOverTheTelnetWindowSize) {
  if (!TmuxPane::available() || !telnetInstalled()) GTEST_SKIP() << "tmux or telnet not installed";
  TelnetCall call(50, {"NOVRADEX_ROWS=25"});
  TmuxPane& pane = *call.pane;
  toTheFirstPage(pane, 25);
  expectPage(pane, listingsAPage(25), 1000);
  stopAndQuit(pane, 25);
  EXPECT_EQ(call.finish(), 0);
}

}  // namespace
