// The real novradex at the ends a clock makes, where nobody answers: a
// caller whose line no longer takes data is still ended by the time limit
// and the idle time-out, unlogged as the ends by time are; a local
// session's end by time leaves its reason on the sysop's terminal; and a
// local screen that cannot be opened is said, not ignored.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/session/testing/built_door.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"
#include "testing/pty_program.h"

namespace {

using Clock = std::chrono::steady_clock;
using novra_testing::LinePeer;

const std::string kNoName(32, ' ');  // before the drop file is read

// Whether the child ended by `deadline` (reaped, status in `status`), read
// or not: the test's end of its line is left alone meanwhile.
bool endedBy(pid_t pid, Clock::time_point deadline, int& status) {
  for (;;) {
    int st = 0;
    if (::waitpid(pid, &st, WNOHANG) == pid) {
      status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      return true;
    }
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &st, 0);
      return false;
    }
    ::poll(nullptr, 0, 100);
  }
}

// A door whose session ends by time within about a minute: `minutes` for
// the call, `idleMinutes` at a prompt.
struct TimedDoor : door::testing::BuiltDoor {
  TimedDoor(int minutes, int idleMinutes, const std::string& port = "COM1:") {
    door::DoorConfig c = config();
    c.idleMinutes = idleMinutes;
    writeConfig(c);
    writeDoorSys("pcb", "2400", minutes, port);
  }
};

// Well past the minute the session has, well short of what a door that
// waited a minute for each write the caller does not take would need.
constexpr std::chrono::seconds kEndsBy{110};

// A one-minute call: the caller searches, asks for the listings without
// pages and then stops reading, its connection full. The door stops
// sending and ends at the time limit, with nothing in NOVRADEX.LOG (no
// dropped carrier), while the caller still reads nothing.
TEST(TimedEndProgram, ACallerWhoStopsReadingIsEndedByTheTimeLimit) {
  TimedDoor door(1, 3);
  door.dir.write("NOVRA123.LST", TimedDoor::listOf212(3000));
  LinePeer caller;
  novra_testing::ChildSetup setup;
  setup.line = caller.openSocketPair();
  ASSERT_GE(setup.line, 0);
  const int small = 16384;  // the door's side of the connection holds little
  ::setsockopt(setup.line, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  const Clock::time_point started = Clock::now();
  const pid_t pid = novra_testing::startChild(door.args(), setup);
  ::close(setup.line);

  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  caller.answer("A 212");
  ASSERT_TRUE(caller.waitFor("More? ")) << caller.seen;
  caller.send("NS\r");  // and nothing more is read
  int status = -1;
  EXPECT_TRUE(endedBy(pid, started + kEndsBy, status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(door.log(), "");
  ::close(caller.fd);
}

// The same at a prompt: the welcome screen (an ANSI screen, shown in
// colour) is more than the caller's line holds, so its pause waits with the
// screen unsent; the idle time-out of that pause ends the call a minute on.
TEST(TimedEndProgram, ACallerWhoNeverReadsIsEndedByTheIdleTimeOut) {
  TimedDoor door(30, 1);
  door.dir.write("pcb/DOOR.SYS", door.dir.read("pcb/DOOR.SYS") + "GR\r\n");
  std::string hello = "\x1b[0m";
  for (int i = 0; i < 20; ++i) hello += std::string(400, 'w') + "\r\n";
  door.dir.write("HELLOG", hello);
  int toDoor[2], fromDoor[2];
  ASSERT_EQ(::pipe2(toDoor, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(fromDoor, O_CLOEXEC), 0);
  ASSERT_GT(::fcntl(fromDoor[1], F_SETPIPE_SZ, 4096), 0);
  novra_testing::ChildSetup setup;
  setup.in = toDoor[0];
  setup.out = fromDoor[1];
  setup.env = {"NOVRADEX_LINE=stdio"};
  const Clock::time_point started = Clock::now();
  const pid_t pid = novra_testing::startChild(door.args(), setup);
  ::close(toDoor[0]);
  ::close(fromDoor[1]);

  int status = -1;
  EXPECT_TRUE(endedBy(pid, started + kEndsBy, status));  // nothing was read meanwhile
  EXPECT_EQ(status, 0);
  EXPECT_EQ(door.log(), "");
  ::close(toDoor[1]);
  ::close(fromDoor[0]);
}

// A local session ended by the clock, the sysop's own on a terminal: what
// ended it is still on the terminal once the program has given it back.
struct LocalEnd {
  const char* name;
  int minutes;
  int idleMinutes;
  const char* leaves;
};

class LocalSessionEndedByTime : public ::testing::TestWithParam<LocalEnd> {};

TEST_P(LocalSessionEndedByTime, LeavesTheReasonOnTheSysopsTerminal) {
  const LocalEnd& c = GetParam();
  TimedDoor door(c.minutes, c.idleMinutes, "COM0:");
  novra_testing::PtyProgram program(door.args(), door.dir.path());
  LinePeer& terminal = program.terminal();
  ASSERT_TRUE(terminal.waitForScreen("Press (Enter) to continue")) << program.lastScreen();
  terminal.send("\r");
  ASSERT_TRUE(terminal.waitForScreen("NOVRADEX Command?")) << program.lastScreen();
  terminal.waitUntil([] { return false; }, std::chrono::minutes(3));  // to the end of the program
  EXPECT_EQ(program.finish(), 0);
  EXPECT_NE(program.screenAfterExit().find(c.leaves), std::string::npos) << program.screenAfterExit();
}

INSTANTIATE_TEST_SUITE_P(Ends, LocalSessionEndedByTime,
                         ::testing::Values(LocalEnd{"TimeLimit", 1, 3, "Time limit exceeded"},
                                           LocalEnd{"IdleTimeOut", 30, 1, "Keyboard Time Expired!"}),
                         [](const auto& p) { return std::string(p.param.name); });

// The local test mode's idle time-out brings the sysop back to the
// maintenance menu; when the sysop leaves it, the reason the test session
// ended is on the terminal.
TEST(TimedEndProgram, ATestSessionsIdleTimeOutIsLeftOnTheSysopsTerminal) {
  TimedDoor door(30, 1);
  novra_testing::PtyProgram program({door.program(), "/L"}, door.dir.path());
  LinePeer& terminal = program.terminal();
  for (const auto& [trigger, reply] : std::vector<std::pair<std::string, std::string>>{
           {"Select number", "2"}, {"Specify config file", "\r"}, {"Start with color graphics", "\r"}}) {
    ASSERT_TRUE(terminal.waitForScreen(trigger)) << program.lastScreen();
    terminal.send(reply);
  }
  ASSERT_TRUE(terminal.waitForScreen("Press (Enter) to continue")) << program.lastScreen();
  ASSERT_TRUE(terminal.waitForScreen("Select number", std::chrono::minutes(3))) << program.lastScreen();
  terminal.send("3");
  EXPECT_EQ(program.finish(), 0);
  EXPECT_NE(program.screenAfterExit().find("Keyboard Time Expired!"), std::string::npos) << program.screenAfterExit();
}

// A --local terminal that is not there: the caller is served all the same,
// NOVRADEX.LOG says so at once and the sysop reads it after the run where
// a run without a local screen leaves its messages (standard error).
TEST(TimedEndProgram, AMistypedLocalScreenIsLoggedAndSaid) {
  TimedDoor door(30, 3);
  const std::string missing = door.dir.file("ttyNONE");
  LinePeer caller;
  int err[2];
  ASSERT_EQ(::pipe2(err, O_CLOEXEC), 0);
  novra_testing::ChildSetup setup;
  setup.line = caller.openSocketPair();
  ASSERT_GE(setup.line, 0);
  setup.err = err[1];
  std::vector<std::string> args = door.args();
  args.push_back("--local=" + missing);
  const pid_t pid = novra_testing::startChild(args, setup);
  ::close(setup.line);
  ::close(err[1]);

  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  const std::string said = "Error opening local screen " + missing + " (No such file or directory)";
  EXPECT_EQ(door.log().rfind(kNoName + " " + said + " (", 0), 0u) << door.log();
  caller.answer("Q");
  EXPECT_EQ(novra_testing::finishChild(pid, &caller), 0);
  EXPECT_NE(caller.seen.find("NOVRADEX 1.0"), std::string::npos);  // the closing notice
  const std::string stderrText = novra_testing::readToEnd(err[0]);
  EXPECT_NE(stderrText.find(said), std::string::npos) << stderrText;
  EXPECT_EQ(caller.seen.find(said), std::string::npos);
  ::close(err[0]);
  ::close(caller.fd);
}

}  // namespace
