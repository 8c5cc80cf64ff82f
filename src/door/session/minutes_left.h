// The session clock: minutes left for the prompt, the status line and the
// time-limit check.
#pragma once

#include <cstdint>

namespace door {

struct Door;

// Recomputes session.minutesLeft from the time of day. When midnight has
// passed since the start, the session times move back one day (once).
void updateMinutesLeft(Door& door);
// The same from a time of day read already.
void updateMinutesLeftAt(Door& door, std::int32_t now);
// True once the time of day has reached the session's end time.
bool sessionTimeUp(Door& door);
// The same at a time of day read already.
bool sessionTimeUpAt(const Door& door, std::int32_t now);

}  // namespace door
