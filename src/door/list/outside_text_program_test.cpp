// The real novradex on a caller's line with a list whose listings, preamble
// and news file hold a clipboard write, a title change, a screen clear and
// other control bytes: the caller's terminal gets them as stand-ins, and
// every escape sequence the caller gets is one the door itself sends, also
// when a chat with the sysop puts the caller's screen back.
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/session/testing/built_door.h"
#include "door/session/testing/socket_call.h"
#include "door/session/testing/door_fixture.h"
#include "testing/escapes.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"
#include "testing/pty_pair.h"
#include "testing/sysop_terminal.h"
#include "testing/tmux_pane.h"
#include "testing/vt_screen.h"

namespace {

using namespace std::string_literals;

// A listing with `sysop` in columns 30-45 and `name` from column 59.
std::string listing(int n, std::string sysop, const std::string& name) {
  sysop.resize(16, ' ');
  return "212-555-" + std::to_string(1000 + n) + " NY     NEW YORK " + sysop + "R     X     *" + name + "\r\n";
}

const std::string kList = "The NOVRA list\r\nINFO\x1b[2JX\aY\r\n"
                          "PHONE        STATE  CITY     SYSOP           T/S      |   NAME, FEATURES\r\n" +
                          listing(0, "Sysop Zero", "CLIP\x1b]52;c;SGk=\aEND") +
                          listing(1, "Sy\x1b[2J\x1b[H", "CLR\x1b[2J\x1b[HEND") +
                          listing(2, "Sysop Two", "C0\x00\x01\x08\x0b\x0c\x0e\x1a\x7f\x1b]0;T\x1b\\END"s) +
                          listing(3, "Sysop Three", "LAST");

// Its last line chains to a name that is no screen of the door: the error
// names it.
const std::string kNews = "@X0ENEWS\x1b]52;c;SGk=\aHERE\r\nN2\x1b[2J\rCLEAR\r\n%X\x1b]0;T\a/Y\r\n";

// The stand-ins the caller gets for the hostile bytes above.
const char* const kShown[] = {
    "CLIP.]52;c;SGk=.END", "Sy.[2J.[H", "CLR.[2J.[HEND", "C0.........]0;T.\\END",
    "NEWS.]52;c;SGk=.HERE", "N2.[2J", "Error: X.]0;T./Y", "INFO.[2JX.Y", "Hello Jo.]0;T.Hn!",
};

struct Mode {
  const char* name;
  bool graphics;
  bool utf8;
};

class HostileListProgram : public ::testing::TestWithParam<Mode> {};

TEST_P(HostileListProgram, TheCallerGetsNoEscapeOrBellButTheDoorsOwn) {
  const Mode& m = GetParam();
  door::testing::BuiltDoor d;
  d.dir.write("NOVRA123.LST", kList);
  d.dir.write("NOVRA123.NWS", kNews);
  d.dir.write("pcb/DOOR.SYS", door::testing::doorSysText({{1, "COM1:"},
                                                          {2, "19200"},
                                                          {10, "JO\x1b]0;T\aHN SMITH"},
                                                          {11, "Town"},
                                                          {15, "10"},
                                                          {19, "30"},
                                                          {20, m.graphics ? "GR" : "NG"}}));
  novra_testing::LinePeer caller;
  const int line = caller.openSocketPair();
  ASSERT_GE(line, 0);
  novra_testing::ChildSetup setup;
  setup.line = line;
  if (m.utf8) setup.env.push_back("NOVRADEX_CHARSET=utf8");
  const pid_t pid = novra_testing::startChild(d.args(), setup);
  ::close(line);

  ASSERT_TRUE(caller.waitFor("Command? "));
  const std::size_t start = caller.seen.size();
  caller.answer("A 212");
  ASSERT_TRUE(caller.waitFor("(Enter)=none? ", start));
  // The listing's screen clear did not clear the caller's screen: the
  // header and the listings before it are still there.
  novra_testing::VtScreen screen;
  const std::string search = caller.seen.substr(start);
  if (m.utf8)
    screen.feed(search);
  else
    screen.feedCp437(search);
  const std::string shown = screen.screenText();
  EXPECT_NE(shown.find("PHONE        STATE"), std::string::npos) << shown;
  EXPECT_NE(shown.find("212-555-1000"), std::string::npos) << shown;
  EXPECT_NE(shown.find("212-555-1003"), std::string::npos) << shown;
  EXPECT_EQ(screen.bellCount(), 0);

  std::size_t mark = caller.seen.size();
  caller.answer("");
  ASSERT_TRUE(caller.waitFor("Command? ", mark));
  for (const char* command : {"R", "I"}) {
    mark = caller.seen.size();
    caller.answer(command);
    ASSERT_TRUE(caller.waitFor("Command? ", mark)) << command;
  }
  caller.answer("Q");
  EXPECT_EQ(novra_testing::finishChild(pid, &caller), 0);

  // From the start: the welcome screen greets the caller by a first name
  // with control bytes from the drop file.
  const std::string& got = caller.seen;
  for (const char* text : kShown) EXPECT_NE(got.find(text), std::string::npos) << text;
  EXPECT_EQ(novra_testing::foreignEscapes(got), std::vector<std::string>{});
  EXPECT_EQ(got.find('\a'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Modes, HostileListProgram,
                         ::testing::Values(Mode{"Plain", false, false}, Mode{"Colour", true, false},
                                           Mode{"ColourUtf8", true, true}),
                         [](const ::testing::TestParamInfo<Mode>& i) { return std::string(i.param.name); });

// The sysop chats (F10 on the terminal NOVRADEX_LOCAL names) while the
// hostile listings are on screen; the chat's end puts the caller's screen
// back from the sysop's copy of it, with the stand-ins again.
TEST(HostileListChat, TheRestoredScreenHoldsNoEscapeButTheDoorsOwn) {
  door::testing::BuiltDoor d;
  d.dir.write("NOVRA123.LST", kList);
  d.writeDoorSys("pcb");
  novra_testing::SysopTerminal terminal;
  ASSERT_TRUE(terminal.opened());
  novra_testing::LinePeer& sysop = terminal.peer;
  door::testing::SocketCall call(d, terminal.env());
  novra_testing::LinePeer& caller = call.caller;

  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  ASSERT_TRUE(sysop.waitFor("ALT-H=Help")) << sysop.seen;
  caller.answer("A 212");
  ASSERT_TRUE(caller.waitFor("212-555-1003")) << caller.seen;
  ASSERT_TRUE(caller.waitFor("Enter Area Code, (Enter)=none? ", caller.seen.find("212-555-1003")));
  const std::size_t at = caller.seen.size();
  sysop.send("\x1b[21~");  // F10
  ASSERT_TRUE(caller.waitFor("Hello, this is the Sysop. ", at)) << caller.seen.substr(at);
  sysop.send("\x1b");
  ASSERT_TRUE(caller.waitFor("Chat mode terminated", at)) << caller.seen.substr(at);
  const std::size_t ended = caller.seen.find("Chat mode terminated", at);
  ASSERT_TRUE(caller.waitFor("Enter Area Code, (Enter)=none? (", ended)) << caller.seen.substr(ended);
  const std::string restored = caller.seen.substr(ended);
  for (const char* text : {"212-555-1000", "CLR.[2J.[HEND", "CLIP.]52;c;SGk=.END"})
    EXPECT_NE(restored.find(text), std::string::npos) << text << "\n" << restored;
  EXPECT_EQ(novra_testing::foreignEscapes(restored), std::vector<std::string>{});
  EXPECT_EQ(restored.find('\a'), std::string::npos);

  caller.answer("");
  ASSERT_TRUE(caller.waitFor("Command? ", ended));
  caller.answer("Q");
  EXPECT_EQ(novra_testing::finishChild(call.pid, &caller), 0);
}

// A caller's real terminal: the door on its standard streams in a tmux
// pane. After the search the pane still shows the header and every
// listing, the hostile ones with their stand-ins.
TEST(HostileListTerminal, TheListingDoesNotClearTheCallersScreen) {
  if (!novra_testing::TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  door::testing::BuiltDoor d;
  d.dir.write("NOVRA123.LST", kList);
  d.writeDoorSys("pcb");
  novra_testing::TmuxPane pane(80, 25, d.stdioArgs({"NOVRADEX_CHARSET=utf8"}), d.dir.path());
  ASSERT_TRUE(pane.started());
  const auto text = [&] {
    std::string t;
    for (const std::string& row : pane.rows()) t += row + "\n";
    return t;
  };
  ASSERT_TRUE(pane.waitFor("Press (Enter) to continue")) << text();
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("Command?")) << text();
  pane.type("A 212");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("(Enter)=none?")) << text();
  const std::string shown = text();
  for (const char* row : {"PHONE        STATE", "212-555-1000", "CLR.[2J.[HEND", "212-555-1003"})
    EXPECT_NE(shown.find(row), std::string::npos) << row << "\n" << shown;
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("Command?")) << text();
  pane.type("Q");
  pane.press("Enter");
  EXPECT_TRUE(pane.waitFor("NOVRADEX 1.0")) << text();
}

}  // namespace
