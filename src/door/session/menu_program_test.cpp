// Every menu command reaches the area that carries it out in the real
// novradex program: a caller on the door's stdio types each one and sees
// that area's own answer, so a command left unwired cannot pass.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/session/testing/built_door.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"

namespace {

// The menu prompt (the help text speaks of the "Command? prompt" too).
const char* const kPrompt = "NOVRADEX Command? ";

struct Command {
  const char* entry;  // typed at the prompt
  const char* shows;  // the area's answer
  const char* reply;  // typed at the question that follows (Enter alone, N at More?), or none
};

const Command kCommands[] = {
    {"A", "(H)elp, Enter Area Code,", ""},
    {"S", "(H)elp, Enter a 2 Letter State Code,", ""},
    {"T", "Text to search for (20 characters max),", ""},
    {"N", "You may search for ", ""},
    {"M", "Model of 9600+ modem to search for,", ""},
    {"B", "Brand of BBS Software to search for,", ""},
    {"F", "The (F)ast-search option has not been configured!", nullptr},
    {"A 212", " found", ""},
    {"I", "The preamble of the month", nullptr},
    {"E", "The symbols of the month", nullptr},
    {"R", "The news of the month", nullptr},
    {"W", "The text of the month", nullptr},
    {"H", "NOVRADEX Help  -  page 1 of 3", "N"},
    {"X", "Expert mode is now on", nullptr},
    // The graphics toggle speaks only to an expert.
    {"C", "Graphics mode is now on", nullptr},
    {"C", "Graphics mode is now off", nullptr},
    {"X", "Expert mode is now off", nullptr},
};

TEST(MenuProgram, EveryCommandReachesItsArea) {
  ::signal(SIGPIPE, SIG_IGN);  // a door that ended early must fail the test, not end it
  door::testing::BuiltDoor door;
  door.writeDoorSys("pcb");
  // The month's files beside the list, newer than it, so they are shown as
  // they are.
  door.dir.write("NOVRA.INF", "The preamble of the month\r\n");
  door.dir.write("NOVRA.SYM", "The symbols of the month\r\n");
  door.dir.write("NOVRA123.NWS", "The news of the month\r\n");
  door.dir.write("NOVRA123.TXT", "The text of the month\r\n");

  int toDoor[2], fromDoor[2];
  ASSERT_EQ(::pipe2(toDoor, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(fromDoor, O_CLOEXEC), 0);
  const pid_t pid = novra_testing::startHeadless({door.program(), "NOVRADEX.CNF", door.dir.path() + "/pcb"},
                                                 toDoor[0], fromDoor[1], -1, {"NOVRADEX_LINE=stdio"});
  ::close(toDoor[0]);
  ::close(fromDoor[1]);
  novra_testing::LinePeer caller;
  caller.fd = fromDoor[0];
  caller.writeFd = toDoor[1];

  ASSERT_TRUE(caller.waitFor(kPrompt)) << caller.seen;
  for (const Command& c : kCommands) {
    const std::size_t at = caller.seen.size();
    caller.answer(c.entry);
    EXPECT_TRUE(caller.waitFor(c.shows, at)) << c.entry << "\n" << caller.seen.substr(at);
    // An answer that comes before the question's input has started is
    // dropped with the rest of what came early: type it again.
    for (int i = 0; c.reply && i < 10; ++i) {
      caller.send(std::string(c.reply) + "\r");
      if (caller.waitFor(kPrompt, at, std::chrono::milliseconds(500))) break;
    }
    ASSERT_TRUE(caller.waitFor(kPrompt, at)) << c.entry << "\n" << caller.seen.substr(at);
  }
  caller.answer("Q");
  EXPECT_EQ(novra_testing::finishChild(pid), 0);
  ::close(fromDoor[0]);
  ::close(toDoor[1]);
}

}  // namespace
