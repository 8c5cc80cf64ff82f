// The real novradex with callers and a sysop on today's terminals, which
// differ from the ones the door's screens were drawn for: xterm, tmux and
// the Linux console leave the cursor where it was on ESC [2J; tmux and the
// hosts in front of a door send Esc pressed just before a key together
// with it; UTF-8 terminals send each accented letter as two bytes or more.
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "door/session/testing/built_door.h"
#include "door/session/testing/socket_call.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"
#include "testing/sysop_terminal.h"
#include "testing/tmux_pane.h"

namespace {

using door::testing::SocketCall;
using novra_testing::LinePeer;
using novra_testing::TmuxPane;

const std::string kPrompt = "(30 min. left) NOVRADEX Command?";
const std::string kTextQuestion = "Text to search for (20 characters max), (Enter)=none? ";
const std::string kMenuTitle = "  NOVRADEX  -  Search the NOVRA National BBS List";

// A caller's DOOR.SYS on COM1.
struct CallerDoor : door::testing::BuiltDoor {
  CallerDoor() { writeDoorSys("pcb"); }
};

// The menu's screen after the welcome pause, in a terminal that does not
// home the cursor on ESC [2J: its title on row 1 from column 1, the prompt
// below it, nothing of the welcome screen left.
TEST(TodaysTerminalsProgram, EveryScreenStartsAtTheTopLeftOfATmuxPane) {
  if (!TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  CallerDoor door;
  TmuxPane pane(80, 25, door.stdioArgs(), door.dir.path());
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor("Press (Enter) to continue")) << pane.text();
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor(kPrompt)) << pane.text();
  EXPECT_EQ(pane.row(1).rfind(kMenuTitle, 0), 0u) << pane.text();
  // Help's pages clear the screen the same way.
  pane.type("H");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("More?")) << pane.text();
  EXPECT_EQ(pane.row(1), "") << pane.text();  // the page's first line is its clear alone
  EXPECT_EQ(pane.row(2).find("NOVRADEX Help  -  page 1 of 3"), 2u) << pane.text();
  pane.type("N");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor(kPrompt)) << pane.text();
  pane.type("Q");
  pane.press("Enter");
  EXPECT_TRUE(pane.waitFor("NOVRADEX 1.0")) << pane.text();
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The bytes a caller receives: every clear is ESC [2J and ESC [H, the
// cursor's home, at once after it (after the colour reset in colour).
TEST(TodaysTerminalsProgram, EveryClearHomesTheCursor) {
  CallerDoor door;
  SocketCall call(door, {});
  LinePeer& caller = call.caller;
  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  // Colour on (an expert's toggle), then the menu again.
  for (const char* command : {"X", "C", "MENU"}) {
    const std::size_t at = caller.seen.size();
    caller.answer(command);
    ASSERT_TRUE(caller.waitFor("Command? ", at)) << caller.seen.substr(at);
  }
  caller.answer("Q");
  EXPECT_EQ(novra_testing::finishChild(call.pid, &caller), 0);
  EXPECT_GE(count(caller.seen, "\x1b[2J"), 3u) << caller.seen;  // the welcome screen and the menu twice
  EXPECT_EQ(count(caller.seen, "\x1b[2J\x1b[H"), count(caller.seen, "\x1b[2J")) << caller.seen;
  EXPECT_EQ(count(caller.seen, "\x1b[0m\x1b[2J\x1b[H"), 1u) << caller.seen;
}

// At the text question the caller types a, then Esc and x `delayMs`
// apart, then two cursor keys (each a whole sequence, so nothing), then
// Enter: the answer is AX, whatever the delay. The door waits about 0.44 s
// after an ESC for the rest of a sequence.
class EscThenAKeyFromACaller : public ::testing::TestWithParam<int> {};

TEST_P(EscThenAKeyFromACaller, IsEscAndThenThatKey) {
  CallerDoor door;
  SocketCall call(door, {});
  LinePeer& caller = call.caller;
  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  caller.answer("T");
  ASSERT_TRUE(caller.waitFor(kTextQuestion)) << caller.seen;
  const std::size_t at = caller.seen.size();
  ASSERT_TRUE(caller.typeFirst("a"));
  caller.send("\x1b");
  std::this_thread::sleep_for(std::chrono::milliseconds(GetParam()));
  caller.send("x");
  caller.send("\x1b[D\x1bOA\r");
  EXPECT_TRUE(caller.waitFor("You may search for AX in an area code", at)) << caller.seen.substr(at);
  ASSERT_TRUE(caller.waitFor("(E) for entire list, (Enter)=none? ", at));
  caller.answer("");
  ASSERT_TRUE(caller.waitFor("Command? ", at));
  caller.answer("Q");
  EXPECT_EQ(novra_testing::finishChild(call.pid, &caller), 0);
}

INSTANTIATE_TEST_SUITE_P(Delays, EscThenAKeyFromACaller, ::testing::Values(0, 50, 200, 350),
                         [](const auto& p) { return "After" + std::to_string(p.param) + "ms"; });

// The sysop's terminal sends Esc and the key pressed at once after it
// together (as tmux does within its escape time, and as Alt and that
// key): in a chat that is Esc, which ends the chat, and then the key,
// which the menu prompt takes as typed, h too (elsewhere Alt-H, the key
// reminder).
TEST(TodaysTerminalsProgram, TheSysopsEscWithAKeyAtOnceEndsTheChatAndKeepsTheKey) {
  CallerDoor door;
  novra_testing::SysopTerminal terminal;
  ASSERT_TRUE(terminal.opened());
  LinePeer& sysop = terminal.peer;
  SocketCall call(door, terminal.env());
  LinePeer& caller = call.caller;
  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  ASSERT_TRUE(sysop.waitFor("ALT-H=Help")) << sysop.seen;
  const std::size_t at = caller.seen.size();
  sysop.send("\x1b[21~");  // F10
  ASSERT_TRUE(caller.waitFor("Hello, this is the Sysop. ", at)) << caller.seen.substr(at);
  sysop.send("\x1bh");
  ASSERT_TRUE(caller.waitFor("Chat mode terminated", at)) << caller.seen.substr(at);
  const std::size_t ended = caller.seen.find("Chat mode terminated", at);
  ASSERT_TRUE(caller.waitFor("Command? ", ended)) << caller.seen.substr(ended);
  const std::size_t prompt = caller.seen.find("Command? ", ended);
  ASSERT_TRUE(caller.waitFor("h", prompt)) << caller.seen.substr(prompt);
  caller.send("\r");
  EXPECT_TRUE(caller.waitFor("NOVRADEX Help  -  page 1 of 3", prompt)) << caller.seen.substr(prompt);
  ASSERT_TRUE(caller.waitFor("More? ", prompt));
  caller.answer("N");
  ASSERT_TRUE(caller.waitFor("Command? ", caller.seen.find("More? ", prompt)));
  caller.answer("Q");
  EXPECT_EQ(novra_testing::finishChild(call.pid, &caller), 0);
}

// A UTF-8 caller on a terminal (a tmux pane, the door on its standard
// streams with --charset=utf8) types accented letters in a chat: both
// screens show them as typed, one letter each; a character the PC's
// character set lacks types nothing.
TEST(TodaysTerminalsProgram, AUtf8CallersLettersInAChatShowOnBothScreens) {
  if (!TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  CallerDoor door;
  novra_testing::SysopTerminal terminal;
  ASSERT_TRUE(terminal.opened());
  LinePeer& sysop = terminal.peer;
  std::vector<std::string> argv = door.stdioArgs(terminal.env());
  argv.push_back("--charset=utf8");
  TmuxPane pane(80, 25, argv, door.dir.path());
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor("Press (Enter) to continue")) << pane.text();
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor(kPrompt)) << pane.text();
  ASSERT_TRUE(sysop.waitFor("ALT-H=Help")) << sysop.seen;
  sysop.send("\x1b[21~");  // F10
  ASSERT_TRUE(pane.waitFor("Hello, this is the Sysop.")) << pane.text();
  pane.type("caf\u00e9 \u20ac\u00fcber!");
  EXPECT_TRUE(pane.waitFor("Hello, this is the Sysop. caf\u00e9 \u00fcber!")) << pane.text();
  EXPECT_TRUE(sysop.waitForScreen("Hello, this is the Sysop. caf\u00e9 \u00fcber!")) << sysop.seen;
  sysop.send("\x1b");  // Esc: the chat ends and the menu comes again
  ASSERT_TRUE(pane.waitUntilGone("Hello, this is the Sysop.")) << pane.text();
  ASSERT_TRUE(pane.waitFor(kPrompt)) << pane.text();
  pane.type("Q");
  pane.press("Enter");
  EXPECT_TRUE(pane.waitFor("NOVRADEX 1.0")) << pane.text();
}

}  // namespace
