// The sysop's two status rows and function keys, as the input loop uses them.
#pragma once

namespace door {

struct Door;

// Draws both status rows, then updateStatusTimes.
void drawStatusLine(Door& door);
// Redraws the clock and minutes fields; remembers the minutes shown.
void updateStatusTimes(Door& door);

enum class SysopKeyResult {
  NotSysopKey,  // ordinary input
  Handled,      // used up
  ChatEnded,    // a chat ran (or was refused in a local session)
};
// F3, F6, F7, F9, F10 and ALT-H while an input waits.
SysopKeyResult handleSysopKey(Door& door, int key);

// Two-way typing with the caller; returns when the sysop ends it.
void sysopChat(Door& door);

}  // namespace door
