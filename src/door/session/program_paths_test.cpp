// The real novradex program on each path a BBS starts it by: every drop-file
// type with the caller's device named for the drop file's COM port, every
// kind of line the door connects to (with and without telnet), and the ways
// a call ends. Each run is limited to 20 seconds so that a broken program
// cannot hang the suite.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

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

std::string crlfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

// DOOR.SYS for JOHN SMITH of Town on `port` at 2400, node `node`, `minutes`
// left; `lines` more lines when a type reads past line 20 (Wildcat).
std::string doorSys(const std::string& port, int node, int minutes, std::vector<std::string> more = {}) {
  std::vector<std::string> l(20);
  l[0] = port;
  l[1] = "2400";
  l[3] = std::to_string(node);
  l[5] = "Y";
  l[9] = "JOHN SMITH";
  l[10] = "Town";
  l[14] = "10";
  l[18] = std::to_string(minutes);
  l.insert(l.end(), more.begin(), more.end());
  return crlfLines(l);
}

// A door directory of its own (NOVRADEX.LOG is written beside the program),
// with the system directory pcb/ for the drop files.
struct DoorDir : door::testing::BuiltDoor {
  explicit DoorDir(int bbsType) {
    configure(bbsType, 3);
    dir.write("pcb/.keep", "");
  }
  void configure(int bbsType, int idleMinutes) const {
    door::DoorConfig c = config();
    c.bbsType = bbsType;
    c.idleMinutes = idleMinutes;
    writeConfig(c);
  }
  // As a door batch file starts it, in the door's directory: the command
  // tail holds 64 characters, so the words after the system directory fit
  // only when the first two are short.
  std::vector<std::string> args(const std::vector<std::string>& more = {}) const {
    std::vector<std::string> a{dir.file("novradex"), "NOVRADEX.CNF", "pcb"};
    a.insert(a.end(), more.begin(), more.end());
    return a;
  }
};

struct Pty : novra_testing::PtyPair {
  explicit Pty(int rows = 25, int cols = 80) : PtyPair(rows, cols) { EXPECT_GE(master, 0) << "no pty"; }
};

// The door process. `sysopTty` (a pty slave), when given, becomes its
// controlling terminal and standard streams, as a BBS starts a door for a
// serial line; otherwise standard input and output are `stdioFd` (or
// /dev/null) and standard error a pipe the test reads. `lineFd`, when
// given, becomes descriptor 3 (NOVRADEX_LINE=fd:3).
struct DoorProcess {
  pid_t pid = -1;
  int errFd = -1;
  int status = -1;
  LinePeer* drain = nullptr;  // a terminal to keep reading while waiting

  DoorProcess(const DoorDir& door, const std::vector<std::string>& words, const std::map<std::string, std::string>& env,
              int sysopTty, int stdioFd = -1, int lineFd = -1) {
    int err[2] = {-1, -1};
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
    novra_testing::ChildSetup setup;
    setup.workDir = door.dir.path();
    setup.terminal = sysopTty;
    setup.in = setup.out = stdioFd;
    setup.err = err[1];
    setup.line = lineFd;
    setup.env = {"TERM=xterm", "NOVRADEX_COM1", "NOVRADEX_TELNET", "NOVRADEX_CHARSET", "NO_COLOR"};
    for (const auto& [name, value] : env) setup.env.push_back(name + "=" + value);
    pid = novra_testing::startChild(words, setup);
    ::close(err[1]);
    errFd = err[0];
    ::fcntl(errFd, F_SETFL, O_NONBLOCK);
  }
  ~DoorProcess() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    ::close(errFd);
  }
  // Waits for the exit (20 seconds at most, then kills it).
  void finish() {
    status = novra_testing::finishChild(pid, drain);
    pid = -1;
    // What the door wrote last, up to its exit.
    if (drain && drain->fd >= 0) drain->waitUntil([] { return false; }, std::chrono::milliseconds(200));
  }
  std::string stderrText() const { return novra_testing::readToEnd(errFd); }
};

// A caller on the pty named for COM1 (NOVRADEX_COM1), and the sysop on
// the door's own terminal, read while the door is waited for.
struct SerialCall {
  Pty line, sysopTty;
  LinePeer caller, sysop;
  DoorProcess run;
  SerialCall(const DoorDir& door, const std::vector<std::string>& words)
      : run(door, words, {{"NOVRADEX_COM1", line.name}}, sysopTty.slave) {
    caller.fd = line.master;
    sysop.fd = sysopTty.master;
    sysop.answerPauses = false;
    run.drain = &sysop;
  }
};

std::string screenOf(const std::string& bytes) {
  novra_testing::VtScreen vt(25, 80);
  vt.feed(bytes);
  return vt.screenText();
}

int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// ---- Every drop-file type, its caller on the drop file's COM port

// PCBOARD.SYS (128 bytes) for JOHN SMITH, user record 3, COM1 at 2400,
// node 2, 30 minutes.
std::string pcboardSys() {
  std::string b(128, ' ');
  b.replace(0, 12, "-1 0 0 0  0 ");  // display on, not error-corrected
  b.replace(18, 5, "2400 ");
  b[23] = 3;
  b[24] = 0;
  b.replace(25, 4, "JOHN");
  b.replace(84, 10, "JOHN SMITH");
  b[109] = 30;
  b[110] = 0;
  b[111] = 2;
  b[125] = '1';
  return b;
}

// PCBoard 14.x: PCBOARD.SYS, PCBOARD.DAT naming the users file and the
// caller log, and a users file whose record 3 lives in SPRINGFIELD.
void pcboardFiles(DoorDir& d) {
  std::string users(3 * 400, ' ');
  users.replace(800 + 25, 11, "SPRINGFIELD");
  users.replace(800 + 87, 6, "921201");
  users[800 + 107] = 20;
  const std::string usersPath = d.dir.write("pcb/USERS", users);
  std::vector<std::string> dat(119);
  dat[28] = usersPath;
  dat[29] = d.dir.file("pcb/CALLER");
  d.dir.write("pcb/PCBOARD.DAT", crlfLines(dat));
  d.dir.write("pcb/PCBOARD.SYS", pcboardSys());
}

// DORINFOn.DEF for JOHN SMITH of Town on COM1 at 2400, 30 minutes.
std::string dorinfo() {
  return crlfLines({"THE BOARD", "SYS", "OP", "COM1", "2400 BAUD,N,8,1", "0", "JOHN", "SMITH", "Town", "0", "10",
                    "30"});
}

// SFDOORS.DAT for JOHN SMITH of Town on COM1 at 2400, node 4, 30 minutes.
std::string sfdoors() {
  std::vector<std::string> l(32);
  l[1] = "JOHN SMITH";
  l[3] = "John";
  l[4] = "2400";
  l[5] = "1";
  l[6] = "30";
  l[9] = "FALSE";
  l[10] = "10";
  l[19] = "2400";
  l[20] = "FALSE";
  l[23] = "4";
  l[31] = "Town";
  return crlfLines(l);
}

struct DropCase {
  const char* name;
  int bbsType;
  std::function<void(DoorDir&)> write;  // the drop file and the BBS's files
  std::vector<std::string> words;       // after the system directory
  std::string statusCaller;             // row 24 from column 3
  std::string nodeText;                 // ends the NOVRADEX.LOG line
  std::string bbsLog;                   // the BBS's log under pcb/, "" none
  std::string bbsLogAtHangUp;           // its line after a hang-up, "" none
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

enum class End { kQuit, kHangUp };
void PrintTo(End e, std::ostream* os) { *os << (e == End::kQuit ? "Quit" : "HangUp"); }

class DropFileSession : public ::testing::TestWithParam<std::tuple<DropCase, End>> {};

// The caller reaches the menu with the time the drop file gave; the sysop's
// status line names the caller; Q leaves no log line, a hang-up leaves the
// door's line with the node and, for Wildcat, the BBS's activity line.
TEST_P(DropFileSession, CallerReachesTheMenuAndTheEndIsLogged) {
  const DropCase& c = std::get<0>(GetParam());
  const End end = std::get<1>(GetParam());
  DoorDir door(c.bbsType);
  c.write(door);
  SerialCall call(door, door.args(c.words));
  LinePeer &caller = call.caller, &sysop = call.sysop;
  DoorProcess& run = call.run;

  ASSERT_TRUE(caller.waitFor("(30 min. left) NOVRADEX Command? ")) << caller.seen << "\n" << [&] {
    sysop.waitUntil([] { return false; }, std::chrono::milliseconds(200));
    return screenOf(sysop.seen);
  }();
  ASSERT_TRUE(sysop.waitForScreen("ALT-H=Help")) << screenOf(sysop.seen);
  novra_testing::VtScreen screen(25, 80);
  screen.feed(sysop.seen);
  EXPECT_EQ(screen.rowText(24).substr(2, c.statusCaller.size()), c.statusCaller) << screen.rowText(24);

  const std::size_t at = caller.seen.size();
  if (end == End::kQuit) {
    caller.answer("Q");
    EXPECT_TRUE(caller.waitFor("NOVRADEX", at)) << caller.seen.substr(at);  // the closing notice
  } else {
    call.line.closeMaster();
    caller.fd = -1;
  }
  run.finish();
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(sysop.seen.find("\x1b[?1049l"), std::string::npos);  // the sysop's terminal is given back

  const std::string log = door.log();
  const std::string bbsLog = c.bbsLog.empty() ? std::string() : door.dir.read("pcb/" + c.bbsLog);
  if (end == End::kQuit) {
    EXPECT_EQ(log, "");
    EXPECT_EQ(bbsLog, "");
  } else {
    const std::string dropped = "JOHN SMITH" + std::string(22, ' ') + " Dropped Carrier " + std::string(7, ' ') + " (";
    EXPECT_EQ(log.rfind(dropped, 0), 0u) << log;
    const std::string tail = ") " + c.nodeText + "\r\n";
    EXPECT_TRUE(log.size() > tail.size() && log.compare(log.size() - tail.size(), tail.size(), tail) == 0) << log;
    EXPECT_EQ(countOf(log, "\r\n"), 1) << log;
    EXPECT_EQ(bbsLog, c.bbsLogAtHangUp);
  }
}

std::vector<std::string> wildcatLines(const std::string& genDir) {
  std::vector<std::string> l(19);
  l[13] = genDir;  // line 34
  l[17] = "N";     // line 38: not error-corrected
  l[18] = "N";     // line 39: no ANSI
  return l;
}

const std::vector<DropCase> kDropCases = {
    {"PcboardSysWithUsersFile", 1, pcboardFiles, {}, "(2400) JOHN SMITH - SPRINGFIELD", "2", "CALLER2", ""},
    {"PcboardSys", 2, [](DoorDir& d) { d.dir.write("pcb/PCBOARD.SYS", pcboardSys()); }, {}, "(2400) JOHN SMITH - ",
     "2", "", ""},
    {"DoorSys", 3, [](DoorDir& d) { d.dir.write("pcb/DOOR.SYS", doorSys("COM1:", 1, 30)); }, {},
     "(2400) JOHN SMITH - Town", "1", "", ""},
    {"WildcatDoorSys", 4,
     [](DoorDir& d) { d.dir.write("pcb/DOOR.SYS", doorSys("COM1:", 7, 30, wildcatLines(d.dir.path() + "/pcb"))); },
     {}, "(2400) JOHN SMITH - Town", "7", "ACTIVITY.007", "      * Carrier Lost in NOVRADEX...\r\n"},
    {"DorinfoOfNodeTwo", 5, [](DoorDir& d) { d.dir.write("pcb/DORINFO2.DEF", dorinfo()); }, {"2"},
     "(2400) JOHN SMITH - Town", "2", "", ""},
    {"DorinfoOfNodeZeroTwo", 5, [](DoorDir& d) { d.dir.write("pcb/DORINFO02.DEF", dorinfo()); }, {"02"},
     "(2400) JOHN SMITH - Town", "2", "", ""},
    {"DorinfoWithoutANode", 6, [](DoorDir& d) { d.dir.write("pcb/DORINFO1.DEF", dorinfo()); }, {},
     "(2400) JOHN SMITH - Town", "", "", ""},
    {"Sfdoors", 7, [](DoorDir& d) { d.dir.write("pcb/SFDOORS.DAT", sfdoors()); }, {}, "(2400) JOHN SMITH - TOWN",
     "4", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Types, DropFileSession,
                         ::testing::Combine(::testing::ValuesIn(kDropCases),
                                            ::testing::Values(End::kQuit, End::kHangUp)),
                         [](const ::testing::TestParamInfo<std::tuple<DropCase, End>>& p) {
                           return std::string(std::get<0>(p.param).name) +
                                  (std::get<1>(p.param) == End::kQuit ? "Quit" : "HangUp");
                         });

// ---- Every kind of line, with and without telnet

// A listener the test owns, on loopback TCP or a unix socket; the door
// connects to it.
struct Listener {
  int fd = -1;
  std::string address;  // what follows "tcp:" or "unix:"
  explicit Listener(bool tcp, const std::string& path, bool withHost) {
    if (tcp) {
      fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
      socklen_t len = sizeof a;
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
      address = (withHost ? "127.0.0.1:" : "") + std::to_string(ntohs(a.sin_port));
    } else {
      fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      EXPECT_LT(path.size(), sizeof a.sun_path);
      std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
      EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
      address = path;
    }
    EXPECT_EQ(::listen(fd, 1), 0);
  }
  ~Listener() { ::close(fd); }
  // The door's connection, or -1 when none came within 10 seconds.
  int accepted() const {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 10000) != 1) return -1;
    return ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
  }
};

enum class Line { kStdio, kInherited, kDevice, kTcp, kTcpWithHost, kUnix };

struct LineCase {
  const char* name;
  Line line;
  bool telnet;  // NOVRADEX_TELNET=1
  End end;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineKind : public ::testing::TestWithParam<LineCase> {};

// The greeting holds byte 255: on a telnet line it goes out doubled, and the
// telnet commands the caller's client sends do not reach the menu.
TEST_P(LineKind, CallerIsServedAndTheEndIsLogged) {
  const LineCase& c = GetParam();
  DoorDir door(3);
  door.dir.write("pcb/DOOR.SYS", doorSys("COM1:", 1, 30));
  door.dir.write("HELLO", "Hello \xff caller\r\n");
  std::map<std::string, std::string> env;
  if (c.telnet) env["NOVRADEX_TELNET"] = "1";
  Pty tty;
  int pair[2] = {-1, -1};
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  std::unique_ptr<Listener> listener;
  int stdioFd = -1, lineFd = -1, callerFd = pair[0];
  switch (c.line) {
    case Line::kStdio:
      env["NOVRADEX_LINE"] = "stdio";
      stdioFd = pair[1];
      break;
    case Line::kInherited:
      env["NOVRADEX_LINE"] = "fd:3";
      lineFd = pair[1];
      break;
    case Line::kDevice:
      env["NOVRADEX_LINE"] = tty.name;
      callerFd = tty.master;
      break;
    case Line::kTcp:
    case Line::kTcpWithHost:
      listener = std::make_unique<Listener>(true, "", c.line == Line::kTcpWithHost);
      env["NOVRADEX_LINE"] = "tcp:" + listener->address;
      break;
    case Line::kUnix:
      listener = std::make_unique<Listener>(false, door.dir.file("line.sock"), false);
      env["NOVRADEX_LINE"] = "unix:" + listener->address;
      break;
  }
  DoorProcess run(door, door.args(), env, -1, stdioFd, lineFd);
  ::close(pair[1]);
  if (listener) {
    ::close(pair[0]);
    callerFd = listener->accepted();
    ASSERT_GE(callerFd, 0) << "the door did not connect to " << env["NOVRADEX_LINE"];
  }
  LinePeer caller;
  caller.fd = callerFd;

  ASSERT_TRUE(caller.waitFor("(30 min. left) NOVRADEX Command? ")) << caller.seen;
  EXPECT_NE(caller.seen.find(c.telnet ? "Hello \xff\xff caller" : "Hello \xff caller"), std::string::npos)
      << caller.seen;
  if (c.end == End::kQuit) {
    const std::size_t at = caller.seen.size();
    if (c.telnet) caller.send("\xff\xfb\x01\xff\xfd\x03");  // WILL ECHO, DO SUPPRESS-GO-AHEAD
    caller.answer("Q");
    EXPECT_TRUE(caller.waitFor("NOVRADEX", at)) << caller.seen.substr(at);  // the closing notice
    EXPECT_EQ(caller.seen.find("Invalid Entry", at), std::string::npos) << caller.seen.substr(at);
  }
  // A caller who has quit stays on the line until the door has gone: one
  // who leaves before that is a dropped carrier.
  const auto hangUp = [&] {
    if (callerFd == tty.master) tty.closeMaster();
    else ::close(callerFd);
  };
  if (c.end == End::kHangUp) hangUp();
  run.finish();
  if (c.end == End::kQuit) hangUp();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.stderrText(), "");  // nothing on the BBS's screen or log behind the door
  const std::string log = door.log();
  if (c.end == End::kQuit) {
    EXPECT_EQ(log, "");
  } else {
    const std::string dropped = "JOHN SMITH" + std::string(22, ' ') + " Dropped Carrier " + std::string(7, ' ') + " (";
    EXPECT_EQ(log.rfind(dropped, 0), 0u) << log;
    EXPECT_EQ(countOf(log, "\r\n"), 1) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineKind,
    ::testing::Values(LineCase{"StdioSocket", Line::kStdio, false, End::kQuit},
                      LineCase{"StdioSocketTelnet", Line::kStdio, true, End::kQuit},
                      LineCase{"StdioSocketHangUp", Line::kStdio, false, End::kHangUp},
                      LineCase{"InheritedSocketTelnet", Line::kInherited, true, End::kQuit},
                      LineCase{"DeviceTelnet", Line::kDevice, true, End::kQuit},
                      LineCase{"TcpPort", Line::kTcp, false, End::kQuit},
                      LineCase{"TcpPortTelnet", Line::kTcp, true, End::kQuit},
                      LineCase{"TcpHostAndPort", Line::kTcpWithHost, false, End::kQuit},
                      LineCase{"TcpHangUp", Line::kTcp, true, End::kHangUp},
                      LineCase{"UnixSocket", Line::kUnix, false, End::kQuit},
                      LineCase{"UnixSocketTelnet", Line::kUnix, true, End::kQuit},
                      LineCase{"UnixSocketHangUp", Line::kUnix, false, End::kHangUp}),
    [](const ::testing::TestParamInfo<LineCase>& p) { return std::string(p.param.name); });

// ---- The ways a call ends, and the sysop's chat

struct EndCase {
  const char* name;
  int bbsType;
  std::function<void(DoorDir&)> setUp;
  // What the caller and the sysop do once the menu prompt (or, with
  // `atMenu` false, anything) has been shown.
  bool atMenu;
  std::function<void(LinePeer& caller, LinePeer& sysop)> act;
  std::vector<std::string> callerSees;  // in this order, after the act
  std::string bbsLog;                   // file under pcb/; "" none
  std::vector<std::string> bbsLogLines;  // its lines, "##:##" standing for a time of day
  std::vector<std::string> words = {};   // after the system directory
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

// A digit wherever the expected line has "#" (a time of day).
bool sameLine(const std::string& expected, const std::string& line) {
  if (expected.size() != line.size()) return false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char e = expected[i];
    if (e == '#' ? !(line[i] >= '0' && line[i] <= '9') : e != line[i]) return false;
  }
  return true;
}

std::vector<std::string> crlfSplit(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at) + " <no CR LF>");
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::string pcbLogLine(const std::string& text) {
  std::string line = "      " + text;
  line.resize(62, ' ');
  return line;
}

class CallEnd : public ::testing::TestWithParam<EndCase> {};

// The caller's last text, the sysop's screen mirroring it before the door
// gives the terminal back, no line in NOVRADEX.LOG, and the BBS's log.
TEST_P(CallEnd, CallerSeesTheLastWordsAndTheLogsAgree) {
  const EndCase& c = GetParam();
  DoorDir door(c.bbsType);
  c.setUp(door);
  SerialCall call(door, door.args(c.words));
  LinePeer &caller = call.caller, &sysop = call.sysop;
  DoorProcess& run = call.run;

  if (c.atMenu) {
    ASSERT_TRUE(caller.waitFor("NOVRADEX Command? ")) << caller.seen;
  }
  const std::size_t at = caller.seen.size();
  c.act(caller, sysop);
  std::size_t from = at;
  for (const std::string& text : c.callerSees) {
    ASSERT_TRUE(caller.waitFor(text, from)) << text << "\n" << ::testing::PrintToString(caller.seen.substr(at));
    from = caller.seen.find(text, from) + text.size();
  }
  run.finish();  // the caller stays on the line until the door has gone
  EXPECT_EQ(run.status, 0);

  const std::size_t back = sysop.seen.rfind("\x1b[?1049l");
  ASSERT_NE(back, std::string::npos) << "the sysop's terminal is not given back";
  const std::string last = screenOf(sysop.seen.substr(0, back));  // the door's last local screen
  EXPECT_NE(last.find(c.callerSees.back()), std::string::npos) << last;
  EXPECT_EQ(last.find("ALT-H=Help"), std::string::npos) << last;  // the status rows are blanked

  EXPECT_EQ(door.log(), "");
  const std::vector<std::string> lines =
      c.bbsLog.empty() ? std::vector<std::string>() : crlfSplit(door.dir.read("pcb/" + c.bbsLog));
  ASSERT_EQ(lines.size(), c.bbsLogLines.size()) << door.dir.read("pcb/" + c.bbsLog);
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_TRUE(sameLine(c.bbsLogLines[i], lines[i])) << "[" << lines[i] << "]";
}

void noop(LinePeer&, LinePeer&) {}

// Empty entries at the menu prompt until the door gives up. Each input
// drops what arrived before it, so an Enter that brought no new prompt
// came too early and is typed again. The sysop's terminal is read on the
// way, as a terminal does: a full one holds the door up.
void emptyEntriesUntilTheEnd(LinePeer& caller, LinePeer& sysop) {
  for (int i = 0; i < 60 && caller.seen.find("Excessive") == std::string::npos; ++i) {
    const std::size_t at = caller.seen.size();
    caller.send("\r");
    for (int wait = 0; wait < 50; ++wait) {
      if (caller.waitFor("Command? ", at, std::chrono::milliseconds(10))) break;
      sysop.waitUntil([] { return false; }, std::chrono::milliseconds(10));
    }
  }
}

// The sysop chats (F10), types a word, leaves with ESC; the caller quits.
void sysopChats(LinePeer& caller, LinePeer& sysop) {
  sysop.send("\x1b[21~");
  if (!sysop.waitForScreen("Press ESC to exit chat")) return;
  sysop.send("Hi John");
  if (!caller.waitFor("Hi John")) return;
  sysop.send("\x1b");
  if (!caller.waitFor("Chat mode terminated")) return;
  caller.waitFor("Command? ", caller.seen.find("Chat mode terminated"));
  caller.answer("Q");
}

INSTANTIATE_TEST_SUITE_P(
    Ends, CallEnd,
    ::testing::Values(
        EndCase{"TimeUsedUp", 3, [](DoorDir& d) { d.dir.write("pcb/DOOR.SYS", doorSys("COM1:", 1, 0)); }, false, noop,
                {"Time limit exceeded"}, "", {}},
        EndCase{"ExcessiveErrors", 3, [](DoorDir& d) { d.dir.write("pcb/DOOR.SYS", doorSys("COM1:", 1, 30)); }, true,
                emptyEntriesUntilTheEnd, {"Excessive Command Line Errors!", "NOVRADEX"}, "", {}},
        // A configuration edited by hand to no idle minutes: the first
        // prompt times out at once.
        EndCase{"IdleTimeOutOnPcboard", 1,
                [](DoorDir& d) {
                  pcboardFiles(d);
                  d.configure(1, 0);
                },
                false, noop, {"\a\r\n", "NOVRADEX"}, "CALLER2", {pcbLogLine("Keyboard Time Expired!")}},
        EndCase{"IdleTimeOutOnPcboardWithNoCaller", 1,
                [](DoorDir& d) {
                  pcboardFiles(d);
                  d.configure(1, 0);
                },
                false, noop, {"\a\r\n", "NOVRADEX"}, "CALLER2", {}, {"NOCALLER"}},
        EndCase{"SysopChatOnWildcat", 4,
                [](DoorDir& d) {
                  d.dir.write("pcb/DOOR.SYS", doorSys("COM1:", 7, 30, wildcatLines(d.dir.path() + "/pcb")));
                },
                true, sysopChats, {"Hi John", "Chat mode terminated", "NOVRADEX"}, "ACTIVITY.007",
                {"      * Sysop CHAT active at ##:##", "      * Sysop CHAT ended at ##:##"}}),
    [](const ::testing::TestParamInfo<EndCase>& p) { return std::string(p.param.name); });

// ---- A caller with Debian's telnet, through a telnet front end

// A loopback port nobody listens on at the moment.
int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

bool installed(const char* name) {
  const std::string path = std::string("/usr/bin/") + name;
  return ::access(path.c_str(), X_OK) == 0;
}

// socat plays the BBS's telnet front end: it accepts one caller and runs
// the door on the connection as its standard input and output, the way
// Linux BBS packages run native doors. The caller is Debian's telnet client
// on a real terminal.
TEST(TelnetCaller, UsesTheDoorThroughATelnetClientAndQuits) {
  if (!installed("socat") || !installed("telnet") || !novra_testing::TmuxPane::available())
    GTEST_SKIP() << "socat, telnet or tmux not installed";
  DoorDir door(3);
  door.dir.write("pcb/DOOR.SYS", doorSys("COM1:", 1, 30));
  const std::string port = std::to_string(freePort());
  int err[2];
  ASSERT_EQ(::pipe2(err, O_CLOEXEC), 0);
  const pid_t frontEnd = ::fork();
  if (frontEnd == 0) {
    ::setsid();
    if (::chdir(door.dir.path().c_str()) != 0) _exit(126);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(err[1], 2);
    ::setenv("NOVRADEX_LINE", "stdio", 1);
    ::setenv("NOVRADEX_TELNET", "1", 1);
    for (const char* v : {"PCBDOOR", "NOVRADEX_LOCAL", "NOVRADEX_CHARSET"}) ::unsetenv(v);
    std::vector<std::string> words = {"socat", "-d", "-d", "TCP-LISTEN:" + port + ",bind=127.0.0.1,reuseaddr",
                                      "EXEC:" + door.dir.file("novradex") + " NOVRADEX.CNF pcb,nofork"};
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv("/usr/bin/socat", argv.data());
    _exit(127);
  }
  ::close(err[1]);
  LinePeer frontEndLog;  // socat's own messages, and the door's standard error
  frontEndLog.fd = err[0];
  frontEndLog.answerPauses = false;
  ASSERT_TRUE(frontEndLog.waitFor("listening on")) << frontEndLog.seen;

  novra_testing::TmuxPane pane(80, 25, {"telnet", "127.0.0.1", port}, door.dir.path());
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor("Press (Enter) to continue")) << pane.row(1);
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("(30 min. left) NOVRADEX Command?")) << pane.row(1);
  pane.type("A 212");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("(No listings found in 212)"));
  ASSERT_TRUE(pane.waitFor("(Enter)=none?"));
  pane.press("Enter");
  // The menu comes again after the answered question, ending in the prompt
  // (on a fresh screen: the negotiated client answers the ANSI probe).
  const auto backAtThePrompt = [&] {
    auto rows = pane.rows();
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    bool menu = false;
    for (const std::string& row : rows) menu = menu || row.find("Search the list") != std::string::npos;
    return !rows.empty() && rows.back() == "(30 min. left) NOVRADEX Command?" && menu;
  };
  for (int i = 0; i < 200 && !backAtThePrompt(); ++i) ::poll(nullptr, 0, 25);
  ASSERT_TRUE(backAtThePrompt()) << [&] {
    std::string t;
    for (const std::string& row : pane.rows()) t += row + "\n";
    return t;
  }();
  pane.type("Q");
  pane.press("Enter");
  EXPECT_TRUE(pane.waitFor("Connection closed by foreign host."));
  for (const std::string& row : pane.rows()) EXPECT_EQ(row.find("Invalid Entry"), std::string::npos) << row;
  EXPECT_TRUE(pane.waitFor("NOVRADEX 1.0"));  // the closing notice, as the caller's terminal shows it

  const auto deadline = Clock::now() + std::chrono::seconds(20);
  int status = -1;
  while (::waitpid(frontEnd, &status, WNOHANG) != frontEnd) {
    if (Clock::now() > deadline) {
      ::kill(frontEnd, SIGKILL);
      ::waitpid(frontEnd, &status, 0);
      break;
    }
    frontEndLog.waitUntil([] { return false; }, std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << frontEndLog.seen;
  ::close(err[0]);
  EXPECT_EQ(door.log(), "");
}

}  // namespace
