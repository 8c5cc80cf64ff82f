// Stand-in for the session clock while the session library does not link it.
#include "door/io/session_calls.h"
#include "door/session/door.h"

namespace door {

void updateMinutesLeft(Door& door) {
  CallerSession& s = door.session;
  std::int32_t now = door.sys.clock->timeOfDay();
  if (now < s.startTime) {
    s.startTime = 0;
    s.endTime -= platform::kSecondsPerDay;
    s.idleDeadline -= platform::kSecondsPerDay;
  }
  std::int32_t remaining = s.endTime - now;
  int minutes = remaining >= 1 ? remaining / 60 + 1 : 0;
  s.minutesLeft = minutes > s.minutesAllowed ? s.minutesAllowed : minutes;
}

bool sessionTimeUp(Door& door) { return door.sys.clock->timeOfDay() >= door.session.endTime; }

}  // namespace door
