// Ending the program. Every exit path runs the restore hooks first (terminal
// and line settings back as found); tests replace the exit with an
// observable event.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

class ProcessControl {
 public:
  virtual ~ProcessControl() = default;
  [[noreturn]] virtual void exit(int code) = 0;
  // Starts the program afresh with `args`, in place of this run (after the
  // restore hooks): the way back to the start that keeps nothing of the run
  // that ends. Ends with exit code 0 when the program cannot be started.
  virtual void restart(const std::vector<std::string>& args) {
    (void)args;
    exit(0);
  }
};

// Runs the restore hooks, then std::exit.
class SystemProcessControl final : public ProcessControl {
 public:
  [[noreturn]] void exit(int code) override;
  [[noreturn]] void restart(const std::vector<std::string>& args) override;
};

// Test double: exit() throws ExitRequested, which the test harness catches.
struct ExitRequested {
  int code;
};
class FakeProcessControl final : public ProcessControl {
 public:
  [[noreturn]] void exit(int code) override { throw ExitRequested{code}; }
  // A restart is recorded and ends the run under test like an exit with 0.
  std::vector<std::vector<std::string>> restarts;
  [[noreturn]] void restart(const std::vector<std::string>& args) override {
    restarts.push_back(args);
    throw ExitRequested{0};
  }
};

// Restore hooks run in reverse order of registration, once, on every exit
// path (normal exit, SIGTERM, fatal signals handled by signals.h).
int addRestoreHook(std::function<void()> hook);
void removeRestoreHook(int id);
void runRestoreHooks();

}  // namespace platform
