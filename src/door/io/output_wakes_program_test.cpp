// The real novradex on a caller's line: a page of coloured listings leaves
// the door in few writes and every prompt arrives whole, with nothing held
// back while the door waits (on a packet line, where every write stays a
// packet of its own); a caller's Ctrl-K or N at More? stops the output where
// it always has, and a Ctrl-S holds it; a door waiting at its menu prompt sleeps instead of looking
// at the line every few milliseconds. Every wait is limited to 20 seconds.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "door/session/testing/built_door.h"
#include "door/session/testing/door_fixture.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"
#include "testing/process_wakes.h"

namespace {

std::string listText(int listings = 5) {
  std::string s = "The NOVRA list\r\nPHONE        STATE  CITY     SYSOP           T/S      |   NAME, FEATURES\r\n";
  for (int i = 0; i < listings; ++i) {
    const std::string n = std::to_string(1000 + i);
    s += "212-555-" + n + " NY     NEW YORK Sysop Number " + std::to_string(i % 10) + "  R     X  |  *Board " + n +
         "\r\n";
  }
  return s;
}

int countOf(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + needle.size())) ++n;
  return n;
}

// The packet (one write of the door) that holds seen[at].
std::string packetHolding(const novra_testing::LinePeer& peer, std::size_t at) {
  std::size_t from = 0;
  for (std::size_t end : peer.readEnds) {
    if (at < end) return peer.seen.substr(from, end - from);
    from = end;
  }
  return {};
}

// Whether the last `prompt` the caller got came in one write.
bool arrivedWhole(const novra_testing::LinePeer& peer, const std::string& prompt) {
  const std::size_t at = peer.seen.rfind(prompt);
  return at != std::string::npos && packetHolding(peer, at).find(prompt) != std::string::npos;
}

struct LineDoor : door::testing::BuiltDoor {
  novra_testing::LinePeer caller;
  pid_t pid = -1;

  explicit LineDoor(bool graphics, int listings = 5) {
    dir.write("NOVRA123.LST", listText(listings));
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
  // On a packet line, the area search up to its first More?: `mark` where
  // the search began in what the caller saw, `more` where the prompt ended.
  bool searchToFirstMore(std::size_t& mark, std::size_t& more) {
    const int line = caller.openPacketPair();
    if (line < 0) return false;
    start(line);
    if (!caller.waitFor("Command? ")) return false;
    mark = caller.seen.size();
    caller.answer("A 212");
    if (!caller.waitFor("More? ", mark)) return false;
    more = caller.seen.size();
    return true;
  }
  int quit() {
    caller.answer("Q");
    const int status = novra_testing::finishChild(pid, &caller);
    pid = -1;
    return status;
  }
};

TEST(OutputProgram, APageOfListingsLeavesTheDoorInFewWritesAndPromptsArriveWhole) {
  LineDoor d(true);
  const int line = d.caller.openPacketPair();
  ASSERT_GE(line, 0);
  d.start(line);
  ASSERT_TRUE(d.caller.waitFor("Command? "));
  EXPECT_TRUE(arrivedWhole(d.caller, "Command? "));
  std::size_t mark = d.caller.seen.size();
  d.caller.answer("A 212");
  ASSERT_TRUE(d.caller.waitFor("(Enter)=none? ", mark));
  // The five listings, each whole, from its first colour to its line end,
  // in one write; the prompt that waits for the caller ends the last one.
  int packets = 0;
  std::size_t from = 0;
  for (std::size_t end : d.caller.readEnds) {
    const std::string packet = d.caller.seen.substr(from, end - from);
    from = end;
    if (end <= mark || packet.find("212-555-") == std::string::npos) continue;
    ++packets;
    EXPECT_EQ(countOf(packet, "\x1b[1;36;40m212-555-100"), 5) << packet;
    EXPECT_EQ(countOf(packet, "\x1b[0;37;40m\r\n"), countOf(packet, "\r\n")) << packet;
  }
  EXPECT_EQ(packets, 1);
  EXPECT_TRUE(arrivedWhole(d.caller, "(Enter)=none? "));
  mark = d.caller.seen.size();
  d.caller.answer("");
  ASSERT_TRUE(d.caller.waitFor("Command? ", mark));
  EXPECT_TRUE(arrivedWhole(d.caller, "Command? "));
  EXPECT_EQ(d.quit(), 0);
}

struct StopCase {
  const char* name;
  std::string answer;  // at the first More?
  int listingsAfter;   // listings shown after it
};

class StopAtMore : public ::testing::TestWithParam<StopCase> {};

// N stops at once; NS goes on without pages, and a Ctrl-K typed with it
// stops that after the first line: the line the door finds the key after.
TEST_P(StopAtMore, TheOutputStopsWhereTheCallerStoppedIt) {
  const StopCase& c = GetParam();
  LineDoor d(false, 200);
  std::size_t mark = 0, more = 0;
  ASSERT_TRUE(d.searchToFirstMore(mark, more));
  EXPECT_TRUE(arrivedWhole(d.caller, "(H)elp, More? "));
  const int before = countOf(d.caller.seen.substr(mark), "212-555-");
  EXPECT_GT(before, 5);
  d.caller.send(c.answer);
  ASSERT_TRUE(d.caller.waitFor("(Enter)=none? ", more));
  const std::string after = d.caller.seen.substr(more);
  EXPECT_EQ(countOf(after, "212-555-"), c.listingsAfter) << after;
  EXPECT_EQ(after.find("More? "), std::string::npos) << after;
  mark = d.caller.seen.size();
  d.caller.answer("");
  ASSERT_TRUE(d.caller.waitFor("Command? ", mark));
  EXPECT_EQ(d.quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, StopAtMore,
                         ::testing::Values(StopCase{"N", "N\r", 0}, StopCase{"NonStopThenCtrlK", "NS\r\x0b", 1}),
                         [](const ::testing::TestParamInfo<StopCase>& i) { return std::string(i.param.name); });

// A Ctrl-S typed with NS holds the output after the first line until the
// next key; then the rest comes without pages.
TEST(PauseProgram, CtrlSInNonStopModeHoldsTheOutputUntilTheNextKey) {
  LineDoor d(false, 200);
  std::size_t mark = 0, more = 0;
  ASSERT_TRUE(d.searchToFirstMore(mark, more));
  const int before = countOf(d.caller.seen.substr(mark), "212-555-");
  d.caller.send("NS\r\x13");
  ASSERT_TRUE(d.caller.waitUntil([&] { return countOf(d.caller.seen.substr(more), "212-555-") >= 1; }));
  // Held: nothing more comes while the caller waits.
  d.caller.waitUntil([] { return false; }, std::chrono::seconds(1));
  EXPECT_EQ(countOf(d.caller.seen.substr(more), "212-555-"), 1);
  d.caller.send(" ");
  ASSERT_TRUE(d.caller.waitFor("(Enter)=none? ", more));
  const std::string after = d.caller.seen.substr(more);
  EXPECT_EQ(countOf(after, "212-555-"), 200 - before) << after;
  EXPECT_EQ(after.find("More? "), std::string::npos);
  mark = d.caller.seen.size();
  d.caller.answer("");
  ASSERT_TRUE(d.caller.waitFor("Command? ", mark));
  EXPECT_EQ(d.quit(), 0);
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
  const long before = novra_testing::voluntarySwitches(d.pid);
  ASSERT_GE(before, 0);
  d.caller.waitUntil([] { return false; }, std::chrono::seconds(3));
  const long after = novra_testing::voluntarySwitches(d.pid);
  EXPECT_LE(after - before, 15);
  // Still awake to the caller.
  EXPECT_EQ(d.quit(), 0);
}

}  // namespace
