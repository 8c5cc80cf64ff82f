// How long a wait of the door may sleep: until the first second at which
// one of the checks it makes on every pass could answer differently. Keys,
// caller bytes, a hang-up and signals end the wait sooner; nothing else
// needs a look in between.
#pragma once

#include <chrono>
#include <cstdint>

namespace door {

struct Door;

// One pass of inputLine: the idle bells and time-out, the session's end,
// the minutes left (whose change redraws the status line's times and its
// clock) and the end of the key reminder.
std::chrono::milliseconds promptWait(Door& door);
// One pass of a pause that gives up once the time of day is past `until`;
// the minutes left stay up to date while it waits.
std::chrono::milliseconds pauseWait(Door& door, std::int32_t until);
// One pass of a wait that only keeps the minutes left up to date (chat).
std::chrono::milliseconds minutesWait(Door& door);

// How much longer output the caller does not take may wait for room: until
// the session's time is up or, while an input waits, its idle time-out
// ends the call (zero or less once that has come); the longest wait there
// is before the session clock starts.
std::chrono::milliseconds outputWait(Door& door);

}  // namespace door
