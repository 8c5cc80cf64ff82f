#include "door/io/wake_deadline.h"

#include <algorithm>
#include <limits>

#include "door/io/session_calls.h"
#include "door/session/door.h"

namespace door {

namespace {

// The bells of the idle time-out start this long before it (inputLine).
constexpr std::int32_t kIdleWarningLead = 60;
// However far the next deadline, a wait looks again after this long.
constexpr std::int64_t kLongestWaitMs = 60000;

// The earliest second after `now` among those considered.
struct Soonest {
  std::int32_t now;
  std::int32_t at = std::numeric_limits<std::int32_t>::max();
  // What was due at `now` or before has been handled by this pass.
  void consider(std::int64_t second) {
    if (second > now && second < at) at = static_cast<std::int32_t>(second);
  }
};

// The minutes left are (end - now) / 60 + 1: they drop when the seconds
// remaining pass below a multiple of 60, on seconds congruent to end + 1.
void considerMinutes(Soonest& next, const CallerSession& s) {
  const std::int64_t phase = ((static_cast<std::int64_t>(s.endTime) + 1 - next.now) % 60 + 60) % 60;
  next.consider(next.now + (phase == 0 ? 60 : phase));
  next.consider(s.endTime);
}

Soonest startFrom(Door& door, std::int64_t& nowMs) {
  nowMs = door.sys.clock->millisOfDay();
  return Soonest{static_cast<std::int32_t>(nowMs / 1000)};
}

std::chrono::milliseconds until(const Soonest& next, std::int64_t nowMs) {
  const std::int64_t ms = static_cast<std::int64_t>(next.at) * 1000 - nowMs;
  return std::chrono::milliseconds(std::clamp<std::int64_t>(ms, 1, kLongestWaitMs));
}

}  // namespace

std::chrono::milliseconds promptWait(Door& door) {
  const CallerSession& s = door.session;
  std::int64_t nowMs = 0;
  Soonest next = startFrom(door, nowMs);
  considerMinutes(next, s);
  // Each check is "now later than": it first holds one second after.
  const std::int64_t deadline = s.idleDeadline;
  if (!s.idleWarned) {
    next.consider(deadline - kIdleWarningLead + 1);
  } else {
    if (!s.idleWarned15) next.consider(static_cast<std::int64_t>(s.idleWarnAt15) + 1);
    if (!s.idleWarned30) next.consider(static_cast<std::int64_t>(s.idleWarnAt30) + 1);
    if (!s.idleWarned45) next.consider(static_cast<std::int64_t>(s.idleWarnAt45) + 1);
  }
  next.consider(deadline + 1);
  if (s.statusMode == 1) next.consider(s.helpUntil);
  return until(next, nowMs);
}

std::chrono::milliseconds pauseWait(Door& door, std::int32_t endOfPause) {
  std::int64_t nowMs = 0;
  Soonest next = startFrom(door, nowMs);
  considerMinutes(next, door.session);
  next.consider(static_cast<std::int64_t>(endOfPause) + 1);
  return until(next, nowMs);
}

std::chrono::milliseconds minutesWait(Door& door) {
  std::int64_t nowMs = 0;
  Soonest next = startFrom(door, nowMs);
  considerMinutes(next, door.session);
  return until(next, nowMs);
}

std::chrono::milliseconds outputWait(Door& door) {
  const CallerSession& s = door.session;
  if (!s.clockStarted) return std::chrono::milliseconds::max();
  updateMinutesLeft(door);  // midnight moves the deadlines back a day first
  std::int64_t until = static_cast<std::int64_t>(s.endTime) * 1000;
  // The time-out ends the input once the time of day is later than it.
  if (s.inputWaiting) until = std::min(until, (static_cast<std::int64_t>(s.idleDeadline) + 1) * 1000);
  return std::chrono::milliseconds(until - door.sys.clock->millisOfDay());
}

}  // namespace door
