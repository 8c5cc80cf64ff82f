// NOVRADEX.CNF: 27 lines, CR LF, in a fixed order.
#pragma once

#include <string>
#include <string_view>

#include "door/session/door_config.h"

namespace door {

struct Door;

inline constexpr int kConfigLines = 27;

// The configuration as the bytes of a file give it; missing lines read as
// empty text or 0. The fixed drop-file names are applied.
DoorConfig parseConfig(std::string_view bytes);
// The 27 lines of a configuration, each ended by CR LF, so that
// parseConfig gives every value back: a text value ending in an end-of-file
// mark (1Ah) gets a second one, and CR and LF, which would split its line,
// are left out.
std::string formatConfig(const DoorConfig& config);
// The drop-file name a BBS type uses (types 5 and 6 keep the line as read;
// their name is built from the node).
void applyFixedDropFileName(DoorConfig& config);

// The drop file of this start is `bbsType`'s (1 to 8; 0 leaves the
// configuration's), with that type's drop-file name.
void useBbsType(DoorConfig& config, int bbsType);

// Rings the local bell, writes `message` below the local cursor (and, with
// `log`, in NOVRADEX.LOG) and ends the program.
[[noreturn]] void configUnusable(Door& door, const std::string& message, bool log = true);
// Fills door.config from the file. A file that is missing (path + " not
// found - terminating", not logged: a wrong name typed), cannot be read (the
// file error) or, outside the maintenance program, is empty ends the
// program through configUnusable. The BBS type of --bbstype, when given,
// stands for the file's.
void readConfig(Door& door, const std::string& path);
// Replaces the file with the 27 lines, through a temporary file renamed
// over it: a failed save leaves the old file whole. A file error number, 0
// when done.
int writeConfig(const DoorConfig& config, const std::string& path);

}  // namespace door
