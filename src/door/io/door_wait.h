// Waiting, the door's way: every pass of a wait loop shows the local screen
// and hands the time to the clock; nothing spins.
#pragma once

#include <chrono>

namespace door {

struct Door;

inline constexpr std::chrono::milliseconds kPollInterval{20};

// Brings both screens up to date: the local one and the caller's, whose
// line sends what its transmit buffer holds. Every wait starts with it.
void flushScreens(Door& door);

// One pass of a wait loop with nothing to do: brings the local screen up to
// date and waits until input arrives, a signal comes or `upTo` has passed
// (kPollInterval at most while the keyboard holds half a key).
void doorPoll(Door& door, std::chrono::milliseconds upTo = kPollInterval);

// Waits `ticks` ticks of the 18.2-per-second PC clock (18 is about a
// second), across the midnight wrap of the tick count.
void waitTicks(Door& door, int ticks);

}  // namespace door
