// The real novradex program between the caller's line and the sysop's
// terminal: a line the sysop names for a port without a base address, a
// sysop's terminal that goes away during the call, the status line's speed
// for a caller on a local drop file, and a terminal too small for the
// screen. Each run is limited to 20 seconds so that a broken program cannot
// hang the suite.
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "door/session/caller_line_setup.h"
#include "door/session/testing/built_door.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"
#include "testing/pty_pair.h"
#include "testing/temp_dir.h"
#include "testing/tmux_pane.h"
#include "testing/vt_screen.h"

namespace {

using Clock = std::chrono::steady_clock;
using novra_testing::LinePeer;

// DOOR.SYS for JOHN SMITH of Town, node 1, 30 minutes, on `port` ("COM1:").
std::string doorSys(const std::string& port, const std::string& speed) {
  return port + "\r\n" + speed +
         "\r\n\r\n1\r\n\r\nY\r\n\r\n\r\n\r\nJOHN SMITH\r\nTown\r\n\r\n\r\n\r\n10\r\n\r\n\r\n\r\n30\r\n";
}

// A door directory of its own (NOVRADEX.LOG is written beside the
// program): the program and its shipped screens, a configuration of
// `bbsType` with every extra port at base 0000, a list, and `dropFile`.
struct DoorDir : door::testing::BuiltDoor {
  DoorDir(int bbsType, const std::string& dropName, const std::string& dropFile) {
    door::DoorConfig c = config();
    c.bbsType = bbsType;
    writeConfig(c);
    dir.write("pcb/" + dropName, dropFile);
  }
};

int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct Pty : novra_testing::PtyPair {
  explicit Pty(int rows = 25, int cols = 80) : PtyPair(rows, cols) { EXPECT_GE(master, 0) << "no pty"; }
};

// A line's speed as the far end of a serial line sets it.
void setSpeed(const Pty& pty, speed_t speed) {
  termios t{};
  ::tcgetattr(pty.slave, &t);
  ::cfsetspeed(&t, speed);
  ::tcsetattr(pty.slave, TCSANOW, &t);
}

// Where the sysop watches: the door's own controlling terminal (as a BBS
// starts a door for a serial line), the terminal NOVRADEX_LOCAL names, or
// nowhere.
enum class Sysop { kControllingTerminal, kNamedTerminal, kNone };

struct DoorRun {
  pid_t pid = -1;
  Pty sysopPty;
  LinePeer sysop;  // reads the sysop's terminal (fd -1 with Sysop::kNone)
  int status = -1;

  // Starts the door with `env` added; `lineFd`, when given, becomes its
  // descriptor 3 (NOVRADEX_LINE=fd:3).
  DoorRun(const std::vector<std::string>& words, Sysop how, std::map<std::string, std::string> env, int lineFd = -1,
          int rows = 25) : sysopPty(rows, 80) {
    if (how == Sysop::kNamedTerminal) env["NOVRADEX_LOCAL"] = sysopPty.name;
    if (how != Sysop::kNone) sysop.fd = sysopPty.master;
    novra_testing::ChildSetup setup;
    if (how == Sysop::kControllingTerminal) setup.terminal = sysopPty.slave;
    setup.line = lineFd;
    setup.env = {"TERM=xterm", "NOVRADEX_COM3"};
    for (const auto& [name, value] : env) setup.env.push_back(name + "=" + value);
    pid = novra_testing::startChild(words, setup);
  }
  ~DoorRun() {
    if (pid < 0) return;
    ::kill(pid, SIGKILL);  // a test that gave up early
    ::waitpid(pid, nullptr, 0);
  }

  // Waits for the exit (20 seconds at most, then kills it), keeping the
  // sysop's terminal drained: a full one would hold the door up.
  void finish() {
    status = novra_testing::finishChild(pid, sysopPty.master >= 0 ? &sysop : nullptr);
    pid = -1;
  }

  // Seconds of processor time the door has used (user + system).
  double cpuSeconds() const {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    if (f.size() < 13) return -1;
    return static_cast<double>(std::stol(f[11]) + std::stol(f[12])) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  }
};

// ---- COM3..COM8 with base 0000

struct NamedLineCase {
  const char* name;
  const char* variable;  // the variable that names the caller's device
};

class NamedLineOnABaseZeroPort : public ::testing::TestWithParam<NamedLineCase> {};

TEST_P(NamedLineOnABaseZeroPort, IsTheCallersLine) {
  DoorDir door(3, "DOOR.SYS", doorSys("COM3:", "2400"));
  Pty line;
  DoorRun run(door.args(), Sysop::kNone, {{GetParam().variable, line.name}});
  LinePeer caller;
  caller.fd = line.master;
  ASSERT_TRUE(caller.waitFor("Command? ", 0, std::chrono::seconds(10))) << caller.seen;
  caller.answer("Q");
  run.finish();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(door.log().find("no base address"), std::string::npos) << door.log();
}

INSTANTIATE_TEST_SUITE_P(Variables, NamedLineOnABaseZeroPort,
                         ::testing::Values(NamedLineCase{"ComPortDevice", "NOVRADEX_COM3"},
                                           NamedLineCase{"ForcedLine", "NOVRADEX_LINE"}),
                         [](const ::testing::TestParamInfo<NamedLineCase>& p) { return std::string(p.param.name); });

TEST(BaseZeroPortProgram, WithoutANamedLineTheSysopIsToldOnce) {
  DoorDir door(3, "DOOR.SYS", doorSys("COM3:", "2400"));
  DoorRun run(door.args(), Sysop::kControllingTerminal, {});
  const std::string text = door::noPortText(3);
  ASSERT_TRUE(run.sysop.waitForScreen(text)) << run.sysop.seen;
  // The session goes on, on the sysop's screen alone.
  ASSERT_TRUE(run.sysop.waitForScreen("Press (Enter) to continue"));
  run.sysop.send("\r");
  ASSERT_TRUE(run.sysop.waitForScreen("Command?")) << [&] { novra_testing::VtScreen vt; vt.feed(run.sysop.seen); return vt.screenText(); }();
  run.sysop.answer("Q");
  run.finish();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(countOf(door.log(), text), 1) << door.log();
}

// ---- The sysop's terminal goes away

struct HangUpCase {
  const char* name;
  Sysop sysop;
  bool socketLine;  // else a serial line (a pty's slave named in NOVRADEX_LINE)
};

class SysopTerminalGoesAway : public ::testing::TestWithParam<HangUpCase> {};

TEST_P(SysopTerminalGoesAway, TheDoorWaitsQuietlyAndServesTheCaller) {
  const HangUpCase& c = GetParam();
  DoorDir door(3, "DOOR.SYS", doorSys("COM1:", "2400"));
  Pty linePty;
  int sockets[2] = {-1, -1};
  LinePeer caller;
  std::map<std::string, std::string> env;
  if (c.socketLine) {
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
    env["NOVRADEX_LINE"] = "fd:3";
    caller.fd = sockets[0];
  } else {
    env["NOVRADEX_LINE"] = linePty.name;
    caller.fd = linePty.master;
  }
  DoorRun run(door.args(), c.sysop, env, sockets[1]);
  if (sockets[1] >= 0) ::close(sockets[1]);
  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  ASSERT_TRUE(run.sysop.waitForScreen("ALT-H=Help")) << run.sysop.seen;

  run.sysopPty.closeMaster();  // the sysop's terminal window is closed
  run.sysop.fd = -1;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const double cpuBefore = run.cpuSeconds();
  const auto since = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const double cpu = run.cpuSeconds() - cpuBefore;
  const double elapsed = std::chrono::duration<double>(Clock::now() - since).count();
  RecordProperty("cpu_seconds_waiting", std::to_string(cpu));
  EXPECT_LT(cpu, 0.1 * elapsed) << "the door spins on the hung-up terminal";

  std::size_t at = caller.seen.size();
  caller.answer("A 212");
  EXPECT_TRUE(caller.waitFor("(No listings found in 212)", at)) << caller.seen.substr(at);
  ASSERT_TRUE(caller.waitFor("(Enter)=none? ", at)) << caller.seen.substr(at);  // another area code?
  // Enter shows no echo to wait for, and the field's input starts by
  // dropping what came before it: press it until the menu is back.
  at = caller.seen.size();
  bool menu = false;
  for (int i = 0; i < 10 && !menu; ++i) {
    caller.answer("");
    menu = caller.waitFor("Command? ", at, std::chrono::seconds(1));
  }
  ASSERT_TRUE(menu) << caller.seen.substr(at);
  at = caller.seen.size();
  caller.answer("Q");
  EXPECT_TRUE(caller.waitFor("NOVRADEX", at));  // the closing notice
  run.finish();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(door.log().find("Dropped Carrier"), std::string::npos) << door.log();
  if (sockets[0] >= 0) ::close(sockets[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SysopTerminalGoesAway,
    ::testing::Values(HangUpCase{"SocketLineWithNovradexLocal", Sysop::kNamedTerminal, true},
                      HangUpCase{"SerialLineOnTheControllingTerminal", Sysop::kControllingTerminal, false}),
    [](const ::testing::TestParamInfo<HangUpCase>& p) { return std::string(p.param.name); });

// ---- The status line's speed for a caller on a local drop file

// SFDOORS.DAT: JOHN SMITH of Town, COM0 at speed 0, error-corrected.
std::string sfDoors() {
  std::vector<std::string> lines(32);
  lines[1] = "JOHN SMITH";
  lines[3] = "John";
  lines[4] = "0";
  lines[5] = "0";
  lines[6] = "30";
  lines[9] = "TRUE";
  lines[10] = "10";
  lines[20] = "TRUE";
  lines[23] = "1";
  lines[31] = "Town";
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

// PCBOARD.SYS (128 bytes) of a local login: connect speed LOCAL,
// error-corrected, COM0.
std::string pcboardSysLocal() {
  std::string b(128, ' ');
  b.replace(0, 12, "-1 0 0 0 -1Y");
  b.replace(18, 5, "LOCAL");
  b[23] = 1;
  b[24] = 0;
  b.replace(25, 4, "JOHN");
  b.replace(84, 10, "JOHN SMITH");
  b[109] = 30;
  b[110] = 0;
  b[111] = 1;
  b[125] = '0';
  return b;
}

struct SpeedCase {
  const char* name;
  int bbsType;
  const char* dropName;
  std::string dropFile;
  bool socketLine;       // else a tty at 19200
  std::string expected;  // on the status line
};

class ForcedLineOnALocalDropFile : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(ForcedLineOnALocalDropFile, StatusLineShowsASpeed) {
  const SpeedCase& c = GetParam();
  DoorDir door(c.bbsType, c.dropName, c.dropFile);
  Pty linePty;
  setSpeed(linePty, B19200);
  int sockets[2] = {-1, -1};
  LinePeer caller;
  if (c.socketLine) {
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
    caller.fd = sockets[0];
  } else {
    caller.fd = linePty.master;
  }
  DoorRun run(door.args(), c.socketLine ? Sysop::kNamedTerminal : Sysop::kControllingTerminal,
              {{"NOVRADEX_LINE", c.socketLine ? "fd:3" : linePty.name}}, sockets[1]);
  if (sockets[1] >= 0) ::close(sockets[1]);
  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  ASSERT_TRUE(run.sysop.waitForScreen("ALT-H=Help")) << run.sysop.seen;
  novra_testing::VtScreen screen(25, 80);
  screen.feed(run.sysop.seen);
  EXPECT_EQ(screen.rowText(24).substr(2, c.expected.size()), c.expected) << screen.rowText(24);
  caller.answer("Q");
  run.finish();
  EXPECT_EQ(run.status, 0);
  if (sockets[0] >= 0) ::close(sockets[0]);
}

INSTANTIATE_TEST_SUITE_P(
    DropFiles, ForcedLineOnALocalDropFile,
    ::testing::Values(SpeedCase{"PcboardSysLocalOnATty", 2, "PCBOARD.SYS", pcboardSysLocal(), false,
                                "(19200) JOHN SMITH - "},
                      SpeedCase{"DoorSysWithoutSpeedOnATty", 3, "DOOR.SYS", doorSys("COM0:", ""), false,
                                "(19200) JOHN SMITH - Town"},
                      SpeedCase{"SfdoorsSpeedZeroOnASocket", 7, "SFDOORS.DAT", sfDoors(), true,
                                "(Remote) JOHN SMITH - TOWN"}),
    [](const ::testing::TestParamInfo<SpeedCase>& p) { return std::string(p.param.name); });

// ---- A sysop's terminal smaller than the screen

TEST(SmallSysopTerminal, IsToldWhatWasNotShownOnceTheDoorHasEnded) {
  if (!novra_testing::TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  DoorDir door(3, "DOOR.SYS", doorSys("COM0:", "2400"));
  std::vector<std::string> argv = {"sh", "-c", "\"$0\" \"$@\"; echo DOOR-ENDED"};
  for (const auto& a : door.args()) argv.push_back(a);
  novra_testing::TmuxPane pane(80, 20, argv, door.dir.path());
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor("NOVRA")) << pane.row(1);
  // The prompts may sit below the terminal's last row: the sysop's keys
  // wait in the keyboard for the next input, so Enter at the welcome pause
  // and Q at the menu are typed at once, each once.
  pane.press("Enter");
  pane.type("Q");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("DOOR-ENDED")) << pane.row(1);
  int shown = 0;
  for (const std::string& row : pane.rows())
    shown += row == "The 80 x 20 terminal was too small: rows 21 to 25 of the screen were not shown." ? 1 : 0;
  EXPECT_EQ(shown, 1) << pane.row(1);
}

}  // namespace
