#include "door/session/minutes_left.h"

#include "door/session/door.h"

namespace door {

void updateMinutesLeft(Door& door) { updateMinutesLeftAt(door, door.sys.clock->timeOfDay()); }

void updateMinutesLeftAt(Door& door, std::int32_t now) {
  CallerSession& s = door.session;
  if (now < s.startTime) {
    // Midnight passed: the start is now 0 so this happens once.
    s.startTime = 0;
    s.endTime -= platform::kSecondsPerDay;
    s.idleDeadline -= platform::kSecondsPerDay;
  }
  std::int32_t remaining = s.endTime - now;
  int minutes = remaining >= 1 ? remaining / 60 + 1 : 0;
  if (minutes > s.minutesAllowed) minutes = s.minutesAllowed;
  s.minutesLeft = minutes;
}

bool sessionTimeUp(Door& door) { return sessionTimeUpAt(door, door.sys.clock->timeOfDay()); }

bool sessionTimeUpAt(const Door& door, std::int32_t now) { return now >= door.session.endTime; }

}  // namespace door
