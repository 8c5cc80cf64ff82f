// The real novradex started the ways today's BBS packages start a native
// door: DOOR32.SYS (BBS type 8) with the caller's line inherited as the
// descriptor it names, or as a local session.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/session/testing/built_door.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"
#include "testing/pty_pair.h"
#include "testing/pty_program.h"
#include "testing/sysop_terminal.h"
#include "testing/vt_screen.h"

namespace {

constexpr int kDoor32Fd = 5;  // where the BBS leaves the caller's line

// A door directory configured for DOOR32.SYS, with one in pcb/ naming
// descriptor kDoor32Fd, of `commType`, for a caller whose first name ends
// in byte 255 (a printable CP437 character, and telnet's command byte).
struct Door32Door : door::testing::BuiltDoor {
  explicit Door32Door(int commType, const char* fileName = "DOOR32.SYS") {
    door::DoorConfig c = config();
    c.bbsType = door::bbs::Door32;
    writeConfig(c);
    dir.write(std::string("pcb/") + fileName,
              std::to_string(commType) + "\r\n" + std::to_string(kDoor32Fd) +
                  "\r\n38400\r\nTest BBS 1.0\r\n12\r\nMary\xff Jones\r\nMJ\r\n50\r\n30\r\n0\r\n2\r\n");
  }
};

// Starts the door headless with `line` as descriptor kDoor32Fd and no
// NOVRADEX_LINE, as a socket-mode BBS does.
pid_t startWithLineAt(const std::vector<std::string>& args, int line, std::vector<std::string> env = {}) {
  novra_testing::ChildSetup setup;
  setup.env = std::move(env);
  setup.beforeExec = [line] {
    ::dup2(line, kDoor32Fd);
    ::fcntl(kDoor32Fd, F_SETFD, 0);
  };
  return novra_testing::startChild(args, setup);
}

// Telnet's IAC WILL NAWS, as a client sends it unasked.
const std::string kTelnetCommand = "\xff\xfb\x1f";

TEST(Door32Program, TelnetSocketDoublesByte255AndStripsTheCallersCommands) {
  Door32Door door(2);
  novra_testing::LinePeer caller;
  const int line = caller.openSocketPair();
  ASSERT_GE(line, 0);
  const pid_t pid = startWithLineAt(door.args(), line);
  ::close(line);

  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  std::size_t at = caller.seen.size();
  caller.answer("X" + kTelnetCommand);  // the telnet command is not typed into the prompt
  EXPECT_TRUE(caller.waitFor("Expert mode is now on Mary\xff\xff", at)) << caller.seen.substr(at);
  caller.answer("Q");
  EXPECT_EQ(novra_testing::finishChild(pid, &caller), 0);
  EXPECT_EQ(door.log().find("Error"), std::string::npos) << door.log();
  ::close(caller.fd);
}

TEST(Door32Program, SerialDescriptorCarriesBytesAsTheyAre) {
  Door32Door door(1);
  novra_testing::PtyPair pty(0, 0);  // a serial line: no window size
  ASSERT_GE(pty.master, 0);
  novra_testing::LinePeer caller;
  caller.fd = pty.master;
  const pid_t pid = startWithLineAt(door.args(), pty.slave);

  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  const std::size_t at = caller.seen.size();
  caller.answer("X");
  ASSERT_TRUE(caller.waitFor("Expert mode is now on Mary\xff", at)) << caller.seen.substr(at);
  EXPECT_EQ(caller.seen.find("Mary\xff\xff", at), std::string::npos);  // no telnet on a serial line
  caller.answer("Q");
  EXPECT_EQ(novra_testing::finishChild(pid, &caller), 0);
}

// The descriptor is no serial line: the door's own terminal is not the
// sysop's, and NOVRADEX_LOCAL names the one the sysop watches on.
TEST(Door32Program, SysopWatchesOnTheTerminalNovradexLocalNames) {
  Door32Door door(2);
  novra_testing::LinePeer caller;
  const int line = caller.openSocketPair();
  ASSERT_GE(line, 0);
  novra_testing::SysopTerminal terminal;
  novra_testing::LinePeer& sysop = terminal.peer;
  const pid_t pid = startWithLineAt(door.args(), line, terminal.env());
  ::close(line);
  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  EXPECT_TRUE(sysop.waitFor("ALT-H=Help")) << sysop.seen;
  caller.answer("Q");
  EXPECT_EQ(novra_testing::finishChild(pid, &caller), 0);
  EXPECT_TRUE(sysop.waitFor("\x1b[?1049l"));  // the sysop's terminal is given back
  ::close(caller.fd);
}

TEST(Door32Program, NovradexLineOverridesTheDescriptorItNames) {
  Door32Door door(2);
  novra_testing::LinePeer caller;
  novra_testing::ChildSetup setup;
  setup.line = caller.openSocketPair();  // NOVRADEX_LINE=fd:3; nothing at descriptor 5
  ASSERT_GE(setup.line, 0);
  const pid_t pid = novra_testing::startChild(door.args(), setup);
  ::close(setup.line);
  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  const std::size_t at = caller.seen.size();
  caller.answer("X");
  // Telnet came with the drop file's line, so it went with it.
  ASSERT_TRUE(caller.waitFor("Expert mode is now on Mary\xff", at)) << caller.seen.substr(at);
  EXPECT_EQ(caller.seen.find("Mary\xff\xff", at), std::string::npos);
  caller.answer("Q");
  EXPECT_EQ(novra_testing::finishChild(pid, &caller), 0);
  ::close(caller.fd);
}

TEST(Door32Program, LocalSessionInALowerCaseFileOnTheSysopsTerminal) {
  Door32Door door(0, "door32.sys");
  novra_testing::PtyProgram program(door.args(), door.dir.path());
  novra_testing::LinePeer& sysop = program.terminal();
  sysop.answerPauses = false;
  ASSERT_TRUE(sysop.waitForScreen("Press (Enter) to continue")) << sysop.seen;
  // Enter until the menu comes: a key typed before the pause empties its
  // input is not seen.
  const auto onScreen = [&](const char* text) {
    novra_testing::VtScreen vt(25, 80);
    vt.feed(sysop.seen);
    return vt.screenText().find(text) != std::string::npos;
  };
  bool menu = false;
  for (int i = 0; i < 20 && !menu; ++i) {
    sysop.send("\r");
    menu = sysop.waitUntil([&] { return onScreen("Command?"); }, std::chrono::seconds(1));
  }
  ASSERT_TRUE(menu) << sysop.seen;
  EXPECT_TRUE(onScreen("(Local) Mary"));  // the status line
  sysop.send("Q\r");
  EXPECT_EQ(program.finish(), 0);
}


// A handle that is not what its comm type says: the door writes not one
// byte to it, says why on standard error and in NOVRADEX.LOG, and ends.
struct BadHandle {
  const char* name;
  int commType;
  bool standardOutput;  // the handle is 1, the door's own standard output (a pipe); else a file at kDoor32Fd
  const char* said;
};

class Door32BadHandle : public ::testing::TestWithParam<BadHandle> {};

TEST_P(Door32BadHandle, IsReportedAndNothingIsWrittenToIt) {
  const BadHandle& c = GetParam();
  Door32Door door(c.commType);
  const std::string handle = c.standardOutput ? "1" : std::to_string(kDoor32Fd);
  door.dir.write("pcb/DOOR32.SYS", std::to_string(c.commType) + "\r\n" + handle +
                                       "\r\n38400\r\nTest BBS 1.0\r\n12\r\nMary Jones\r\nMJ\r\n50\r\n30\r\n0\r\n2\r\n");
  const std::string filePath = door.dir.file("a-file");
  const int file = ::open(filePath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(file, 0);
  novra_testing::ChildSetup setup;
  if (!c.standardOutput) {
    setup.beforeExec = [file] {
      ::dup2(file, kDoor32Fd);
      ::fcntl(kDoor32Fd, F_SETFD, 0);
    };
  }
  const novra_testing::HeadlessRun run = novra_testing::runHeadless(door.args(), setup);
  ::close(file);
  EXPECT_EQ(run.status, 0);
  const std::string message = "DOOR32.SYS comm type " + std::to_string(c.commType) + " handle " + handle + c.said;
  EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
  EXPECT_NE(door.log().find(message), std::string::npos) << door.log();
  EXPECT_EQ(door.dir.read("a-file"), "");
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Door32BadHandle,
    ::testing::Values(BadHandle{"TelnetHandleThatIsAFile", 2, false, " is not a socket"},
                      BadHandle{"SerialHandleThatIsAFile", 1, false, " is neither a socket nor a terminal"},
                      BadHandle{"TelnetHandleThatIsTheDoorsOwnOutput", 2, true, " is not a socket"},
                      BadHandle{"SerialHandleThatIsThePipeOfItsOutput", 1, true, " is neither a socket nor a terminal"}),
    [](const ::testing::TestParamInfo<BadHandle>& p) { return std::string(p.param.name); });

// A local session (comm type 0 with no socket at its handle, or a type
// past 2) started with no terminal at all: no caller and no keyboard, so
// the door says why and ends at once instead of waiting out its idle time.
TEST(Door32Program, LocalSessionWithoutATerminalEndsAtOnceSayingWhy) {
  for (const int commType : {0, 3}) {
    Door32Door door(commType);
    const auto started = std::chrono::steady_clock::now();
    const novra_testing::HeadlessRun run = novra_testing::runHeadless(door.args());
    EXPECT_EQ(run.status, 0) << commType;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15)) << commType;
    const std::string message = "The drop file names no caller's line, and a local session has no terminal here";
    EXPECT_NE((run.out + run.err).find(message), std::string::npos) << commType << run.out << run.err;
    EXPECT_NE(door.log().find(message), std::string::npos) << commType << door.log();
  }
}

}  // namespace
