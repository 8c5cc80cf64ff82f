// An in-process door on doubles of every outside service (virtual clock,
// memory screen, scripted keyboard and caller, fake lines, printer,
// commands, environment and processes), without a test framework, so that
// the unit tests and the fuzz harnesses share it.
#pragma once

#include <memory>
#include <string>

#include "door/session/door.h"
#include "platform/commands.h"
#include "platform/environment.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/scripted_caller.h"

namespace door::testing {

// A line the door can own while the test keeps the scripted caller.
class BorrowedLine final : public platform::CallerLine {
 public:
  explicit BorrowedLine(platform::CallerLine& l) : l_(l) {}
  bool carrierLost() override { return l_.carrierLost(); }
  bool bytesWaiting() override { return l_.bytesWaiting(); }
  int readByte() override { return l_.readByte(); }
  void write(std::string_view bytes) override { l_.write(bytes); }
  void flushInput() override { l_.flushInput(); }
  void close() override { l_.close(); }
  int terminalRows() const override { return l_.terminalRows(); }

 private:
  platform::CallerLine& l_;
};

struct DoorDoubles {
  // 12:00:00 on 20 December 2026 unless a test says otherwise.
  explicit DoorDoubles(std::int32_t timeOfDay = 12 * 3600,
                       platform::CalendarDate date = platform::CalendarDate{2026, 12, 20});
  DoorDoubles(const DoorDoubles&) = delete;
  DoorDoubles& operator=(const DoorDoubles&) = delete;

  platform::VirtualClock clock;
  platform::TextScreen screen;
  platform::ScriptedKeyboard keys;
  platform::ScriptedCaller caller;
  platform::FakeLineOpener lines{&caller};
  platform::FakePrinter printer;
  platform::FakeCommandRunner commands;
  platform::FakeEnvironment env;
  platform::FakeProcessControl process;
  platform::Platform sys;
  std::unique_ptr<Door> door;

  // Makes `door` with its program (and NOVRADEX.LOG) in `programDir`
  // (ending in '/'), as startDoor would find it.
  void openDoor(const std::string& programDir);
};

// Puts the door in the middle of a call: BBS type 3 with the list in the
// program directory, the line ready (the scripted caller's unless local),
// JOHN on an ANSI terminal, graphics or not, one hour left from 12:00.
void enterCall(DoorDoubles& rig, bool graphics, bool local);

}  // namespace door::testing
