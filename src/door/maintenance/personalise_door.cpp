#include "door/maintenance/personalise_door.h"

#include "door/maintenance/personalise.h"
#include "door/session/door.h"
#include "platform/signals.h"

namespace door::maintenance {

void personaliseForDoor(Door& door) {
  platform::Platform& sys = door.sys;
  if (!sys.screen || !sys.keyboard || !sys.clock || !sys.commands) return;
  PersonaliseIo io{*sys.screen, *sys.keyboard, *sys.clock, *sys.commands,
                   [] { return platform::terminateRequested() || platform::hangupReceived(); }};
  const PersonaliseSettings settings{door.config.systemName, door.config.downloadDirectory, door.programDirectory, ""};
  personaliseSearcher(io, settings);
}

}  // namespace door::maintenance

namespace door::maintenance {

void installPersonaliseHook(Door& door) { door.hooks.personalise = [](Door& d) { personaliseForDoor(d); }; }

}  // namespace door::maintenance
