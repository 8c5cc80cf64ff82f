// The start-up sequence that runs from the command line to the main menu.
#pragma once

#include <string>

namespace door {

struct Door;

// Configuration, drop file, switches, derived fields, line, session clock,
// colours, ANSI probe, list start-up, HELLO screen and the stacked command,
// then the main menu loop. Entered again when a local test session ends.
[[noreturn]] void initSession(Door& door);

// The command-line switches NOCALLER, NOLPT and NOBEEP.
void applySwitches(Door& door);
// Counts the caller as ANSI-capable when the terminal answers a cursor
// position request.
void probeAnsi(Door& door);
// The PCBDOOR value as the first menu entry ("S " + state, "A " + area code).
std::string stackedCommandFor(const std::string& pcbdoor);

}  // namespace door
