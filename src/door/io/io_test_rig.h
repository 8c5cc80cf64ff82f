// An in-process door for the I/O tests: virtual clock, scripted caller and
// keyboard, memory screen; the session's ends are observable as an exit.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "door/session/door.h"
#include "platform/scripted_caller.h"
#include "testing/temp_dir.h"

namespace door::testing {

// A caller line that remembers when each write happened and can type one
// byte every `typeEvery` of virtual time (a caller who keeps typing).
class TimedLine final : public platform::CallerLine {
 public:
  TimedLine(platform::ScriptedCaller& caller, platform::Clock& clock) : caller_(caller), clock_(clock) {}
  struct Write {
    std::int64_t millis;  // virtual milliseconds since the line was made
    std::string bytes;
  };
  std::vector<Write> writes;
  std::chrono::milliseconds typeEvery{0};
  std::string typing = "a\b";

  bool carrierLost() override { return caller_.carrierLost(); }
  bool bytesWaiting() override;
  int readByte() override;
  void write(std::string_view bytes) override;
  void flushInput() override { caller_.flushInput(); }
  void close() override { caller_.close(); }

 private:
  std::int64_t nowMillis() const;
  platform::ScriptedCaller& caller_;
  platform::Clock& clock_;
  std::int64_t nextTypeAt_ = -1;
  std::size_t typed_ = 0;
  bool typedWaiting_ = false;
};

struct IoRig {
  // 12:00:00 on a Sunday; a session of 60 minutes with a 3-minute idle limit.
  static constexpr std::int32_t kStart = 12 * 3600;

  explicit IoRig(bool local = false);

  platform::VirtualClock clock{platform::CalendarDate{2026, 12, 20}, kStart};
  platform::TextScreen screen;
  platform::ScriptedKeyboard keys;
  platform::FakeProcessControl process;
  platform::ScriptedCaller caller;
  platform::Platform sys;
  Door door;
  CallerSession& s;
  novra_testing::TempDir dir;  // holds the BBS log

  static constexpr const char* kClosingNotice = "Thank you for calling";
  // The BBS log as written so far.
  std::string bbsLog() const { return dir.read("CALLER.LOG"); }

  // Replaces the line with a TimedLine over `caller`.
  TimedLine& useTimedLine();
  // Runs `body`; the exit code when the door exited, -1 when it returned.
  int run(const std::function<void()>& body);
  // Seconds of virtual time since the rig was made.
  double elapsedSeconds() const { return static_cast<double>(clock.elapsedMillis()) / 1000.0; }
};

}  // namespace door::testing
