// Line input from the caller and the sysop's keyboard at once, with echo on
// both sides, the first-key filter, the length limit, and the watch on the
// session (carrier, time, idle time-out, status line, sysop keys).
#pragma once

namespace door {

struct Door;

// Reads a line ended by Enter into inputText, upper-cased. Uses maxInput,
// hotKeys and eraseOnEnter as set by the caller; maxInput goes back to 2 and
// lineEnd to Newline. Does not return when the carrier goes, the time is up
// or the idle time-out expires. After a sysop chat at the main menu prompt
// (or any chat key in a local session) it returns at once with restartMenu
// set and inputText empty.
void inputLine(Door& door);

// Sets maxInput to `width` and, on an ANSI terminal, draws the bracketed
// field with the cursor on its first blank.
void showInputField(Door& door, int width);

}  // namespace door
