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

// Fills door.config from the file, with the BBS type of --bbstype when
// given. When the file cannot be read, rings the
// local bell, writes path + " not found - terminating" below the local
// cursor and ends the program.
void readConfig(Door& door, const std::string& path);
// Creates the file anew with the 27 lines; a file error number, 0 when done.
int writeConfig(const DoorConfig& config, const std::string& path);

}  // namespace door
