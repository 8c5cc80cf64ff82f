// The real novradex on a socket line with text from outside that holds
// control bytes: a caller's name from the drop file, and a text search the
// BBS hands over (PCBoard's PCBDOOR, the rest of the caller's command). The
// caller's terminal gets stand-ins and only the door's own escape
// sequences; NOVRADEX.LOG gets one plain line.
#include <unistd.h>

#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "door/session/testing/built_door.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"

namespace {

// Every escape in `got` starts one of the door's own sequences: colours,
// screen clear, line erase, cursor moves and the ANSI probe.
void expectOnlyTheDoorsEscapes(const std::string& got) {
  static const std::regex own("^\x1b\\[[0-9;]*[mJKHDn]");
  for (std::size_t at = got.find('\x1b'); at != std::string::npos; at = got.find('\x1b', at + 1))
    EXPECT_TRUE(std::regex_search(got.substr(at, 16), own)) << got.substr(at, 16);
  EXPECT_EQ(got.find('\a'), std::string::npos);
}

struct SocketCall {
  novra_testing::LinePeer caller;
  pid_t pid = -1;
  SocketCall(const door::testing::BuiltDoor& door, const std::vector<std::string>& env) {
    novra_testing::ChildSetup setup;
    setup.line = caller.openSocketPair();
    EXPECT_GE(setup.line, 0);
    setup.env = env;
    pid = novra_testing::startChild(door.args(), setup);
    ::close(setup.line);
  }
};

TEST(CallerTextProgram, ANameWithControlBytesIsOnePlainLineInTheLog) {
  door::testing::BuiltDoor door;
  door.dir.write("pcb/DOOR.SYS",
                 "COM1:\r\n2400\r\n\r\n1\r\n\r\nY\r\n\r\n\r\n\r\nJO\x1b]0;T\aHN\x1b[2J SMITH\r\nTown\x1b[H\r\n\r\n\r\n\r\n10\r\n"
                 "\r\n\r\n\r\n30\r\n");
  SocketCall call(door, {});
  ASSERT_TRUE(call.caller.waitFor("Command? ")) << call.caller.seen;
  ::close(call.caller.fd);  // the caller hangs up
  call.caller.fd = -1;
  EXPECT_EQ(novra_testing::finishChild(call.pid), 0);
  const std::string log = door.log();
  const std::string name = "JO?]0;T?HN?[2J SMITH";
  EXPECT_EQ(log.find(name + std::string(32 - name.size(), ' ') + " Dropped Carrier"), 0u) << log;
  EXPECT_EQ(log.find('\r'), log.size() - 2) << log;
  for (char c : log.substr(0, log.size() - 2)) EXPECT_GE(static_cast<unsigned char>(c), 32) << log;
}

// PCBoard 14.x: PCBOARD.SYS, PCBOARD.DAT and the users file it names.
void writePcBoardFiles(const door::testing::BuiltDoor& door) {
  door::DoorConfig c = door.config();
  c.bbsType = 1;
  door.writeConfig(c);
  std::string sys(128, ' ');
  sys.replace(0, 2, "-1");
  sys.replace(18, 4, "2400");
  sys[23] = 1;
  sys[24] = 0;
  sys.replace(84, 5, "JOHN ");
  sys[109] = 30;
  sys[110] = 0;
  sys[111] = 1;
  sys[125] = '1';
  door.dir.write("pcb/PCBOARD.SYS", sys);
  door.dir.write("pcb/USERS", std::string(400, ' '));
  std::string dat;
  for (int i = 1; i <= 119; ++i) dat += (i == 29 ? door.dir.path() + "/pcb/USERS" : std::string()) + "\r\n";
  door.dir.write("pcb/PCBOARD.DAT", dat);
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

}  // namespace
