// Opening the caller's line for a session with a caller.
#pragma once

namespace door {

struct Door;

// Opens door.line for the drop file's port (or the line the environment
// names) with the configured flow control. A line that cannot be opened or
// has no carrier right after opening ends the run with the usage text.
void openCallerLine(Door& door);

}  // namespace door
