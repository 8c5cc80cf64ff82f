#include "door/session/after_run.h"

#include "door/session/console_output.h"
#include "door/session/door.h"

namespace door {

std::string textAfterRun(const Door& door) {
  const std::string screenNote = door.localScreenError.empty() ? std::string() : door.localScreenError + "\n";
  if (!door.commReady) return screenNote + (door.sys.screen != nullptr ? screenLines(*door.sys.screen) : std::string());
  return screenNote + (door.exitNote.empty() ? std::string() : door.exitNote + "\n");
}

}  // namespace door
