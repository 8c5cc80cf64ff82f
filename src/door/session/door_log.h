// NOVRADEX.LOG: the door's own log in the program directory, shared by every
// node. One line per event: the caller's name in 32 columns, then the event.
#pragma once

#include <string>
#include <string_view>

namespace door {

struct Door;

inline constexpr std::size_t kDoorLogNameWidth = 32;

// " (" + "MM-DD-YYYY" + " " + "HH:MM" + ") " + node text: the tail of every
// event text, stamped with the wall clock.
std::string eventStamp(Door& door);
// `text` with every CR and LF in it turned into a blank and every other
// control byte into "?": a name or a file name from outside must not break
// a log entry into two lines, nor move the cursor or retitle the terminal
// of the sysop who reads the log.
std::string onOneLine(std::string_view text);
// The caller's name cut or padded to 32 columns, the event text, CR LF.
std::string doorLogLine(std::string_view fullName, std::string_view eventText);
// Appends one whole line, or nothing when the log will not take it all; a
// log that cannot be opened is skipped without a word, a full one is
// reported as a file error (reportLogWrite).
void writeDoorLog(Door& door, std::string_view eventText);

}  // namespace door
