// The real novradex program showing a hostile ANSI screen on the sysop's
// terminal: a local session on a pty, the welcome screen HELLOG in the
// door directory.
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/session/config_file.h"
#include "testing/built_programs.h"
#include "testing/line_peer.h"
#include "testing/temp_dir.h"
#include "testing/vt_screen.h"

namespace {

namespace fs = std::filesystem;

// Waits up to 20 seconds for the exit; the exit code, 128 + the signal, or
// -1 when it had to be killed.
int exitStatus(pid_t pid) {
  for (int i = 0; i < 2000; ++i) {
    int st = 0;
    if (::waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    ::usleep(10000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

TEST(AnsiScreenProgram, SequenceWithManyParametersInTheWelcomeScreen) {
  novra_testing::TempDir dir;
  novra_testing::copyBuiltPrograms(dir.path());
  door::DoorConfig c;
  c.bbsType = 3;
  c.listDirectory = dir.path() + "/";
  c.downloadDirectory = "NONE";
  dir.write("NOVRADEX.CNF", door::formatConfig(c));
  dir.write("NOVRA123.LST", "The NOVRA list\r\n");
  // A local call (COM0:) in graphics mode (line 20 "GR"), so HELLOG is shown.
  std::string doorSys = "COM0:\r\n2400\r\n\r\n1\r\n\r\nY\r\n\r\n\r\n\r\nJOHN SMITH\r\nTown\r\n\r\n\r\n\r\n10\r\n"
                        "\r\n\r\n\r\n30\r\nGR\r\n";
  dir.write("pcb/DOOR.SYS", doorSys);
  std::string params;
  for (int i = 0; i < 40; ++i) params += "1;";
  dir.write("HELLOG", "\x1b[2J\x1b[31;" + params + "1mWelcome art\r\n");

  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  novra_testing::LinePeer sysop;
  const pid_t pid = ::forkpty(&sysop.fd, nullptr, nullptr, &ws);
  if (pid == 0) {
    ::setenv("TERM", "xterm", 1);
    ::unsetenv("NOVRADEX_LINE");
    ::unsetenv("PCBDOOR");
    const std::string prog = dir.file("novradex"), cnf = dir.file("NOVRADEX.CNF"), sys = dir.path() + "/pcb";
    ::execl(prog.c_str(), prog.c_str(), cnf.c_str(), sys.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  EXPECT_TRUE(sysop.waitForScreen("Welcome art"));
  EXPECT_TRUE(sysop.waitForScreen("NOVRADEX Command?"));
  sysop.answer("Q");
  sysop.waitUntil([] { return false; }, std::chrono::seconds(2));
  EXPECT_EQ(exitStatus(pid), 0);
  ::close(sysop.fd);
}

}  // namespace
