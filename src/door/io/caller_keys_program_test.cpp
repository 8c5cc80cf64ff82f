// The real novradex with callers on today's terminals, in tmux panes: a
// terminal on the door's standard input and output (as BBS packages run
// native doors), and Debian's telnet client calling a door that stands on
// the accepted socket itself (as inetd or a socket unit start it, with
// NOVRADEX_TELNET=1). Backspace sends DEL there and cursor keys send
// escape sequences; the telnet client is left to negotiate its modes. And
// a caller's Backspace in a chat with the sysop, and a telnet caller that
// floods the door with option requests. And the caller's Esc key: a lone
// ESC that the door takes as Esc once nothing follows it for a moment,
// which types nothing in a field, at More? or in a chat and leaves the next
// key alone.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "door/session/testing/built_door.h"
#include "door/session/testing/socket_call.h"
#include "platform/telnet_options.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"
#include "testing/loopback_listener.h"
#include "testing/pty_pair.h"
#include "testing/sysop_terminal.h"
#include "testing/tmux_pane.h"
#include "testing/vt_screen.h"

namespace {

using novra_testing::TmuxPane;

const std::string kPrompt = "(30 min. left) NOVRADEX Command?";
const std::string kAreaQuestion = "Enter Area Code, (Enter)=none?";

struct KeysDoor : door::testing::BuiltDoor {
  KeysDoor() { writeDoorSys("pcb"); }
};

std::string paneText(TmuxPane& pane) {
  std::string t;
  for (const std::string& row : pane.rows()) t += row + "\n";
  return t;
}

int rowsHolding(TmuxPane& pane, const std::string& text) {
  int n = 0;
  for (const std::string& row : pane.rows()) n += row.find(text) != std::string::npos ? 1 : 0;
  return n;
}

// From the welcome pause to the area code question; then the caller types
// "21X", corrects the X with Backspace, types "2" and Enter, with cursor
// and editing keys pressed on the way. The door searches area 212 and no
// part of a key's sequence ever shows in the answer.
void editTheAreaCode(TmuxPane& pane) {
  ASSERT_TRUE(pane.waitFor("Press (Enter) to continue")) << paneText(pane);
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor(kPrompt)) << paneText(pane);
  pane.type("A");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor(kAreaQuestion)) << paneText(pane);
  for (const char* k : {"Up", "F1"}) pane.press(k);
  pane.type("21X");
  pane.press("BSpace");
  pane.press("Left");
  pane.press("DC");  // Delete
  pane.type("2");
  pane.press("Enter");
  EXPECT_TRUE(pane.waitFor("(No listings found in 212)")) << paneText(pane);
  for (const std::string& row : pane.rows()) {
    EXPECT_EQ(row.find("[A"), std::string::npos) << row;
    EXPECT_EQ(row.find("Invalid"), std::string::npos) << row;
  }
  ASSERT_TRUE(pane.waitFor("(Enter)=none?"));
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor(kPrompt));
}

// Q at the prompt, typed again should it have come before the input was
// ready for it; true once `ended` shows.
bool quit(TmuxPane& pane, const std::string& ended) {
  for (int i = 0; i < 3; ++i) {
    pane.type("Q");
    pane.press("Enter");
    if (pane.waitFor(ended)) return true;
  }
  return false;
}

const std::string kTextQuestion = "Text to search for (20 characters max), (Enter)=none?";

// At the text question the caller types "a" and, once it shows in the
// field (so the input is reading), `keys`, which end the answer; the next
// question repeats the text as the door took it.
void answerTheTextQuestion(TmuxPane& pane, void (*keys)(TmuxPane&), const std::string& taken) {
  ASSERT_TRUE(pane.waitFor(kPrompt)) << paneText(pane);
  pane.type("T");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor(kTextQuestion)) << paneText(pane);
  pane.type("a");
  ASSERT_TRUE(pane.waitFor("none? (a ")) << paneText(pane);
  keys(pane);
  EXPECT_TRUE(pane.waitFor("You may search for " + taken + " in an area code")) << paneText(pane);
  ASSERT_TRUE(pane.waitFor("(E) for entire list, (Enter)=none?")) << paneText(pane);
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor(kPrompt)) << paneText(pane);
}

struct EscKeys {
  const char* name;
  void (*keys)(TmuxPane&);
};

// What the caller's Esc does in a field, by how it is pressed: alone it is
// a key the field ignores; with a printable key at once it is Alt and that
// key, which types nothing; before a control key at once it is Esc and
// that key.
const EscKeys kEscKeys[] = {
    {"BareEscThenAKey",
     [](TmuxPane& p) {
       p.press("Escape");
       std::this_thread::sleep_for(novra_testing::kBeyondTheEscWait);
       p.type("b");
       p.press("Enter");
     }},
    {"AltXTypesNothing",
     [](TmuxPane& p) {
       p.press("M-x");
       p.type("b");
       p.press("Enter");
     }},
    {"EscAndEnterAtOnceEndTheAnswer",
     [](TmuxPane& p) {
       p.type("b");
       p.press("M-Enter");
     }},
};

class EscOnAStdioTerminal : public ::testing::TestWithParam<EscKeys> {};

TEST_P(EscOnAStdioTerminal, TheFieldTakesTheKeysAround) {
  if (!TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  KeysDoor door;
  TmuxPane pane(80, 25, door.stdioArgs(), door.dir.path());
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor("Press (Enter) to continue")) << paneText(pane);
  pane.press("Enter");
  answerTheTextQuestion(pane, GetParam().keys, "AB");
  EXPECT_TRUE(quit(pane, "NOVRADEX 1.0")) << paneText(pane);
}

INSTANTIATE_TEST_SUITE_P(CallerKeysProgram, EscOnAStdioTerminal, ::testing::ValuesIn(kEscKeys),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CallerKeysProgram, BackspaceAndCursorKeysOfATerminalOnStdio) {
  if (!TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  KeysDoor door;
  TmuxPane pane(80, 25, door.stdioArgs(), door.dir.path());
  ASSERT_TRUE(pane.started());
  editTheAreaCode(pane);
  EXPECT_TRUE(quit(pane, "NOVRADEX 1.0")) << paneText(pane);  // the closing notice
}

// The sysop (on the terminal NOVRADEX_LOCAL names) starts a chat with F10;
// the caller's DEL erases a typo there as Backspace does, and a cursor key
// types nothing; the sysop's Esc ends the chat.
TEST(CallerKeysProgram, BackspaceAndCursorKeysOfTheCallerInAChat) {
  KeysDoor door;
  novra_testing::SysopTerminal terminal;
  ASSERT_TRUE(terminal.opened());
  novra_testing::LinePeer& sysop = terminal.peer;
  door::testing::SocketCall call(door, terminal.env());
  novra_testing::LinePeer& caller = call.caller;

  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  ASSERT_TRUE(sysop.waitFor("ALT-H=Help")) << sysop.seen;
  std::size_t at = caller.seen.size();
  sysop.send("\x1b[21~");  // F10
  ASSERT_TRUE(caller.waitFor("Hello, this is the Sysop. ", at)) << caller.seen.substr(at);
  at = caller.seen.size();
  caller.send("hx\x7fi\x1b[D\x1b[3~!");
  EXPECT_TRUE(caller.waitFor("hx\b \bi!", at)) << caller.seen.substr(at);
  // The caller's own Esc neither ends the chat nor takes the next key.
  ASSERT_TRUE(caller.pressEsc());
  caller.send("?");
  EXPECT_TRUE(caller.waitFor("hx\b \bi!?", at)) << caller.seen.substr(at);
  EXPECT_EQ(caller.seen.find("Chat mode terminated", at), std::string::npos) << caller.seen.substr(at);
  sysop.send("\x1b");  // Esc
  EXPECT_TRUE(caller.waitFor("Chat mode terminated", at)) << caller.seen.substr(at);
  EXPECT_EQ(caller.seen.find("[D", at), std::string::npos) << caller.seen.substr(at);

  // The chat broke into the menu prompt, which comes again.
  ASSERT_TRUE(caller.waitFor("Command? ", caller.seen.find("Chat mode terminated", at))) << caller.seen.substr(at);
  caller.answer("Q");
  EXPECT_EQ(novra_testing::finishChild(call.pid, &caller), 0);
}

// A list of `n` listings in area code 212.
std::string listOf212(int n) {
  std::string list = "The NOVRA list\r\nPHONE        STATE  CITY     SYSOP           T/S      |   NAME, FEATURES\r\n";
  for (int i = 0; i < n; ++i)
    list += "212-555-" + std::to_string(1000 + i) + " NY     NEW YORK Sysop           R     X     *Board " +
            std::to_string(i) + "\r\n";
  return list;
}

// The caller's Esc at the welcome pause: Enter after it goes on. At More?:
// "n", a lone ESC, then "s" is the answer NS, so the rest of the listings
// follow without another page.
TEST(CallerKeysProgram, ALoneEscAtThePauseAndAtMoreLeavesTheNextKey) {
  KeysDoor door;
  door.dir.write("NOVRA123.LST", listOf212(30));
  novra_testing::LinePeer caller;
  caller.answerPauses = false;
  novra_testing::ChildSetup setup;
  setup.line = caller.openSocketPair();
  ASSERT_GE(setup.line, 0);
  const pid_t pid = novra_testing::startChild(door.args(), setup);
  ::close(setup.line);

  ASSERT_TRUE(caller.waitFor("\x1b[6n")) << caller.seen;
  caller.send("\x1b[1;1R");  // an ANSI terminal
  ASSERT_TRUE(caller.waitFor("Press (Enter) to continue")) << caller.seen;
  ASSERT_TRUE(caller.pressEsc());
  caller.send("\r");
  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  caller.answer("A 212");
  ASSERT_TRUE(caller.waitFor("More? ")) << caller.seen;
  const std::size_t at = caller.seen.size();
  ASSERT_TRUE(caller.typeFirst("n"));
  ASSERT_TRUE(caller.pressEsc());
  caller.send("s\r");
  EXPECT_TRUE(caller.waitFor("(30 listings found in 212)", at)) << caller.seen.substr(at);
  EXPECT_NE(caller.seen.find("Board 29", at), std::string::npos);
  EXPECT_EQ(caller.seen.find("More? ", at), std::string::npos) << caller.seen.substr(at);
  ASSERT_TRUE(caller.waitFor("(Enter)=none? ", at));
  caller.answer("");
  ASSERT_TRUE(caller.waitFor("Command? ", at));
  caller.answer("Q");
  EXPECT_EQ(novra_testing::finishChild(pid, &caller), 0);
  ::close(caller.fd);
}

using novra_testing::Listener;

// What a BBS's telnet server says at connect, and the client's five
// acknowledgements; false when they did not all come within 20 seconds.
bool negotiateAsABbs(int call) {
  using namespace platform::telnet;
  std::string offers;
  for (std::uint8_t verb : {kWill, kDo})
    for (std::uint8_t option : {kBinary, kSuppressGoAhead})
      offers += {static_cast<char>(kIac), static_cast<char>(verb), static_cast<char>(option)};
  offers += {static_cast<char>(kIac), static_cast<char>(kWill), static_cast<char>(kEcho)};
  if (::send(call, offers.data(), offers.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(offers.size())) return false;
  std::size_t answered = 0;
  while (answered < offers.size()) {
    pollfd p{call, POLLIN, 0};
    char buffer[64];
    if (::poll(&p, 1, 20000) != 1) return false;
    const ssize_t n = ::recv(call, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    answered += static_cast<std::size_t>(n);
  }
  return true;
}

// Debian's telnet client calls; the door is started on the accepted socket,
// straight away or after a BBS has negotiated with the client.
struct DirectTelnetCall {
  KeysDoor door;
  Listener listener;
  std::unique_ptr<TmuxPane> pane;
  pid_t pid = -1;

  explicit DirectTelnetCall(bool bbsNegotiatedFirst = false) {
    EXPECT_GT(listener.port, 0);
    pane = std::make_unique<TmuxPane>(80, 25, std::vector<std::string>{"telnet", "127.0.0.1", std::to_string(listener.port)},
                                      door.dir.path());
    EXPECT_TRUE(pane->started());
    const int call = listener.accept();
    EXPECT_GE(call, 0) << "the telnet client did not connect";
    if (bbsNegotiatedFirst) {
      EXPECT_TRUE(negotiateAsABbs(call)) << "the client did not answer the offers";
    }
    novra_testing::ChildSetup setup;
    setup.line = call;
    setup.env = {"NOVRADEX_TELNET=1"};
    pid = novra_testing::startChild(door.args(), setup);
    ::close(call);
  }
  // The caller quits; the door's exit status.
  int quit() {
    EXPECT_TRUE(::quit(*pane, "Connection closed by foreign host.")) << paneText(*pane);
    return novra_testing::finishChild(pid);
  }
};

bool telnetInstalled() { return ::access("/usr/bin/telnet", X_OK) == 0; }

// Straight on the socket, the door's offers put the client in character
// mode; behind a BBS that negotiated the same already, they change nothing.
class TelnetCallerModes : public ::testing::TestWithParam<bool> {};

TEST_P(TelnetCallerModes, TypeInCharacterModeWithASingleEcho) {
  if (!TmuxPane::available() || !telnetInstalled()) GTEST_SKIP() << "tmux or telnet not installed";
  DirectTelnetCall call(GetParam());
  TmuxPane& pane = *call.pane;
  ASSERT_TRUE(pane.waitFor("Press (Enter) to continue")) << paneText(pane);
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor(kPrompt)) << paneText(pane);

  // Each key shows once: the door's echo, at the prompt (a client echoing
  // locally too would show the answer again on the next row).
  pane.type("x");
  ASSERT_TRUE(pane.waitFor(kPrompt + " x")) << paneText(pane);
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("Expert mode is now on John")) << paneText(pane);
  ASSERT_TRUE(pane.waitFor(kPrompt)) << paneText(pane);
  EXPECT_EQ(rowsHolding(pane, kPrompt + " x"), 1) << paneText(pane);
  for (const std::string& row : pane.rows()) EXPECT_NE(row, "x") << paneText(pane);

  // The client's own account of the modes it was put in.
  pane.press("C-]");
  ASSERT_TRUE(pane.waitFor("telnet>")) << paneText(pane);
  pane.type("status");
  pane.press("Enter");
  EXPECT_TRUE(pane.waitFor("Operating in single character mode")) << paneText(pane);
  EXPECT_TRUE(pane.waitFor("Remote character echo")) << paneText(pane);
  // One command, and the client is back in the call, at the door's prompt.

  EXPECT_EQ(call.quit(), 0);
  EXPECT_EQ(call.door.log().find("Dropped Carrier"), std::string::npos) << call.door.log();
}

INSTANTIATE_TEST_SUITE_P(TelnetServerProgram, TelnetCallerModes, ::testing::Bool(),
                         [](const auto& p) { return std::string(p.param ? "BehindABbsThatNegotiated" : "DirectOnTheSocket"); });

TEST(TelnetServerProgram, ADirectTelnetCallersBackspaceAndCursorKeysEdit) {
  if (!TmuxPane::available() || !telnetInstalled()) GTEST_SKIP() << "tmux or telnet not installed";
  DirectTelnetCall call;
  editTheAreaCode(*call.pane);
  EXPECT_EQ(call.quit(), 0);
}

TEST(TelnetServerProgram, ADirectTelnetCallersEscTypesNothingInAField) {
  if (!TmuxPane::available() || !telnetInstalled()) GTEST_SKIP() << "tmux or telnet not installed";
  DirectTelnetCall call;
  TmuxPane& pane = *call.pane;
  ASSERT_TRUE(pane.waitFor("Press (Enter) to continue")) << paneText(pane);
  pane.press("Enter");
  answerTheTextQuestion(pane, kEscKeys[0].keys, "AB");
  EXPECT_EQ(call.quit(), 0);
}

// A caller that keeps asking for options and changing its mind, faster
// than the door reads: the door keeps taking the stream, says a bounded
// number of words in answer, and then answers the command typed after it.
TEST(TelnetServerProgram, AFloodOfOptionRequestsGetsFewAnswersAndTheNextCommandIsServed) {
  KeysDoor door;
  novra_testing::LinePeer caller;
  const pid_t pid = novra_testing::startOnTelnetSocket(door.args(), caller);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  const std::size_t before = static_cast<std::size_t>(std::count(caller.seen.begin(), caller.seen.end(), '\xff'));

  using namespace platform::telnet;
  std::string requests;
  for (std::uint8_t r : {kDo, kDont, kWill, kWont, kDo})
    requests += {static_cast<char>(kIac), static_cast<char>(r), static_cast<char>(kEcho)};
  requests += {static_cast<char>(kIac), static_cast<char>(kDo), 6};  // TIMING-MARK, never agreed
  std::string chunk;
  while (chunk.size() < 60000) chunk += requests;
  std::size_t sent = 0;
  for (; sent < (std::size_t{4} << 20); sent += chunk.size())
    if (::send(caller.fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(chunk.size())) break;
  EXPECT_GE(sent, std::size_t{4} << 20) << "the door stopped taking the stream";

  const std::size_t at = caller.seen.size();
  caller.send("X\r");
  EXPECT_TRUE(caller.waitFor("Expert mode is now on John", at)) << caller.seen.substr(at);
  const auto iacs = static_cast<std::size_t>(std::count(caller.seen.begin(), caller.seen.end(), '\xff'));
  EXPECT_GT(iacs, before);  // some requests were answered
  EXPECT_LE(iacs - before, platform::TelnetOptions::kMaxAnswers);

  caller.answer("Q");
  EXPECT_EQ(novra_testing::finishChild(pid, &caller), 0);
  ::close(caller.fd);
}

}  // namespace
