// The real novradex program, started the ways a sysop or a BBS starts it,
// on runs that end before any caller's session: what the last screen said
// about why the run ended must still be there once the program has gone
// (on the sysop's terminal, or on standard error without a local screen,
// never on the caller's line), and a start that fails says why, also in
// NOVRADEX.LOG.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "door/session/testing/built_door.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"
#include "testing/temp_dir.h"
#include "testing/vt_screen.h"

namespace {

namespace fs = std::filesystem;

const std::string kJohn = "JOHN SMITH" + std::string(22, ' ');
const std::string kNoName(32, ' ');  // no drop file read yet

// A door directory of its own (NOVRADEX.LOG is written beside the
// program), with a system directory pcb/ for the drop files.
// No configuration and no list until a case asks for them.
struct DoorDir : door::testing::BuiltDoor {
  DoorDir() {
    fs::remove(dir.file("NOVRADEX.CNF"));
    fs::remove(dir.file("NOVRA123.LST"));
    dir.write("pcb/.keep", "");
  }
  std::string path(const std::string& name) const { return dir.file(name); }
  void configure(int bbsType) {
    door::DoorConfig c = config();
    c.bbsType = bbsType;
    if (bbsType == 1) c.dropFileName = "PCBOARD.SYS";
    writeConfig(c);
    dir.write("NOVRA123.LST", "The NOVRA list\r\n");
  }
  // A DOOR.SYS for JOHN SMITH on COM1.
  void doorSys() { writeDoorSys("pcb"); }
};

// PCBoard files whose caller has user record 3 in a users file of one record.
void shortUsersFile(DoorDir& d) {
  d.configure(1);
  std::string sys(128, ' ');
  sys.replace(0, 2, "-1");
  sys.replace(18, 5, "2400 ");
  sys[23] = 3;
  sys[24] = 0;
  sys.replace(84, 10, "JOHN SMITH");
  sys[125] = '1';
  d.dir.write("pcb/PCBOARD.SYS", sys);
  const std::string users = d.dir.write("pcb/USERS", std::string(400, ' '));
  std::string dat;
  for (int i = 1; i <= 119; ++i) dat += (i == 29 ? users : std::string()) + "\r\n";
  d.dir.write("pcb/PCBOARD.DAT", dat);
}

// Where the sysop's screen is.
enum class Sysop {
  Terminal,  // the door's controlling terminal (a pty)
  Local,     // a pty named by NOVRADEX_LOCAL; the door has no terminal of its own
  Headless,  // none: standard output and error are pipes, standard input /dev/null
};

struct DoorRun {
  std::string screen;  // the sysop's terminal after the exit, as text
  bool altScreenLeft = false;
  std::string stdoutText, stderrText;
  int status = -1;
};

std::vector<char*> argvOf(std::vector<std::string>& words) {
  std::vector<char*> v;
  for (auto& w : words) v.push_back(w.data());
  v.push_back(nullptr);
  return v;
}

// Starts the door in the door directory with `args` and `env` (NOVRADEX_LINE
// and the like); on a sysop's terminal, types each reply once the screen
// shows its trigger, and a key to cut a closing pause short. Every run is
// limited to 20 seconds so that a broken program cannot hang the suite.
DoorRun runDoor(const DoorDir& d, Sysop sysop, const std::vector<std::string>& args,
            const std::vector<std::pair<std::string, std::string>>& env,
            const std::vector<std::pair<std::string, std::string>>& script) {
  std::vector<std::string> words{d.path("novradex")};
  words.insert(words.end(), args.begin(), args.end());
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1, localSlave = -1, out[2] = {-1, -1}, err[2] = {-1, -1};
  std::string localName;
  if (sysop == Sysop::Local) {
    EXPECT_EQ(::openpty(&master, &localSlave, nullptr, nullptr, &ws), 0);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(localSlave, F_SETFD, FD_CLOEXEC);
    localName = ::ttyname(localSlave);
  }
  if (sysop != Sysop::Terminal) {
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
  }
  auto child = [&] {
    if (::chdir(d.dir.path().c_str()) != 0) _exit(126);
    ::setenv("TERM", "xterm", 1);
    for (const char* v : {"NOVRADEX_LINE", "NOVRADEX_LOCAL", "PCBDOOR", "NO_COLOR"}) ::unsetenv(v);
    if (!localName.empty()) ::setenv("NOVRADEX_LOCAL", localName.c_str(), 1);
    ::close(9);  // "fd:9" names a descriptor that is not open
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    ::execv(words[0].c_str(), argvOf(words).data());
    _exit(127);
  };
  pid_t pid = -1;
  if (sysop == Sysop::Terminal) {
    pid = ::forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) child();
  } else {
    pid = ::fork();
    if (pid == 0) {
      ::setsid();  // no controlling terminal
      const int null = ::open("/dev/null", O_RDONLY);
      ::dup2(null, 0);
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      child();
    }
    ::close(out[1]);
    ::close(err[1]);
  }

  DoorRun run;
  if (master >= 0) {
    novra_testing::LinePeer screen;
    screen.fd = master;
    screen.answerPauses = false;
    for (const auto& [trigger, reply] : script) {
      if (!screen.waitForScreen(trigger)) break;
      screen.send(reply);
    }
    if (sysop == Sysop::Terminal) {
      // A controlling terminal reads as closed once the program is gone.
      screen.waitUntil([] { return false; }, std::chrono::seconds(20));
    } else {
      // The test keeps NOVRADEX_LOCAL's pty open: read on a moment after the exit.
      screen.waitUntil([&] { return ::waitpid(pid, &run.status, WNOHANG) == pid && (pid = -1, true); },
                       std::chrono::seconds(20));
      screen.waitUntil([] { return false; }, std::chrono::milliseconds(300));
    }
    novra_testing::VtScreen vt(25, 80);
    vt.feed(screen.seen);
    run.screen = vt.screenText();
    run.altScreenLeft = screen.seen.find("\x1b[?1049h") != std::string::npos && !vt.altScreen();
    ::close(master);
    if (localSlave >= 0) ::close(localSlave);
  }
  if (out[0] >= 0) {
    run.stdoutText = novra_testing::readToEnd(out[0]);
    run.stderrText = novra_testing::readToEnd(err[0]);
    ::close(out[0]);
    ::close(err[0]);
  }
  if (pid > 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (::waitpid(pid, &run.status, WNOHANG) != pid) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &run.status, 0);
        break;
      }
      ::poll(nullptr, 0, 20);
    }
  }
  run.status = WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
  return run;
}

struct EndCase {
  const char* name;
  Sysop sysop;
  std::function<void(DoorDir&)> setUp;
  // "@" in an argument, a value or a text stands for the door directory.
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> env;
  std::vector<std::pair<std::string, std::string>> script;
  std::vector<std::string> leaves;  // texts left for the sysop after the exit
  std::string logged;               // NOVRADEX.LOG's line from column 33 on, up to the time stamp; "" none
  std::string logName = kJohn;
};

std::string expand(std::string s, const DoorDir& d) {
  for (std::size_t at = s.find('@'); at != std::string::npos; at = s.find('@', at + d.dir.path().size()))
    s.replace(at, 1, d.dir.path());
  return s;
}

// ctest lists the case by its name, not by its bytes.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class RunWithoutACaller : public ::testing::TestWithParam<EndCase> {};

TEST_P(RunWithoutACaller, LeavesWhyItEndedForTheSysop) {
  const EndCase& c = GetParam();
  DoorDir d;
  c.setUp(d);
  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(expand(a, d));
  std::vector<std::pair<std::string, std::string>> env;
  for (const auto& [name, value] : c.env) env.emplace_back(name, expand(value, d));
  std::vector<std::pair<std::string, std::string>> script;
  for (const auto& [trigger, reply] : c.script) script.emplace_back(expand(trigger, d), reply);

  const DoorRun r = runDoor(d, c.sysop, args, env, script);
  EXPECT_EQ(r.status, 0);
  if (c.sysop == Sysop::Headless) {
    for (const std::string& text : c.leaves) EXPECT_NE(r.stderrText.find(expand(text, d)), std::string::npos) << r.stderrText;
    // Standard output may be the caller's line or the BBS's: nothing of it there.
    EXPECT_EQ(r.stdoutText, "");
  } else {
    EXPECT_TRUE(r.altScreenLeft) << r.screen;
    for (const std::string& text : c.leaves) EXPECT_NE(r.screen.find(expand(text, d)), std::string::npos) << r.screen;
  }
  if (c.logged.empty()) {
    EXPECT_EQ(d.log(), "");
  } else {
    EXPECT_EQ(d.log().rfind(c.logName + " " + expand(c.logged, d) + " (", 0), 0u) << d.log();
  }
}

const auto kNoFiles = [](DoorDir&) {};
const auto kDoorSys = [](DoorDir& d) {
  d.configure(3);
  d.doorSys();
};
const auto kNoDropFile = [](DoorDir& d) { d.configure(3); };
const auto kBadDoorSys = [](DoorDir& d) {
  d.configure(3);
  d.dir.write("pcb/DOOR.SYS/.keep", "");  // a directory where the file should be
};
const std::vector<std::string> kDoorArgs{"@/NOVRADEX.CNF", "@/pcb"};
const std::pair<std::string, std::string> kAnyKey{"Pausing for 5 seconds", " "};
const std::string kStdio = "stdio";

INSTANTIATE_TEST_SUITE_P(
    Cases, RunWithoutACaller,
    ::testing::Values(
        EndCase{"LocalTestWithAMissingConfiguration", Sysop::Terminal, kNoFiles, {"/L"}, {},
                {{"Select number", "2"}, {"Specify config file", "\r"}, {"Start with color graphics", "\r"}},
                {"NOVRADEX.CNF not found - terminating"}, ""},
        EndCase{"PersonaliseWithAMissingConfiguration", Sysop::Terminal, kNoFiles, {"@/NOSUCH.CNF", "/REG"}, {}, {},
                {"ERROR - @/NOSUCH.CNF not found", "@/NOSUCH.CNF not found - terminating"}, ""},
        EndCase{"UsersRecordPastTheEndOfTheFile", Sysop::Terminal, shortUsersFile, kDoorArgs, {}, {},
                {"Error: @/pcb/USERS (Error accessing file) (62)"}, "Error: @/pcb/USERS (Error accessing file) (62)"},
        EndCase{"UsersRecordPastTheEndHeadless", Sysop::Headless, shortUsersFile, kDoorArgs, {{"NOVRADEX_LINE", kStdio}},
                {}, {"Error: @/pcb/USERS (Error accessing file) (62)"},
                "Error: @/pcb/USERS (Error accessing file) (62)"},
        EndCase{"DropFileThatIsNoFile", Sysop::Terminal, kBadDoorSys, kDoorArgs, {}, {kAnyKey},
                {"Error: @/pcb/DOOR.SYS (Error accessing file) (75)", "Usage:    novradex /L"},
                "Error: @/pcb/DOOR.SYS (Error accessing file) (75)", kNoName},
        EndCase{"MissingDropFile", Sysop::Terminal, kNoDropFile, kDoorArgs, {}, {kAnyKey},
                {"Error: @/pcb/DOOR.SYS (File not found)", "Usage:    novradex /L"},
                "Error: @/pcb/DOOR.SYS (File not found)", kNoName},
        EndCase{"MissingDropFileHeadless", Sysop::Headless, kNoDropFile, kDoorArgs, {{"NOVRADEX_LINE", kStdio}}, {},
                {"Error: @/pcb/DOOR.SYS (File not found)", "Usage:    novradex /L"},
                "Error: @/pcb/DOOR.SYS (File not found)", kNoName},
        EndCase{"ClosedInheritedLine", Sysop::Headless, kDoorSys, kDoorArgs, {{"NOVRADEX_LINE", "fd:9"}}, {},
                {"Error opening line fd:9 (Bad file descriptor)"}, "Error opening line fd:9 (Bad file descriptor)"},
        EndCase{"RefusedLoopbackLine", Sysop::Local, kDoorSys, kDoorArgs, {{"NOVRADEX_LINE", "tcp:1"}},
                {{"Error opening line", " "}}, {"Error opening line tcp:1 (Connection refused)"},
                "Error opening line tcp:1 (Connection refused)"},
        EndCase{"MissingLineDevice", Sysop::Terminal, kDoorSys, kDoorArgs, {{"NOVRADEX_LINE", "@/ttyNONE"}},
                {{"Error opening line", " "}}, {"Error opening line @/ttyNONE (No such file or directory)"},
                "Error opening line @/ttyNONE (No such file or directory)"}),
    [](const ::testing::TestParamInfo<EndCase>& p) { return std::string(p.param.name); });

}  // namespace
