// The real novradex program with a caller on a real line: a pty whose slave
// is the caller's device (NOVRADEX_LINE), or the door's own stdio. Each run
// is limited to 20 seconds so that a broken program cannot hang the suite.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/session/testing/built_door.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"
#include "testing/pty_pair.h"
#include "testing/pty_program.h"
#include "testing/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// A door directory of its own: the program and its shipped screens copied
// in (NOVRADEX.LOG is written beside the program), a configuration, a list
// and a DOOR.SYS for JOHN SMITH on COM1 with 30 minutes.
struct DoorDir : door::testing::BuiltDoor {
  explicit DoorDir(int flowControl = 2) {
    door::DoorConfig c = config();
    c.flowControl = flowControl;
    writeConfig(c);
    writeDoorSys("pcb");
  }
};

// The caller's side of the line (and the sysop's terminal).
using CallerSide = novra_testing::LinePeer;

struct DoorRun {
  pid_t pid = -1;
  int errFd = -1;  // the door's standard error
  int status = -1;
  double exitSeconds = -1;  // from `since` to the exit

  // Waits for the exit (20 seconds at most, then kills it).
  void finish(Clock::time_point since) {
    status = novra_testing::finishChild(pid);
    exitSeconds = std::chrono::duration<double>(Clock::now() - since).count();
  }
  std::string stderrText() const { return novra_testing::readToEnd(errFd); }
};

// The door with the pty's slave as its caller's device; no terminal of its
// own (no controlling terminal, stdin /dev/null), so it runs headless.
struct DeviceCall {
  DoorDir door;
  novra_testing::PtyPair line{0, 0};  // a serial line: no window size
  CallerSide caller;
  DoorRun run;

  std::unique_ptr<novra_testing::PtyPair> sysopPty;  // NOVRADEX_LOCAL's, when asked for
  CallerSide sysop;

  explicit DeviceCall(int flowControl = 2, bool sysopTerminal = false) : door(flowControl) {
    EXPECT_GE(line.master, 0);
    caller.fd = line.master;
    int err[2];
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
    novra_testing::ChildSetup setup;
    setup.err = err[1];
    if (sysopTerminal) {
      sysopPty = std::make_unique<novra_testing::PtyPair>();
      EXPECT_GE(sysopPty->master, 0);
      sysop.fd = sysopPty->master;
      // An inherited line, so that the sysop's screen comes from NOVRADEX_LOCAL.
      setup.line = line.slave;
      setup.env = {"NOVRADEX_LOCAL=" + sysopPty->name, "TERM=xterm"};
    } else {
      setup.env = {"NOVRADEX_LINE=" + line.name};
    }
    run.pid = novra_testing::startChild(door.args(), setup);
    ::close(err[1]);
    run.errFd = err[0];
    ::fcntl(run.errFd, F_SETFL, O_NONBLOCK);
  }
  ~DeviceCall() { ::close(run.errFd); }
  // The caller hangs up: the pty's master side goes away.
  Clock::time_point hangUp() {
    line.closeMaster();
    caller.fd = -1;
    return Clock::now();
  }
};

int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

const std::string kDropped = "JOHN SMITH" + std::string(22, ' ') + " Dropped Carrier " + std::string(7, ' ') + " (";

TEST(CallerLineProgram, RemoteCallerQuitsWithQ) {
  DeviceCall call;
  ASSERT_TRUE(call.caller.waitFor("Command? ")) << call.caller.seen;
  const std::size_t at = call.caller.seen.size();
  call.caller.answer("Q");
  EXPECT_TRUE(call.caller.waitFor("NOVRADEX", at));  // the closing notice
  call.run.finish(Clock::now());
  EXPECT_EQ(call.run.status, 0);
  EXPECT_EQ(call.run.stderrText(), "");
  EXPECT_EQ(call.door.log().find("Dropped Carrier"), std::string::npos) << call.door.log();
}

TEST(CallerLineProgram, SysopWatchesOnTheTerminalNamedByNovradexLocal) {
  DeviceCall call(2, true);
  ASSERT_TRUE(call.caller.waitFor("Command? ")) << call.caller.seen;
  ASSERT_TRUE(call.sysop.waitFor("ALT-H=Help")) << call.sysop.seen;
  EXPECT_TRUE(call.sysop.waitFor("JOHN SMITH"));
  // The sysop types on the caller's behalf.
  const std::size_t at = call.caller.seen.size();
  call.sysop.send("q\r");
  EXPECT_TRUE(call.caller.waitFor("q", at));
  call.run.finish(Clock::now());
  EXPECT_EQ(call.run.status, 0);
  EXPECT_TRUE(call.sysop.waitFor("\x1b[?1049l"));  // the sysop's terminal is given back
  EXPECT_EQ(call.run.stderrText(), "");
}

TEST(CallerLineProgram, CallerHangsUpAtThePrompt) {
  DeviceCall call;
  ASSERT_TRUE(call.caller.waitFor("Command? ")) << call.caller.seen;
  const auto since = call.hangUp();
  call.run.finish(since);
  EXPECT_EQ(call.run.status, 0);
  EXPECT_LT(call.run.exitSeconds, 10.0);  // generous; the door itself takes well under a second
  RecordProperty("exit_seconds", std::to_string(call.run.exitSeconds));
  EXPECT_EQ(countOf(call.door.log(), kDropped), 1) << call.door.log();
  EXPECT_EQ(call.run.stderrText(), "");
}

// With XON/XOFF the caller holds the door's output back (Ctrl-S) and hangs
// up while the door waits to send.
TEST(CallerLineProgram, CallerHangsUpWhileOutputIsHeldBack) {
  DeviceCall call(1);
  ASSERT_TRUE(call.caller.waitFor("Command? ")) << call.caller.seen;
  call.caller.send("\x13");
  call.caller.send("H\r");  // the echo and the help screen wait behind the XOFF
  ::poll(nullptr, 0, 300);
  const auto since = call.hangUp();
  call.run.finish(since);
  EXPECT_EQ(call.run.status, 0);
  EXPECT_LT(call.run.exitSeconds, 10.0);
  EXPECT_EQ(countOf(call.door.log(), kDropped), 1) << call.door.log();
}

TEST(CallerLineProgram, TerminationRequestEndsThroughTheNormalExit) {
  DeviceCall call;
  ASSERT_TRUE(call.caller.waitFor("Command? ")) << call.caller.seen;
  ::kill(call.run.pid, SIGTERM);
  call.run.finish(Clock::now());
  EXPECT_EQ(call.run.status, 0);
  EXPECT_EQ(call.door.log().find("Dropped Carrier"), std::string::npos);
}

// A local session: the sysop's terminal is the door's own, and a
// termination request still ends the run through the normal exit.
TEST(CallerLineProgram, TerminationRequestInALocalSession) {
  DoorDir door;
  door.dir.write("pcb/DOOR.SYS",
                 "COM0:\r\n2400\r\n\r\n1\r\n\r\nY\r\n\r\n\r\n\r\nJOHN SMITH\r\nTown\r\n\r\n\r\n\r\n10\r\n\r\n\r\n\r\n30\r\n");
  novra_testing::PtyProgram program(door.args(), door.dir.path());
  CallerSide& sysop = program.terminal();
  sysop.answerPauses = true;
  ASSERT_TRUE(sysop.waitForScreen("Command?")) << sysop.seen;
  ::kill(program.pid(), SIGTERM);
  EXPECT_EQ(program.finish(), 0);
  EXPECT_TRUE(sysop.waitFor("\x1b[?1049l"));  // the terminal is given back
  EXPECT_EQ(door.log().find("Dropped Carrier"), std::string::npos);
}

// The door on its own stdio (a pty, as a BBS with a telnet front end runs
// it); the BBS's SIGHUP means the caller is gone.
TEST(CallerLineProgram, HangUpSignalOnAStdioLine) {
  DoorDir door;
  novra_testing::PtyProgram program(door.args(), door.dir.path(), {"NOVRADEX_LINE=stdio"});
  CallerSide& caller = program.terminal();
  caller.answerPauses = true;
  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  // Headless: the door's terminal is the caller's, so no local screen is drawn on it.
  EXPECT_EQ(caller.seen.find("\x1b[?1049h"), std::string::npos);
  ::kill(program.pid(), SIGHUP);
  EXPECT_EQ(program.finish(), 0);
  EXPECT_EQ(countOf(door.log(), kDropped), 1) << door.log();
}

// Several nodes drop their callers at the same moment: every one of them
// gets its whole line in the shared log.
TEST(CallerLineProgram, SeveralDoorsAppendToOneLogAtOnce) {
  constexpr int kDoors = 8;
  DoorDir door;
  struct Node {
    pid_t pid;
    int toDoor, fromDoor;
  };
  std::vector<Node> nodes;
  for (int i = 0; i < kDoors; ++i) {
    int in[2], out[2];
    ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    const pid_t pid = novra_testing::startHeadless(door.args(), in[0], out[1], -1, {"NOVRADEX_LINE=stdio"});
    ::close(in[0]);
    ::close(out[1]);
    nodes.push_back({pid, in[1], out[0]});
  }
  for (Node& n : nodes) {
    // The door reads its standard input and writes its standard output.
    CallerSide caller;
    caller.fd = n.fromDoor;
    caller.writeFd = n.toDoor;
    ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  }
  for (Node& n : nodes) ::close(n.toDoor);  // every caller gone at once
  for (Node& n : nodes) {
    DoorRun run;
    run.pid = n.pid;
    run.finish(Clock::now());
    EXPECT_EQ(run.status, 0);
    ::close(n.fromDoor);
  }
  const std::string log = door.log();
  EXPECT_EQ(countOf(log, kDropped), kDoors) << log;
  std::istringstream lines(log);
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    ++count;
    EXPECT_TRUE(line.rfind(kDropped, 0) == 0 && line.back() == '\r') << line;
  }
  EXPECT_EQ(count, kDoors);
}

}  // namespace
