#include "door/io/status_line.h"

#include "door/session/door.h"
#include "platform/keyboard.h"

namespace door {

// The rows themselves come with the status line; until then only the
// bookkeeping the input loop depends on is kept.
void drawStatusLine(Door& door) { updateStatusTimes(door); }

void updateStatusTimes(Door& door) { door.session.shownMinutes = door.session.minutesLeft; }

SysopKeyResult handleSysopKey(Door& door, int key) {
  namespace k = platform::key;
  switch (key) {
    case k::F3:
    case k::F6:
    case k::F7:
    case k::F9:
    case k::AltH:
      return SysopKeyResult::Handled;
    case k::F10:
      sysopChat(door);
      return SysopKeyResult::ChatEnded;
    default:
      return SysopKeyResult::NotSysopKey;
  }
}

void sysopChat(Door&) {}

}  // namespace door
