// The real novradex program sends the list archive to a caller on an
// inherited socket: D, Zmodem, the shipped SEND.BAT with sz, rz at the
// caller's end, the result line, the log and back to the menu. Every wait
// is limited to 20 seconds so that a broken run cannot hang the suite.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/download/archive_testkit.h"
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

// Waits for a child; kills it after 20 seconds. Its exit status, or -1.
int finish(pid_t pid) {
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  for (;;) {
    int st = 0;
    if (::waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &st, 0);
      return -1;
    }
    ::poll(nullptr, 0, 10);
  }
}

using Caller = novra_testing::LinePeer;

TEST(DownloadProgram, ZmodemThroughTheShippedSendBatToACallerOnASocket) {
  if (!door::testkit::haveProgram("sz") || !door::testkit::haveProgram("rz")) GTEST_SKIP() << "lrzsz is not installed";
  novra_testing::TempDir dir;
  for (const auto& e : fs::directory_iterator(binDir()))
    if (e.is_regular_file()) fs::copy_file(e.path(), dir.file(e.path().filename().string()));
  ASSERT_TRUE(fs::exists(dir.file("SEND.BAT")));
  ASSERT_TRUE(fs::exists(dir.file("PROTOCOL.DAT")));
  door::DoorConfig c;
  c.bbsType = 3;
  c.listDirectory = dir.path() + "/";
  c.downloadDirectory = dir.path() + "/dl/";
  dir.write("NOVRADEX.CNF", door::formatConfig(c));
  dir.write("NOVRA123.LST", "The NOVRA list\r\n");
  std::string archive;
  for (int i = 0; i < 30000; ++i) archive += static_cast<char>((i * 131) ^ (i >> 7));
  dir.write("dl/NOVRA124.ZIP", archive);
  dir.write("in/.keep", "");
  dir.write("pcb/DOOR.SYS",
            "COM1:\r\n19200\r\n\r\n1\r\n\r\nY\r\n\r\n\r\n\r\nJOHN SMITH\r\nTown\r\n\r\n\r\n\r\n10\r\n\r\n\r\n\r\n30\r\n");
  const std::string dszLog = dir.file("dsz.log");

  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
  std::vector<std::string> words{dir.file("novradex"), dir.file("NOVRADEX.CNF"), dir.path() + "/pcb"};
  const pid_t doorPid = ::fork();
  if (doorPid == 0) {
    ::setsid();
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    const int out = ::open(dir.file("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(out, 2);
    if (sv[0] != 3) ::dup2(sv[0], 3);
    ::fcntl(3, F_SETFD, 0);  // the door inherits its line
    ::setenv("NOVRADEX_LINE", "fd:3", 1);
    ::setenv("DSZLOG", dszLog.c_str(), 1);
    ::unsetenv("NOVRADEX_LOCAL");
    ::unsetenv("PCBDOOR");
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(sv[0]);
  Caller caller;
  caller.fd = sv[1];

  if (!caller.waitFor("Command? ", 0)) {
    const int st = finish(doorPid);
    FAIL() << "exit " << st << ": " << caller.seen << dir.read("out.txt");
  }
  caller.answer("D");
  ASSERT_TRUE(caller.waitFor("(Enter)=(N)? ", 0)) << caller.seen;
  EXPECT_NE(caller.seen.find("(Z) Zmodem"), std::string::npos);
  caller.answer("Z");
  ASSERT_TRUE(caller.waitFor("Begin transfer now (CTRL X (Several times) to abort)\r\n", 0)) << caller.seen;
  const std::size_t afterTransfer = caller.seen.size();

  const pid_t rz = ::fork();
  if (rz == 0) {
    ::dup2(caller.fd, 0);
    ::dup2(caller.fd, 1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    if (::chdir(dir.file("in").c_str()) != 0) ::_exit(126);
    ::execlp("rz", "rz", "--binary", "--quiet", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  EXPECT_EQ(finish(rz), 0);

  EXPECT_TRUE(caller.waitFor("Transfer Successful, John. (Avg cps: ", afterTransfer)) << caller.seen.substr(afterTransfer);
  EXPECT_TRUE(caller.waitFor("Command? ", afterTransfer));
  caller.answer("Q");
  EXPECT_EQ(finish(doorPid), 0);
  ::close(caller.fd);

  EXPECT_EQ(dir.read("in/NOVRA124.ZIP"), archive);
  EXPECT_NE(dir.read("NOVRADEX.LOG").find(" Downloaded NOVRA124.ZIP ("), std::string::npos) << dir.read("NOVRADEX.LOG");
}

}  // namespace
