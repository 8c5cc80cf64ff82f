#include "door/session/testing/door_doubles.h"

namespace door::testing {

DoorDoubles::DoorDoubles(std::int32_t timeOfDay, platform::CalendarDate date) : clock(date, timeOfDay) {
  sys.clock = &clock;
  sys.screen = &screen;
  sys.keyboard = &keys;
  sys.lines = &lines;
  sys.printer = &printer;
  sys.commands = &commands;
  sys.env = &env;
  sys.process = &process;
}

void DoorDoubles::openDoor(const std::string& programDir) {
  sys.programPath = programDir + "novradex";
  door = std::make_unique<Door>(sys);
  door->programDirectory = programDir;
}

void enterCall(DoorDoubles& rig, bool graphics, bool local) {
  Door& d = *rig.door;
  CallerSession& s = d.session;
  d.config.bbsType = 3;
  d.config.listDirectory = d.programDirectory;
  d.commReady = true;
  s.local = local;
  if (!local) d.line = std::make_unique<BorrowedLine>(rig.caller);
  s.graphics = graphics;
  s.ansiCapable = true;
  s.colourReset = graphics ? "\x1b[0m" : "";
  s.firstName = "JOHN";
  s.minutesAllowed = 60;
  s.startTime = 12 * 3600;
  s.endTime = s.startTime + 3600;
  s.minutesLeft = 60;
}

}  // namespace door::testing
