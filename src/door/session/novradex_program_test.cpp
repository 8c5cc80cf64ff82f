// The real novradex program on a pseudo-terminal, as a sysop starts it.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/session/config_file.h"
#include "testing/built_programs.h"
#include "testing/temp_dir.h"
#include "testing/vt_screen.h"

namespace {

struct ProgramRun {
  std::string output;
  int status = -1;
  std::size_t repliesTyped = 0;  // how far the script got
};

std::string programPath() { return novra_testing::builtProgram("novradex"); }

// What a terminal shows after these bytes: the renderer redraws only the
// cells that change, so a text on screen need not stand whole in the bytes.
std::string screenOf(const std::string& bytes) {
  novra_testing::VtScreen vt(25, 80);
  vt.feed(bytes);
  return vt.screenText();
}

// Starts the program on a pty in `workDir`; whenever the screen so far
// shows the next trigger, types its reply. Gives up after 20 seconds so
// that a broken program cannot hang the suite.
ProgramRun runOnPty(const std::vector<std::string>& args, const std::string& workDir,
             std::vector<std::pair<std::string, std::string>> script) {
  int master = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    if (::chdir(workDir.c_str()) != 0) _exit(126);
    ::setenv("TERM", "xterm", 1);
    ::unsetenv("NOVRADEX_LINE");
    ::unsetenv("PCBDOOR");
    std::vector<char*> argv;
    std::string prog = programPath();
    argv.push_back(prog.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(prog.c_str(), argv.data());
    _exit(127);
  }
  ProgramRun run;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::size_t step = 0;
  for (;;) {
    if (step < script.size() && screenOf(run.output).find(script[step].first) != std::string::npos) {
      std::string reply = script[step].second;
      if (::write(master, reply.data(), reply.size()) < 0) break;
      ++step;
    }
    pollfd p{master, POLLIN, 0};
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      break;
    }
    if (::poll(&p, 1, 100) > 0) {
      char buf[4096];
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;  // the program is gone
      run.output.append(buf, static_cast<std::size_t>(n));
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(master);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.repliesTyped = step;
  return run;
}

struct BadStart {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> shows;
};

class ProgramBadCommandLine : public ::testing::TestWithParam<BadStart> {};

TEST_P(ProgramBadCommandLine, ShowsTheUsageAndEndsWithZero) {
  novra_testing::TempDir dir;
  dir.write("pcb/x", "");
  std::vector<std::string> args = GetParam().args;
  for (auto& a : args) {
    if (a.rfind("@", 0) == 0) a = dir.path() + a.substr(1);
  }
  // Any key cuts the 5-second pause short.
  ProgramRun r = runOnPty(args, dir.path(), {{"Pausing", " "}});
  EXPECT_EQ(r.status, 0);
  std::string screen = screenOf(r.output);
  EXPECT_NE(screen.find("Usage:    NOVRADEX CONFIG_FILE SYSTEM_DIR"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Pausing for 5 seconds (press any key)..."), std::string::npos);
  for (const std::string& s : GetParam().shows) {
    EXPECT_NE(screen.find(s), std::string::npos) << s << "\n" << screen;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramBadCommandLine,
    ::testing::Values(BadStart{"NoArguments", {}, {}},
                      BadStart{"MissingConfig", {"@/none.cnf", "@/pcb"}, {"ERROR - ", "none.cnf not found"}},
                      BadStart{"MissingDirectory", {"@/none.cnf", "@/nodir"}, {"nodir invalid location"}}),
    [](const ::testing::TestParamInfo<BadStart>& p) { return std::string(p.param.name); });

TEST(Program, LocalSessionReachesThePromptAndQuits) {
  novra_testing::TempDir dir;
  door::DoorConfig c;
  c.bbsType = 3;
  c.listDirectory = dir.path() + "/";
  c.downloadDirectory = "NONE";
  dir.write("NOVRADEX.CNF", door::formatConfig(c));
  dir.write("NOVRA123.LST", "The NOVRA list\r\n");  // the door needs a list to start
  std::string doorSys = "COM0:\r\n2400\r\n\r\n1\r\n\r\nY\r\n\r\n\r\n\r\nJOHN SMITH\r\nTown\r\n\r\n\r\n\r\n10\r\n"
                        "\r\n\r\n\r\n30\r\n";
  dir.write("pcb/DOOR.SYS", doorSys);
  // The welcome screen shipped beside the program comes first.
  ProgramRun r = runOnPty({dir.path() + "/NOVRADEX.CNF", dir.path() + "/pcb"}, dir.path(),
                          {{"Press (Enter) to continue", "\r"}, {"(30 min. left) NOVRADEX Command?", "Q\r"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.repliesTyped, 2u);  // the prompt was on screen and Q was typed there
  EXPECT_NE(r.output.find("\x1b[?1049l"), std::string::npos);  // the terminal is given back
}

}  // namespace

namespace {

// As a BBS starts it: no terminal at all. The usage text goes to standard
// output, or to standard error when standard output is the caller's line;
// without a keyboard the pause runs its full 5 seconds.
struct Headless {
  const char* name;
  const char* line;  // NOVRADEX_LINE, or null
  bool onStdout;
};

class ProgramHeadless : public ::testing::TestWithParam<Headless> {};

TEST_P(ProgramHeadless, UsageGoesWhereTheSysopReadsIt) {
  int out[2], err[2];
  ASSERT_EQ(::pipe(out), 0);
  ASSERT_EQ(::pipe(err), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::close(out[0]);
    ::close(err[0]);
    if (GetParam().line) {
      ::setenv("NOVRADEX_LINE", GetParam().line, 1);
    } else {
      ::unsetenv("NOVRADEX_LINE");
    }
    std::string prog = programPath();
    ::execl(prog.c_str(), prog.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  auto slurp = [](int fd) {
    std::string s;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return s;
  };
  std::string stdoutText = slurp(out[0]);
  std::string stderrText = slurp(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string& expected = GetParam().onStdout ? stdoutText : stderrText;
  const std::string& other = GetParam().onStdout ? stderrText : stdoutText;
  EXPECT_NE(expected.find("Usage:    novradex /L\n"), std::string::npos) << expected;
  EXPECT_EQ(other, "");
}

INSTANTIATE_TEST_SUITE_P(Lines, ProgramHeadless,
                         ::testing::Values(Headless{"NoLine", nullptr, true}, Headless{"Stdio", "stdio", false}),
                         [](const ::testing::TestParamInfo<Headless>& p) { return std::string(p.param.name); });

}  // namespace
