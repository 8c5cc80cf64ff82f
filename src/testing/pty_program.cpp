#include "testing/pty_program.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "testing/vt_screen.h"

namespace novra_testing {

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kLongest = std::chrono::seconds(20);
}  // namespace

PtyProgram::PtyProgram(const std::vector<std::string>& argv, const std::string& workDir,
                       const std::vector<std::string>& env) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  pid_ = ::forkpty(&term_.fd, nullptr, nullptr, &ws);
  if (pid_ == 0) {
    if (::chdir(workDir.c_str()) != 0) ::_exit(126);
    ::setenv("TERM", "xterm", 1);
    for (const char* name : {"NOVRADEX_LINE", "NOVRADEX_LOCAL", "PCBDOOR"}) ::unsetenv(name);
    for (const std::string& e : env) {
      const auto eq = e.find('=');
      if (eq == std::string::npos) {
        ::unsetenv(e.c_str());
      } else {
        ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
      }
    }
    std::vector<std::string> words = argv;
    std::vector<char*> args;
    for (auto& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  // A program drawing on the terminal asks for nothing on the way.
  term_.answerPauses = false;
}

PtyProgram::~PtyProgram() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (term_.fd >= 0) ::close(term_.fd);
}

int PtyProgram::finish() {
  if (pid_ <= 0) return -1;
  // The master reads end (EIO) once every holder of the slave is gone.
  term_.waitUntil([] { return false; }, kLongest);
  const auto deadline = Clock::now() + kLongest;
  for (;;) {
    int st = 0;
    if (::waitpid(pid_, &st, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    if (Clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
      return -1;
    }
    ::poll(nullptr, 0, 10);
  }
}

std::string PtyProgram::lastScreen() const {
  const std::size_t given = term_.seen.rfind("\x1b[?1049l");
  VtScreen vt(25, 80);
  vt.feed(term_.seen.substr(0, given));
  return vt.screenText();
}

}  // namespace novra_testing
