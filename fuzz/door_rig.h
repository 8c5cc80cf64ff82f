// A door in the middle of a call for the screen harnesses: every outside
// service a double (virtual clock, scripted caller, memory screen), the
// program directory the process's scratch directory, one hour left and
// the caller on an ANSI terminal, reading non-stop so no page waits.
// Cheap to make once per input, so each input starts from the same door.
#pragma once

#include <functional>
#include <memory>

#include "door/session/door.h"
#include "fuzz_support.h"
#include "platform/commands.h"
#include "platform/environment.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/scripted_caller.h"

namespace novra_fuzz {

// Lends the scripted caller to the door, which owns its line.
class LentLine final : public platform::CallerLine {
 public:
  explicit LentLine(platform::CallerLine& l) : l_(l) {}
  bool carrierLost() override { return l_.carrierLost(); }
  bool bytesWaiting() override { return l_.bytesWaiting(); }
  int readByte() override { return l_.readByte(); }
  void write(std::string_view bytes) override { l_.write(bytes); }
  void flushInput() override { l_.flushInput(); }
  void close() override { l_.close(); }

 private:
  platform::CallerLine& l_;
};

struct DoorRig {
  platform::VirtualClock clock{platform::CalendarDate{2026, 12, 20}, 12 * 3600};
  platform::TextScreen screen;
  platform::ScriptedKeyboard keys;
  platform::ScriptedCaller caller;
  platform::FakeLineOpener lines{&caller};
  platform::FakePrinter printer;
  platform::FakeCommandRunner commands;
  platform::FakeEnvironment env;
  platform::FakeProcessControl process;
  platform::Platform sys;
  std::unique_ptr<door::Door> door;

  DoorRig(bool graphics, bool local) {
    sys.clock = &clock;
    sys.screen = &screen;
    sys.keyboard = &keys;
    sys.lines = &lines;
    sys.printer = &printer;
    sys.commands = &commands;
    sys.env = &env;
    sys.process = &process;
    sys.programPath = scratchDir() + "/novradex";
    door = std::make_unique<door::Door>(sys);
    door::Door& d = *door;
    door::CallerSession& s = d.session;
    d.programDirectory = scratchDir() + "/";
    d.writeStdout = [](std::string_view) {};
    d.config.bbsType = 3;
    d.config.listDirectory = d.programDirectory;
    d.commReady = true;
    s.local = local;
    if (!local) d.line = std::make_unique<LentLine>(caller);
    s.graphics = graphics;
    s.ansiCapable = true;
    s.colourReset = graphics ? "\x1b[0m" : "";
    s.firstName = "JOHN";
    s.minutesAllowed = 60;
    s.startTime = 12 * 3600;
    s.endTime = s.startTime + 3600;
    s.minutesLeft = 60;
    s.nonStop = true;
  }

  // Runs `body`; an end of the session (the door's exit) is a normal end.
  void run(const std::function<void()>& body) {
    try {
      body();
    } catch (const platform::ExitRequested&) {
    }
  }
};

}  // namespace novra_fuzz
