// The command line's switches in the real novradex program: a system
// directory whose name ends like a switch serves the caller, and the
// sysop's modes started without a terminal say so and end.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/session/config_file.h"
#include "testing/line_peer.h"
#include "testing/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

std::string binDir() {
  const char* dir = std::getenv("NOVRA_BIN_DIR");
  return dir ? dir : ".";
}

// A door directory with the built programs and shipped files, a
// configuration and a list.
struct DoorDir {
  novra_testing::TempDir dir;
  DoorDir() {
    for (const auto& e : fs::directory_iterator(binDir()))
      if (e.is_regular_file()) fs::copy_file(e.path(), dir.file(e.path().filename().string()));
    door::DoorConfig c;
    c.bbsType = 3;
    c.listDirectory = dir.path() + "/";
    c.downloadDirectory = "NONE";
    dir.write("NOVRADEX.CNF", door::formatConfig(c));
    dir.write("NOVRA123.LST", "The NOVRA list\r\n");
  }
};

// Waits for a child; kills it after 20 seconds. Its exit status, or -1.
int finish(pid_t pid) {
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  for (;;) {
    int st = 0;
    if (::waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &st, 0);
      return -1;
    }
    ::poll(nullptr, 0, 10);
  }
}

// The program in a session of its own with no terminal at all: standard
// input from `stdinFd` (or /dev/null), output to `stdoutFd` and `stderrFd`.
pid_t startWithoutTerminal(std::vector<std::string> words, int stdinFd, int stdoutFd, int stderrFd,
                           const std::string& line) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(stdinFd >= 0 ? stdinFd : null, 0);
    ::dup2(stdoutFd, 1);
    ::dup2(stderrFd, 2);
    if (line.empty()) {
      ::unsetenv("NOVRADEX_LINE");
    } else {
      ::setenv("NOVRADEX_LINE", line.c_str(), 1);
    }
    ::unsetenv("NOVRADEX_LOCAL");
    ::unsetenv("PCBDOOR");
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

struct SystemDir {
  const char* name;
  const char* dir;  // below the door directory
};

void PrintTo(const SystemDir& c, std::ostream* os) { *os << c.dir; }

class SwitchLikeSystemDirectory : public ::testing::TestWithParam<SystemDir> {};

// As a Linux BBS runs a native door: the caller on the door's stdio, the
// drop file in a directory whose name ends like a switch. (The bare
// configuration name keeps the tail within its 64 characters.)
TEST_P(SwitchLikeSystemDirectory, ServesTheCaller) {
  ::signal(SIGPIPE, SIG_IGN);  // a door that ended early must fail the test, not end it
  DoorDir door;
  const std::string system = door.dir.path() + "/" + GetParam().dir;
  door.dir.write(std::string(GetParam().dir) + "/DOOR.SYS",
                 "COM1:\r\n2400\r\n\r\n1\r\n\r\nY\r\n\r\n\r\n\r\nJOHN SMITH\r\nTown\r\n\r\n\r\n\r\n10\r\n\r\n\r\n\r\n30\r\n");
  int toDoor[2], fromDoor[2];
  ASSERT_EQ(::pipe2(toDoor, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(fromDoor, O_CLOEXEC), 0);
  const int err = ::open(door.dir.file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t pid = startWithoutTerminal({door.dir.file("novradex"), "NOVRADEX.CNF", system},
                                         toDoor[0], fromDoor[1], err, "stdio");
  ::close(toDoor[0]);
  ::close(fromDoor[1]);
  ::close(err);
  novra_testing::LinePeer caller;
  caller.fd = fromDoor[0];
  caller.writeFd = toDoor[1];

  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen << door.dir.read("stderr.txt");
  const std::size_t at = caller.seen.size();
  caller.answer("Q");
  EXPECT_TRUE(caller.waitFor("NOVRADEX", at));  // the closing notice
  EXPECT_EQ(finish(pid), 0);
  ::close(fromDoor[0]);
  ::close(toDoor[1]);
  EXPECT_EQ(door.dir.read("stderr.txt"), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, SwitchLikeSystemDirectory,
                         ::testing::Values(SystemDir{"EndsInL", "bbs/l"}, SystemDir{"EndsInReg", "bbs/reg"},
                                           SystemDir{"EndsInCapitalL", "node/L"}),
                         [](const ::testing::TestParamInfo<SystemDir>& p) { return std::string(p.param.name); });

struct SysopMode {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

void PrintTo(const SysopMode& c, std::ostream* os) { *os << c.name; }

class SysopModeWithoutTerminal : public ::testing::TestWithParam<SysopMode> {};

// `novradex /L </dev/null >file`: no terminal for the sysop's screen and
// keys, so the program says so on standard error and ends.
TEST_P(SysopModeWithoutTerminal, SaysItNeedsATerminalAndEnds) {
  DoorDir door;
  const std::string program = door.dir.read("LOKNOVR.EXE");
  const int out = ::open(door.dir.file("stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = ::open(door.dir.file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  std::vector<std::string> words{door.dir.file("novradex")};
  words.insert(words.end(), GetParam().args.begin(), GetParam().args.end());
  const pid_t pid = startWithoutTerminal(words, -1, out, err, "");
  ::close(out);
  ::close(err);
  EXPECT_EQ(finish(pid), 0);
  EXPECT_EQ(door.dir.read("stderr.txt"), GetParam().message);
  EXPECT_EQ(door.dir.read("stdout.txt"), "");
  EXPECT_EQ(door.dir.read("LOKNOVR.EXE"), program);
  EXPECT_FALSE(door.dir.exists("LOKNOVR.ZIP"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SysopModeWithoutTerminal,
    ::testing::Values(SysopMode{"Maintenance", {"/L"}, "NOVRADEX /L needs a terminal\n"},
                      SysopMode{"MaintenanceInLowerCase", {"/l", "NOBEEP"}, "NOVRADEX /L needs a terminal\n"},
                      SysopMode{"Personalisation", {"NOVRADEX.CNF", "/REG"}, "NOVRADEX /REG needs a terminal\n"}),
    [](const ::testing::TestParamInfo<SysopMode>& p) { return std::string(p.param.name); });

}  // namespace
