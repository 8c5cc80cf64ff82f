// Ending the program. Every exit path runs the restore hooks first (terminal
// and line settings back as found); tests replace the exit with an
// observable event.
#pragma once

#include <functional>

namespace platform {

class ProcessControl {
 public:
  virtual ~ProcessControl() = default;
  [[noreturn]] virtual void exit(int code) = 0;
};

// Runs the restore hooks, then std::exit.
class SystemProcessControl final : public ProcessControl {
 public:
  [[noreturn]] void exit(int code) override;
};

// Test double: exit() throws ExitRequested, which the test harness catches.
struct ExitRequested {
  int code;
};
class FakeProcessControl final : public ProcessControl {
 public:
  [[noreturn]] void exit(int code) override { throw ExitRequested{code}; }
};

// Restore hooks run in reverse order of registration, once, on every exit
// path (normal exit, SIGTERM, fatal signals handled by signals.h).
int addRestoreHook(std::function<void()> hook);
void removeRestoreHook(int id);
void runRestoreHooks();

}  // namespace platform
