// The real novradex program on a pty line, as hosts that run doors on
// standard I/O start it (the pty's slave its controlling terminal and its
// standard streams), the shipped SEND.BAT with sz, and real rz at the
// caller's end of the pty: the end of every transfer reaches the caller, a
// hang-up ends the transfer program and the call, and the sysop's screen
// shows the transfer banner while the sysop's keys do nothing. Every wait
// is limited to 20 seconds so that a broken run cannot hang the suite.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "door/download/archive_testkit.h"
#include "door/session/testing/built_door.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"
#include "testing/pty_pair.h"
#include "testing/sysop_terminal.h"
#include "testing/vt_screen.h"
#include "testing/zmodem_caller.h"

namespace {

using novra_testing::finishChild;

const std::string kProtocolPrompt = "Select protocol, (V)erify, (Enter)=(N)? ";
const std::string kBegin = "Begin transfer now (CTRL X (Several times) to abort)\r\n";
const std::string kPause = "Press (Enter) to continue";
const std::string kBanner = "(NOVRADEX Shell) * Protocol Transfer - Function Keys Disabled *";

bool haveLrzsz() { return door::testkit::haveProgram("sz") && door::testkit::haveProgram("rz"); }

// About 120 KB of every byte value, runs of 255 and of Ctrl-X among them.
std::string archiveBytes() {
  std::string bytes;
  for (int round = 0; round < 160; ++round)
    for (int c = 0; c < 256; ++c) bytes.push_back(static_cast<char>(c ^ round));
  bytes += std::string(300, '\xff') + std::string(40, '\x18');
  for (int i = 0; i < 78000; ++i) bytes.push_back(static_cast<char>((i * 131) ^ (i >> 7)));
  return bytes;
}

// Whether a process other than a zombie runs with `text` on its command
// line.
bool processNaming(const std::string& text) {
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return false;
  bool found = false;
  while (dirent* e = ::readdir(proc)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    const std::string base = std::string("/proc/") + e->d_name;
    const int fd = ::open((base + "/cmdline").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    std::string cmdline;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) cmdline.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    if (cmdline.find(text) != std::string::npos) {
      found = true;
      break;
    }
  }
  ::closedir(proc);
  return found;
}

// Whether one still runs after a moment, as a killed process needs one to be gone.
bool processStillNaming(const std::string& text) {
  for (int i = 0; i < 100 && processNaming(text); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return processNaming(text);
}

// How the caller's line reaches the door: its standard streams on a pty
// (its controlling terminal too) or on a socket, or a pty's slave as the
// serial device it opens.
enum class Line { kPty, kSocket, kDevice };

// A door with a list archive to send on such a line, the caller at the
// pty's master or the socket's other end; DSZLOG set; the sysop's terminal
// when asked.
struct DoorOnALine : door::testing::BuiltDoor {
  novra_testing::PtyPair pty;
  novra_testing::LinePeer caller;
  pid_t pid = -1;
  const std::string archive = archiveBytes();

  DoorOnALine() {
    door::DoorConfig c = config();
    c.downloadDirectory = dir.path() + "/dl/";
    writeConfig(c);
    writeDoorSys("pcb", "19200");
    dir.write("dl/NOVRA124.ZIP", archive);
    dir.write("in/.keep", "");
  }
  ~DoorOnALine() {
    if (caller.fd >= 0 && caller.fd != pty.master) ::close(caller.fd);
    pty.closeMaster();
    if (pid > 0) finishChild(pid);
  }

  void start(Line line, const std::vector<std::string>& env = {}) {
    novra_testing::ChildSetup setup;
    setup.env = {"DSZLOG=" + dir.file("dsz.log"),
                 "NOVRADEX_LINE=" + (line == Line::kDevice ? pty.name : std::string("stdio"))};
    setup.env.insert(setup.env.end(), env.begin(), env.end());
    int socketEnd = -1;
    if (line == Line::kPty) {
      setup.terminal = pty.slave;
      caller.fd = pty.master;
    } else if (line == Line::kDevice) {
      caller.fd = pty.master;
    } else {
      socketEnd = caller.openSocketPair();
      setup.in = setup.out = socketEnd;
    }
    pid = novra_testing::startChild(args(), setup);
    if (socketEnd >= 0) ::close(socketEnd);
    // A device stays open here too, as the port is there before and after
    // the door: a pty's master reads nothing once no slave is open.
    if (line != Line::kDevice) {
      ::close(pty.slave);
      pty.slave = -1;
    }
  }

  // D and Z from the menu: where the transfer begins in the caller's
  // bytes, or npos (the failure reported).
  std::size_t beginDownload(std::size_t from) {
    if (!caller.waitFor("Command? ", from)) {
      ADD_FAILURE() << caller.seen.substr(from);
      return std::string::npos;
    }
    caller.answer("D");
    if (!caller.waitFor(kProtocolPrompt, from)) {
      ADD_FAILURE() << caller.seen.substr(from);
      return std::string::npos;
    }
    caller.answer("Z");
    if (!caller.waitFor(kBegin, from)) {
      ADD_FAILURE() << caller.seen.substr(from);
      return std::string::npos;
    }
    return caller.seen.find(kBegin, from) + kBegin.size();
  }
  // rz at the caller's end of the line until it ends; its exit status.
  int receive() { return finishChild(novra_testing::startReceiver(caller.fd, dir.file("in"))); }
};

// sz throws away what its line holds the moment it has written its last
// bytes; the door's relay must keep them for the caller. Half of the runs
// once lost them, so the download is repeated.
class TransferEnd : public ::testing::TestWithParam<Line> {};

TEST_P(TransferEnd, TwentyDownloadsEachEndWithTheResultAndOneEnter) {
  if (!haveLrzsz()) GTEST_SKIP() << "lrzsz is not installed";
  DoorOnALine door;
  door.start(GetParam());
  novra_testing::LinePeer& caller = door.caller;
  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  caller.answerPauses = false;  // the test presses Enter itself, once

  constexpr int kRuns = 20;
  std::size_t at = 0;
  for (int run = 1; run <= kRuns; ++run) {
    SCOPED_TRACE("download " + std::to_string(run));
    const std::size_t transfer = door.beginDownload(at);
    ASSERT_NE(transfer, std::string::npos);
    ASSERT_EQ(door.receive(), 0) << caller.seen.substr(transfer);
    // rz has ended: what follows reaches the caller's terminal, not rz.
    ASSERT_TRUE(caller.waitFor(kPause, transfer)) << caller.seen.substr(transfer);
    const std::size_t result = caller.seen.find("Transfer Successful, John. (Avg cps: ", transfer);
    ASSERT_NE(result, std::string::npos) << caller.seen.substr(transfer);
    EXPECT_LT(result, caller.seen.find(kPause, transfer));
    const std::size_t pause = caller.seen.find(kPause, transfer) + kPause.size();
    caller.send("\r");
    ASSERT_TRUE(caller.waitFor("Command? ", pause)) << caller.seen.substr(transfer);
    at = caller.seen.find("Command? ", pause);
    EXPECT_EQ(caller.seen.find("Invalid Entry!", transfer), std::string::npos) << caller.seen.substr(transfer);
    EXPECT_TRUE(door.dir.read("in/NOVRA124.ZIP") == door.archive) << "the received file differs";
    ::unlink(door.dir.file("in/NOVRA124.ZIP").c_str());
  }
  caller.answer("Q");
  EXPECT_EQ(finishChild(door.pid, &caller), 0);
  door.pid = -1;
  const std::string log = door.log();
  std::size_t downloads = 0;
  for (std::size_t p = log.find(" Downloaded NOVRA124.ZIP ("); p != std::string::npos;
       p = log.find(" Downloaded NOVRA124.ZIP (", p + 1))
    ++downloads;
  EXPECT_EQ(downloads, static_cast<std::size_t>(kRuns)) << log;
}

INSTANTIATE_TEST_SUITE_P(Lines, TransferEnd, ::testing::Values(Line::kPty, Line::kDevice),
                         [](const ::testing::TestParamInfo<Line>& p) {
                           return std::string(p.param == Line::kPty ? "StandardStreamsOnAPty" : "APtyAsSerialDevice");
                         });

// --telnet on a pty: the pty stays raw while the relay sends the file
// (bare LF and TAB bytes, no echo, no line editing), and a telnet client
// in front of rz gets every byte.
TEST(TransferLineProgram, ATelnetPtyLineStaysRawThroughTheTransfer) {
  if (!haveLrzsz()) GTEST_SKIP() << "lrzsz is not installed";
  DoorOnALine door;
  door.start(Line::kPty, {"NOVRADEX_TELNET=1"});
  novra_testing::LinePeer& caller = door.caller;
  const std::size_t transfer = door.beginDownload(0);
  ASSERT_NE(transfer, std::string::npos);
  ASSERT_TRUE(caller.waitFor("**\x18" "B00", transfer)) << caller.seen.substr(transfer);
  termios during{};
  ASSERT_EQ(::tcgetattr(door.pty.master, &during), 0);
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(during.c_oflag & OPOST, 0u);
  EXPECT_EQ(during.c_iflag & (ISTRIP | ICRNL), 0u);

  const novra_testing::Reception rz = novra_testing::receiveFile(caller.fd, door.dir.file("in"), true);
  EXPECT_TRUE(rz.ended);
  EXPECT_EQ(rz.status, 0);
  caller.seen += rz.afterEnd;
  EXPECT_TRUE(caller.waitFor("Transfer Successful, John. (Avg cps: ", transfer)) << caller.seen.substr(transfer);
  ASSERT_TRUE(caller.waitFor("Command? ", transfer));
  caller.answer("Q");
  EXPECT_EQ(finishChild(door.pid, &caller), 0);
  door.pid = -1;
  EXPECT_TRUE(door.dir.read("in/NOVRA124.ZIP") == door.archive) << "the received file differs";
}

// A hang-up while sz waits for a receiver that never comes: by signal to
// the door's process alone with the line left open (as ENiGMA½ does), or
// by the line closing. A SEND.BAT of the sysop's that ignores its line and
// the polite signal is ended all the same.
struct HangUp {
  const char* name;
  Line line;
  bool signalOnly;     // SIGHUP to the door, the line kept open
  bool stubbornScript; // SEND.BAT ignores SIGHUP, SIGTERM and its line
};

class TransferHangUp : public ::testing::TestWithParam<HangUp> {};

TEST_P(TransferHangUp, EndsTheProgramAndTheCallAsALostCarrier) {
  const HangUp& c = GetParam();
  if (!haveLrzsz()) GTEST_SKIP() << "lrzsz is not installed";
  DoorOnALine door;
  if (c.stubbornScript) door.dir.write("SEND.BAT", "trap '' HUP TERM\nwhile :; do sleep 1; done\n");
  door.start(c.line);
  novra_testing::LinePeer& caller = door.caller;
  const std::size_t transfer = door.beginDownload(0);
  ASSERT_NE(transfer, std::string::npos);
  if (!c.stubbornScript) {
    ASSERT_TRUE(caller.waitFor("**\x18" "B00", transfer)) << caller.seen.substr(transfer);
  }
  ASSERT_TRUE(caller.waitUntil([&] { return processNaming(door.dir.file("SEND.BAT")); }))
      << caller.seen.substr(transfer) << door.log();

  if (c.signalOnly) {
    ::kill(door.pid, SIGHUP);
    // The line stays open and read, as the host keeps it.
    EXPECT_EQ(finishChild(door.pid, &caller), 0);
  } else {
    if (c.line != Line::kSocket) {
      door.pty.closeMaster();
    } else {
      ::close(caller.fd);
    }
    caller.fd = -1;
    EXPECT_EQ(finishChild(door.pid), 0);
  }
  door.pid = -1;
  EXPECT_FALSE(processStillNaming(door.dir.file("SEND.BAT")));
  EXPECT_FALSE(processStillNaming(door.dir.file("dl/NOVRA124.ZIP")));
  const std::string log = door.log();
  EXPECT_NE(log.find(" Aborted -- NOVRA124.ZIP"), std::string::npos) << log;
  EXPECT_NE(log.find(" Dropped Carrier "), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Ways, TransferHangUp,
                         ::testing::Values(HangUp{"SighupWithThePtyKeptOpen", Line::kPty, true, false},
                                           HangUp{"SighupWithTheSocketKeptOpen", Line::kSocket, true, false},
                                           HangUp{"ThePtyClosing", Line::kPty, false, false},
                                           HangUp{"TheSocketClosing", Line::kSocket, false, false},
                                           HangUp{"ASerialDeviceHangingUp", Line::kDevice, false, false},
                                           HangUp{"SighupToAScriptThatIgnoresEverything", Line::kPty, true, true}),
                         [](const ::testing::TestParamInfo<HangUp>& p) { return std::string(p.param.name); });

// The sysop's screen during the transfer: the banner on row 23 (Zmodem's
// "B") above the status rows; F10 pressed meanwhile opens no chat after
// it, and the sysop's terminal stays as the door keeps it (no echo, no
// line editing), never put back to cooked mode while the door runs.
TEST(TransferLineProgram, TheSysopSeesTheBannerAndTheKeysPressedMeanwhileDoNothing) {
  if (!haveLrzsz()) GTEST_SKIP() << "lrzsz is not installed";
  novra_testing::SysopTerminal terminal;
  ASSERT_TRUE(terminal.opened());
  novra_testing::LinePeer& sysop = terminal.peer;
  DoorOnALine door;
  door.start(Line::kSocket, terminal.env());
  novra_testing::LinePeer& caller = door.caller;
  ASSERT_TRUE(sysop.waitFor("ALT-H=Help")) << sysop.seen;
  const std::size_t transfer = door.beginDownload(0);
  ASSERT_NE(transfer, std::string::npos);
  ASSERT_TRUE(caller.waitFor("**\x18" "B00", transfer)) << caller.seen.substr(transfer);
  ASSERT_TRUE(sysop.waitForScreen(kBanner)) << sysop.seen;
  {
    novra_testing::VtScreen screen(25, 80);
    screen.feed(sysop.seen);
    EXPECT_NE(screen.rowText(23).find(kBanner), std::string::npos) << screen.screenText();
    EXPECT_NE((screen.rowText(24) + screen.rowText(25)).find("JOHN SMITH"), std::string::npos)
        << screen.screenText();
  }
  termios during{};
  ASSERT_EQ(::tcgetattr(terminal.pty.slave, &during), 0);
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
  sysop.send("\x1b[21~");  // F10

  // The caller takes the file; a chat the F10 opened would take the Q.
  EXPECT_EQ(door.receive(), 0);
  ASSERT_TRUE(caller.waitFor("Command? ", transfer)) << caller.seen.substr(transfer);
  termios after{};
  ASSERT_EQ(::tcgetattr(terminal.pty.slave, &after), 0);
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO), 0u);
  caller.answer("Q");
  EXPECT_EQ(finishChild(door.pid, &caller), 0);
  door.pid = -1;
  EXPECT_EQ(caller.seen.find("Hello, this is the Sysop. ", transfer), std::string::npos) << caller.seen.substr(transfer);
  EXPECT_EQ(sysop.seen.find("^[[21~"), std::string::npos);
  EXPECT_TRUE(door.dir.read("in/NOVRA124.ZIP") == door.archive) << "the received file differs";
}

// What the transfer program prints goes to the sysop's screen under the
// banner's rows, as the PC's program wrote there; never to the caller, whose
// line here is the door's own standard output.
TEST(TransferLineProgram, TheProgramsMessagesShowOnTheSysopsScreenNotTheCallers) {
  novra_testing::SysopTerminal terminal;
  ASSERT_TRUE(terminal.opened());
  novra_testing::LinePeer& sysop = terminal.peer;
  DoorOnALine door;
  door.dir.write("SEND.BAT",
                 "echo 'SENDING THE FILE WITH THE SYSOP PROGRAM'\n"
                 "echo 'A MESSAGE ON STANDARD ERROR' >&2\n"
                 "printf 'Z  46532  2400 bps  100 cps   0 errors\\r\\n' >\"$DSZLOG\"\n"
                 "sleep 1\n");
  door.start(Line::kPty, terminal.env());
  novra_testing::LinePeer& caller = door.caller;
  ASSERT_TRUE(sysop.waitFor("ALT-H=Help")) << sysop.seen;
  const std::size_t transfer = door.beginDownload(0);
  ASSERT_NE(transfer, std::string::npos);
  ASSERT_TRUE(sysop.waitForScreen("A MESSAGE ON STANDARD ERROR")) << sysop.seen;
  {
    novra_testing::VtScreen screen(25, 80);
    screen.feed(sysop.seen);
    EXPECT_EQ(screen.rowTrimmed(1), "SENDING THE FILE WITH THE SYSOP PROGRAM") << screen.screenText();
    EXPECT_EQ(screen.rowTrimmed(2), "A MESSAGE ON STANDARD ERROR") << screen.screenText();
    EXPECT_NE(screen.rowText(23).find(kBanner), std::string::npos) << screen.screenText();
  }
  ASSERT_TRUE(caller.waitFor("Transfer Successful, John. (Avg cps: 100)", transfer)) << caller.seen.substr(transfer);
  ASSERT_TRUE(caller.waitFor("Command? ", transfer));
  caller.answer("Q");
  EXPECT_EQ(finishChild(door.pid, &caller), 0);
  door.pid = -1;
  EXPECT_EQ(caller.seen.find("SYSOP PROGRAM"), std::string::npos) << caller.seen.substr(transfer);
  EXPECT_EQ(caller.seen.find("STANDARD ERROR"), std::string::npos) << caller.seen.substr(transfer);
}

}  // namespace
