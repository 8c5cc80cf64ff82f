// Every way a session ends. None of these return, except reportFileError.
#pragma once

#include <string>
#include <string_view>

namespace door {

struct Door;

// The normal end: Q, a stacked command done, too many command-line errors,
// the idle time-out. Shows the closing notice.
[[noreturn]] void endSession(Door& door);
// The final exit of every end: status rows cleared, the line handed back,
// the signal handlers restored, exit code 0.
[[noreturn]] void exitDoor(Door& door);
[[noreturn]] void carrierLost(Door& door);
[[noreturn]] void timeLimitExceeded(Door& door);
// Ends the program before a session exists (no line, no status rows).
[[noreturn]] void endProgram(Door& door);

// "Error: " + path + the reason for a file error number.
std::string fileErrorMessage(const std::string& path, int error);
// Shows a file error: on the local screen only (with a short pause) until
// the line is set up, then to the caller.
void reportFileError(Door& door, const std::string& path, int error);

// Appends a line to the BBS's own log (BBS types 1 and 4).
void writeBbsLog(Door& door, std::string_view text);

}  // namespace door
