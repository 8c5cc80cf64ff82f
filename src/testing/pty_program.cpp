#include "testing/pty_program.h"

#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "testing/headless_program.h"
#include "testing/vt_screen.h"

namespace novra_testing {

PtyProgram::PtyProgram(const std::vector<std::string>& argv, const std::string& workDir,
                       const std::vector<std::string>& env) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  pid_ = ::forkpty(&term_.fd, nullptr, nullptr, &ws);
  if (pid_ == 0) {
    if (::chdir(workDir.c_str()) != 0) ::_exit(126);
    ::setenv("TERM", "xterm", 1);
    applyEnvironment(env);
    execProgram(argv);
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
  term_.waitUntil([] { return false; }, std::chrono::seconds(20));
  const int status = finishChild(pid_);
  pid_ = -1;
  return status;
}

std::string PtyProgram::lastScreen() const {
  const std::size_t given = term_.seen.rfind("\x1b[?1049l");
  VtScreen vt(25, 80);
  vt.feed(term_.seen.substr(0, given));
  return vt.screenText();
}

std::string PtyProgram::screenAfterExit() const {
  VtScreen vt(25, 80);
  vt.feed(term_.seen);
  return vt.screenText();
}

}  // namespace novra_testing
