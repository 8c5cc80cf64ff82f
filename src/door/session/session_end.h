// Every way a session ends. None of these return.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "door/session/bbs_log.h"
#include "door/session/door_log.h"
#include "door/session/file_error.h"

namespace door {

struct Door;

// The BBS log's word for the idle time-out, and what a local session ended
// by it leaves on the sysop's terminal.
inline constexpr const char* kKeyboardTimeExpired = "Keyboard Time Expired!";
inline constexpr const char* kTimeLimitExceeded = "Time limit exceeded";

// The normal end: Q, a stacked command done, too many command-line errors,
// the idle time-out. Shows the closing notice; in the local test mode it
// waits for Enter and starts the program again at the maintenance menu.
[[noreturn]] void endSession(Door& door);
// The final exit of every end: status rows cleared, the line handed back as
// found (the caller stays connected), the signal handlers restored, exit
// code 0.
[[noreturn]] void exitDoor(Door& door);
// The caller is gone: NOVRADEX.LOG (and Wildcat's activity log) say so,
// nothing more is sent. A termination request ends the same way, unlogged.
[[noreturn]] void carrierLost(Door& door);
// "Time limit exceeded" to the caller, then the exit; even in the local
// test mode the program ends. A local session (the sysop's own) leaves the
// reason on the sysop's terminal, as it does after its idle time-out.
[[noreturn]] void timeLimitExceeded(Door& door);
// Ends the program before a session exists (no line, no status rows).
[[noreturn]] void endProgram(Door& door);

// The command line that brings the sysop back to the maintenance menu:
// "/L" and the switches of this run.
std::vector<std::string> maintenanceArgs(const Door& door);

// The carrier-loss event text of NOVRADEX.LOG, stamp included.
std::string droppedCarrierText(Door& door);

}  // namespace door
