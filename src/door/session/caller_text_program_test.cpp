// The real novradex on a socket line with text from outside that holds
// control bytes: a caller's name from the drop file, a text search the BBS
// hands over (PCBoard's PCBDOOR, the rest of the caller's command), and the
// caller's own bytes typed in a field and in a chat. The caller's terminal
// gets stand-ins or nothing for them and only the door's own escape
// sequences; NOVRADEX.LOG gets one plain line.
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/session/testing/built_door.h"
#include "door/session/testing/pcboard_texts.h"
#include "door/session/testing/socket_call.h"
#include "testing/escapes.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"
#include "testing/pty_pair.h"
#include "testing/sysop_terminal.h"

namespace {

// Every escape in `got` is one of the door's own sequences, and the bells
// are the door's own `bells`.
void expectOnlyTheDoorsEscapes(const std::string& got, long bells = 0) {
  EXPECT_EQ(novra_testing::foreignEscapes(got), std::vector<std::string>{});
  EXPECT_EQ(std::count(got.begin(), got.end(), '\a'), bells) << got;
}

using door::testing::SocketCall;

// The sysop's status line (on the terminal NOVRADEX_LOCAL names) shows the
// name and the location with their control bytes as pictures.
TEST(CallerTextProgram, ANameWithControlBytesIsOnePlainLineInTheLog) {
  door::testing::BuiltDoor door;
  door.dir.write("pcb/DOOR.SYS",
                 "COM1:\r\n2400\r\n\r\n1\r\n\r\nY\r\n\r\n\r\n\r\nJO\x1b]0;T\aHN\x1b[2J SMITH\r\nTown\x1b[H\r\n\r\n\r\n\r\n10\r\n"
                 "\r\n\r\n\r\n30\r\n");
  novra_testing::SysopTerminal terminal;
  ASSERT_TRUE(terminal.opened());
  novra_testing::LinePeer& sysop = terminal.peer;
  SocketCall call(door, terminal.env());
  ASSERT_TRUE(call.caller.waitFor("Command? ")) << call.caller.seen;
  ASSERT_TRUE(sysop.waitForScreen("]0;T")) << sysop.seen;
  EXPECT_TRUE(sysop.waitForScreen("HN\u2190[2J SMITH - Town\u2190[H")) << sysop.seen;
  EXPECT_EQ(sysop.seen.find("\x1b]0;T"), std::string::npos);
  ::close(call.caller.fd);  // the caller hangs up
  call.caller.fd = -1;
  EXPECT_EQ(novra_testing::finishChild(call.pid), 0);
  const std::string log = door.log();
  const std::string name = "JO?]0;T?HN?[2J SMITH";
  EXPECT_EQ(log.find(name + std::string(32 - name.size(), ' ') + " Dropped Carrier"), 0u) << log;
  EXPECT_EQ(log.find('\r'), log.size() - 2) << log;
  for (char c : log.substr(0, log.size() - 2)) EXPECT_GE(static_cast<unsigned char>(c), 32) << log;
}

// The shipped MENU names NOVRADEX.CNF's fast search; a value with control
// bytes shows as stand-ins, in plain and in colour.
class FastSearchInTheMenu : public ::testing::TestWithParam<bool> {};

TEST_P(FastSearchInTheMenu, ShowsItsControlBytesAsStandIns) {
  door::testing::BuiltDoor door;
  door::DoorConfig c = door.config();
  c.fastSearch = "\x1b]0";
  door.writeConfig(c);
  door.dir.write("pcb/DOOR.SYS", "COM1:\r\n2400\r\n\r\n1\r\n\r\nY\r\n\r\n\r\n\r\nJOHN SMITH\r\nTown\r\n\r\n\r\n\r\n10\r\n"
                                 "\r\n\r\n\r\n30\r\n" + std::string(GetParam() ? "GR" : "NG") + "\r\n");
  SocketCall call(door, {});
  novra_testing::LinePeer& caller = call.caller;
  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  EXPECT_NE(caller.seen.find("Fast search of .]0"), std::string::npos) << caller.seen;
  caller.answer("Q");
  EXPECT_EQ(novra_testing::finishChild(call.pid, &caller), 0);
  expectOnlyTheDoorsEscapes(caller.seen.substr(0, caller.seen.find("Command? ")));
  ::close(caller.fd);
}

INSTANTIATE_TEST_SUITE_P(CallerTextProgram, FastSearchInTheMenu, ::testing::Bool(),
                         [](const auto& p) { return std::string(p.param ? "Colour" : "Plain"); });

// NOVRADEX.CNF names a download directory with control bytes and no
// archive in it: D says so, the name with stand-ins.
TEST(CallerTextProgram, ADownloadDirectoryWithControlBytesIsShownNotObeyed) {
  door::testing::BuiltDoor door;
  door::DoorConfig c = door.config();
  c.downloadEnabled = 1;
  c.downloadDirectory = door.dir.path() + "/dl\x1b]0;T\a/";
  door.writeConfig(c);
  door.writeDoorSys("pcb");
  SocketCall call(door, {});
  novra_testing::LinePeer& caller = call.caller;
  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  const std::size_t at = caller.seen.size();
  caller.answer("D");
  EXPECT_TRUE(caller.waitFor("Download ZIP not found in " + door.dir.path() + "/dl.]0;T./", at)) << caller.seen.substr(at);
  ASSERT_TRUE(caller.waitFor("Command? ", at));
  caller.answer("Q");
  EXPECT_EQ(novra_testing::finishChild(call.pid, &caller), 0);
  expectOnlyTheDoorsEscapes(caller.seen.substr(at), 1);  // the error's own bell
  ::close(caller.fd);
}

// PCBoard 14.x: PCBOARD.SYS, PCBOARD.DAT and the users file it names.
void writePcBoardFiles(const door::testing::BuiltDoor& door) {
  door::DoorConfig c = door.config();
  c.bbsType = 1;
  door.writeConfig(c);
  door.dir.write("pcb/PCBOARD.SYS", door::testing::pcboardSysOfJohn());
  door.dir.write("pcb/USERS", std::string(400, ' '));
  door.dir.write("pcb/PCBOARD.DAT", door::testing::pcboardDatNaming(door.dir.path() + "/pcb/USERS"));
}

TEST(CallerTextProgram, AHandedOverTextSearchShowsItsControlBytesAsStandIns) {
  door::testing::BuiltDoor door;
  writePcBoardFiles(door);
  SocketCall call(door, {"PCBDOOR=T AB\x1b]0;X\aCD\x1b[2J"});
  novra_testing::LinePeer& caller = call.caller;
  const std::string shown = "AB.]0;X.CD.[2J";
  ASSERT_TRUE(caller.waitFor("You may search for " + shown + " in an area code")) << caller.seen;
  ASSERT_TRUE(caller.waitFor("(E) for entire list, (Enter)=none? ")) << caller.seen;
  caller.answer("E");
  EXPECT_TRUE(caller.waitFor("Searching for " + shown)) << caller.seen;
  EXPECT_TRUE(caller.waitFor("(No listings with " + shown + " found)")) << caller.seen;
  // One command handed over, one pass: the call ends after its pause.
  EXPECT_EQ(novra_testing::finishChild(call.pid, &caller), 0);
  expectOnlyTheDoorsEscapes(caller.seen);
  ::close(caller.fd);
}

// Control bytes, a C1 control sent as UTF-8 and as a byte, and escape
// sequences that name no key, typed after an "a".
const std::string kHostileKeys = "\x01\x07\x1b]0;T\x07\xc2\x9b\x9b\x1b[?1;2c\x1bPq\x1b\\b";

// A field takes printable keys only: the control bytes and the C1 bytes
// are dropped, a sequence that names no key is one key that types nothing,
// and ESC ], ESC P and ESC \ are the Esc key and then ], P and \, typed as
// the plain keys they are.
TEST(CallerTextProgram, AFieldEchoesNoControlByteTheCallerTypes) {
  door::testing::BuiltDoor door;
  door.writeDoorSys("pcb");
  SocketCall call(door, {});
  novra_testing::LinePeer& caller = call.caller;
  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  caller.answer("T");
  ASSERT_TRUE(caller.waitFor("(20 characters max), (Enter)=none? ")) << caller.seen;
  const std::size_t at = caller.seen.size();
  ASSERT_TRUE(caller.typeFirst("a"));
  caller.send(kHostileKeys + "\r");
  ASSERT_TRUE(caller.waitFor("You may search for A]0;TPQ\\B in an area code", at)) << caller.seen.substr(at);
  ASSERT_TRUE(caller.waitFor("(E) for entire list, (Enter)=none? ", at));
  const std::string echoed = caller.seen.substr(at);
  EXPECT_EQ(echoed.find("a]0;TPq\\b"), echoed.find('a')) << echoed;
  for (char c : echoed) EXPECT_LT(static_cast<unsigned char>(c), 128) << echoed;
  expectOnlyTheDoorsEscapes(echoed);
  caller.answer("");
  ASSERT_TRUE(caller.waitFor("Command? ", at + echoed.size()));
  caller.answer("Q");
  EXPECT_EQ(novra_testing::finishChild(call.pid, &caller), 0);
  ::close(caller.fd);
}

// In a chat the caller's letters come back to the caller; on a UTF-8 line
// what the caller types is read as UTF-8: a C1 control sent so has no
// CP437 letter and types nothing, a byte above 127 that is no character is
// dropped, so neither is ever a control on the way back.
TEST(CallerTextProgram, AChatEchoesNoControlByteTheCallerTypes) {
  door::testing::BuiltDoor door;
  door.writeDoorSys("pcb");
  novra_testing::SysopTerminal terminal;
  ASSERT_TRUE(terminal.opened());
  novra_testing::LinePeer& sysop = terminal.peer;
  SocketCall call(door, terminal.env({"NOVRADEX_CHARSET=utf8"}));
  novra_testing::LinePeer& caller = call.caller;
  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  ASSERT_TRUE(sysop.waitFor("ALT-H=Help")) << sysop.seen;
  const std::size_t at = caller.seen.size();
  sysop.send("\x1b[21~");  // F10
  ASSERT_TRUE(caller.waitFor("Hello, this is the Sysop. ", at)) << caller.seen.substr(at);
  const std::size_t chat = caller.seen.size();
  caller.send("a" + kHostileKeys + "!");
  EXPECT_TRUE(caller.waitFor("a]0;TPq\\b!", chat)) << caller.seen.substr(chat);
  const std::string echoed = caller.seen.substr(chat);
  EXPECT_EQ(echoed.find("\xc2\x9b"), std::string::npos) << echoed;
  expectOnlyTheDoorsEscapes(echoed);
  sysop.send("\x1b");  // Esc
  EXPECT_TRUE(caller.waitFor("Chat mode terminated", chat)) << caller.seen.substr(chat);
  ASSERT_TRUE(caller.waitFor("Command? ", caller.seen.find("Chat mode terminated", chat)));
  caller.answer("Q");
  EXPECT_EQ(novra_testing::finishChild(call.pid, &caller), 0);
  ::close(caller.fd);
}

}  // namespace
