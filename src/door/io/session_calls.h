// The session operations the caller I/O layer uses: the session clock, and
// the ends of a session, which never return.
#pragma once

#include <string_view>

namespace door {

struct Door;

// Recomputes session.minutesLeft (moving the session times back a day once
// midnight has passed).
void updateMinutesLeft(Door& door);
// True once the time of day has reached the session's end time.
bool sessionTimeUp(Door& door);

[[noreturn]] void carrierLost(Door& door);
[[noreturn]] void timeLimitExceeded(Door& door);
[[noreturn]] void endSession(Door& door);
void writeBbsLog(Door& door, std::string_view text);

}  // namespace door
