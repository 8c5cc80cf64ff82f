// Lines the door adds to the BBS's own log: the PCBoard caller log (type 1)
// or the Wildcat activity log ACTIVITY.nnn (type 4), echoed to the printer
// on PCBoard when the sysop has printer echo on.
#pragma once

#include <string>
#include <string_view>

namespace door {

struct Door;

// PCBoard caller-log records are 64 bytes with their CR LF.
inline constexpr std::size_t kCallerLogTextWidth = 62;

// The line as the BBS log gets it, without CR LF: 6 blanks, "* " for
// Wildcat, the text; on PCBoard cut or padded to 62 characters. Empty for
// the BBS types that keep no log of ours.
std::string bbsLogLine(int bbsType, std::string_view text);
// Appends the line whole (unless "NOCALLER" was given) and echoes it to a
// ready printer. Does nothing in the local test mode or for other BBS
// types; a log that cannot be opened is skipped, printer echo included; one
// that will not take the whole line (a full disk) keeps none of it and is
// reported as a file error (reportLogWrite).
void writeBbsLog(Door& door, std::string_view text);

}  // namespace door
