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

}  // namespace
