#include "door/io/door_wait.h"

#include <algorithm>
#include <cstdint>

#include "door/io/session_calls.h"
#include "door/session/door.h"
#include "platform/signals.h"

namespace door {

namespace {

// Milliseconds that `ticks` clock ticks take, rounded up.
std::chrono::milliseconds ticksToMillis(std::int64_t ticks) {
  constexpr std::int64_t msPerDay = 86400000;
  return std::chrono::milliseconds((ticks * msPerDay + platform::kTicksPerDay - 1) / platform::kTicksPerDay);
}

// waitTicks reads nothing, so input must not cut its pauses short. It
// sleeps for the whole rest of the wait; its loop looks at the count again
// after a sleep a signal cut short.
void doorSleep(Door& door, std::chrono::milliseconds upTo) {
  flushScreens(door);
  door.sys.clock->sleep(upTo);
}

}  // namespace

void flushScreens(Door& door) {
  door.sys.screen->flush();
  if (door.line) door.line->flushOutput();
}

void doorPoll(Door& door, std::chrono::milliseconds upTo) {
  flushScreens(door);
  // Half a key (a lone ESC on the keyboard or from the caller) becomes a
  // key once its short wait is over, so such a wait stays short.
  const bool halfAKey = (door.sys.keyboard != nullptr && door.sys.keyboard->holding()) ||
                        door.callerKeys.parser.holding();
  if (halfAKey) upTo = std::min(upTo, kPollInterval);
  // Input the line has taken but not yet looked at would not wake the poll.
  if (door.line && door.line->holdsInput()) upTo = std::chrono::milliseconds(0);
  door.sys.clock->idle(upTo);
  // A termination request ends every wait the way a lost caller does, also
  // in a local session, which has no line to report it.
  if (platform::terminateRequested()) carrierLost(door);
}

void waitTicks(Door& door, int ticks) {
  if (ticks < 1) return;
  platform::Clock& clock = *door.sys.clock;
  const std::uint32_t start = clock.ticks();
  std::int64_t target = static_cast<std::int64_t>(start) + ticks;

  if (target > static_cast<std::int64_t>(platform::kTicksPerDay) - 1) {
    // The count wraps to 0 at midnight: wait for the wrap first. A wrap shows
    // as a count below the start, however late this loop looks.
    for (std::uint32_t now = clock.ticks(); now >= start; now = clock.ticks())
      doorSleep(door, ticksToMillis(static_cast<std::int64_t>(platform::kTicksPerDay) - now));
    target -= platform::kTicksPerDay;
  }
  for (std::uint32_t now = clock.ticks(); static_cast<std::int64_t>(now) < target; now = clock.ticks())
    doorSleep(door, ticksToMillis(target - now));
}

}  // namespace door
