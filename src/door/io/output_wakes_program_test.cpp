// The real novradex on a caller's line: a coloured listing leaves the door
// as one write (on a packet line, where every write stays a packet of its
// own), and a door waiting at its menu prompt sleeps instead of looking at
// the line every few milliseconds. Every wait is limited to 20 seconds.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "door/session/testing/built_door.h"
#include "door/session/testing/door_fixture.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"

namespace {

std::string listText() {
  std::string s = "The NOVRA list\r\nPHONE        STATE  CITY     SYSOP           T/S      |   NAME, FEATURES\r\n";
  for (int i = 0; i < 5; ++i)
    s += "212-555-100" + std::to_string(i) + " NY     NEW YORK Sysop Number " + std::to_string(i) +
         "  R     X  |  *Board " + std::to_string(i) + "\r\n";
  return s;
}

struct LineDoor : door::testing::BuiltDoor {
  novra_testing::LinePeer caller;
  pid_t pid = -1;

  explicit LineDoor(bool graphics) {
    dir.write("NOVRA123.LST", listText());
    dir.write("pcb/DOOR.SYS", door::testing::doorSysText({{1, "COM1:"},
                                                           {2, "19200"},
                                                           {10, "JOHN SMITH"},
                                                           {11, "Town"},
                                                           {15, "10"},
                                                           {19, "30"},
                                                           {20, graphics ? "GR" : "NG"}}));
  }
  ~LineDoor() {
    if (pid > 0) novra_testing::finishChild(pid, &caller);
    if (caller.fd >= 0) ::close(caller.fd);
  }
  void start(int line) {
    novra_testing::ChildSetup setup;
    setup.line = line;
    pid = novra_testing::startChild(args(), setup);
    ::close(line);
  }
  int quit() {
    caller.answer("Q");
    const int status = novra_testing::finishChild(pid, &caller);
    pid = -1;
    return status;
  }
};

TEST(OutputProgram, AColouredListingLeavesTheDoorInOneWrite) {
  LineDoor d(true);
  const int line = d.caller.openPacketPair();
  ASSERT_GE(line, 0);
  d.start(line);
  ASSERT_TRUE(d.caller.waitFor("Command? "));
  std::size_t mark = d.caller.seen.size();
  d.caller.answer("A 212");
  ASSERT_TRUE(d.caller.waitFor("(5 listings found in 212)", mark));
  // Each packet is one write of the door; a listing's packet holds the whole
  // line, from its first colour to the line end.
  int listings = 0;
  std::size_t from = 0;
  for (std::size_t end : d.caller.readEnds) {
    const std::string packet = d.caller.seen.substr(from, end - from);
    from = end;
    if (end <= mark || packet.find("212-555-") == std::string::npos) continue;
    ++listings;
    EXPECT_EQ(packet.rfind("\x1b[1;36;40m212-555-100", 0), 0u) << packet;
    EXPECT_NE(packet.find("\x1b[1;31;40m*\x1b[1;36;40mBoard"), std::string::npos) << packet;
    EXPECT_TRUE(packet.ends_with("\x1b[0;37;40m\r\n")) << packet;
  }
  EXPECT_EQ(listings, 5);
  ASSERT_TRUE(d.caller.waitFor("(Enter)=none? ", mark));
  mark = d.caller.seen.size();
  d.caller.answer("");
  ASSERT_TRUE(d.caller.waitFor("Command? ", mark));
  EXPECT_EQ(d.quit(), 0);
}

long voluntarySwitches(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
  return -1;
}

TEST(IdleProgram, TheDoorSleepsAtItsMenuPrompt) {
  LineDoor d(false);
  const int line = d.caller.openSocketPair();
  ASSERT_GE(line, 0);
  d.start(line);
  ASSERT_TRUE(d.caller.waitFor("Command? "));
  // Three quiet seconds at the prompt: a door that wakes to look every few
  // milliseconds switches out well over a hundred times; one that sleeps
  // until its next deadline (the minutes left, once a minute) hardly at all.
  d.caller.waitUntil([] { return false; }, std::chrono::milliseconds(300));
  const long before = voluntarySwitches(d.pid);
  ASSERT_GE(before, 0);
  d.caller.waitUntil([] { return false; }, std::chrono::seconds(3));
  const long after = voluntarySwitches(d.pid);
  EXPECT_LE(after - before, 15);
  // Still awake to the caller.
  EXPECT_EQ(d.quit(), 0);
}

}  // namespace
