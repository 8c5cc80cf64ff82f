// Reading the BBS's drop file of the configured type into the session.
#pragma once

#include <string>

namespace door {

struct Door;

// The drop file's name for the configured BBS type (types 5 and 6 from
// command word 3: the first of its spellings found in the system directory).
std::string dropFileName(const Door& door);

// Fills door.session from the drop file in the system directory (and, for
// PCBoard 14.x, PCBOARD.DAT and the users file). A BBS type outside 1..8
// ends the run without a message; a missing drop file shows the error and
// the usage text; other file errors end the run after the message.
void readDropFile(Door& door);

}  // namespace door
