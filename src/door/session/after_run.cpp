#include "door/session/after_run.h"

#include "door/session/console_output.h"
#include "door/session/door.h"

namespace door {

std::string textAfterRun(const Door& door) {
  if (!door.commReady) return door.sys.screen != nullptr ? screenLines(*door.sys.screen) : std::string();
  return door.exitNote.empty() ? std::string() : door.exitNote + "\n";
}

}  // namespace door
