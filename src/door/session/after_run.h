// What the sysop's own terminal keeps of a run once the program has gone
// and the local screen with it: the text that said why the run ended or
// what it did.
#pragma once

#include <string>

namespace door {

struct Door;

// CP437 lines ('\n' after each). A run without a caller session (command
// line errors, start-up failures, "/REG", "/L") wrote its messages on the
// local screen as on a console: the screen's last rows. A caller's session
// leaves only the note that ended it (door.exitNote), never its screens.
// Either way a local screen that could not be opened is said first.
std::string textAfterRun(const Door& door);

}  // namespace door
