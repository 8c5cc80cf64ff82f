// Keys from the caller's line, the one way every wait of the door reads
// them: escape sequences come whole as one key, DEL as Backspace, and a
// lone ESC as the Esc key once the caller has sent nothing after it for a
// moment (CallerKeyParser::kWaitTicks of the door's clock).
#pragma once

#include "platform/caller_line.h"

namespace door {

struct Door;

// The caller's next key, 0 when none is complete. Never waits: it reads
// what the line holds (a bounded number of bytes each call, so that a
// flood cannot keep the door from its clock and carrier); the wait for the
// rest of a sequence is the waiting loop's own idle time.
int readCallerKey(Door& door, platform::CallerLine& line);

// Drops what the caller sent so far, a key still due from the last byte
// included. A sequence already begun is finished by its rest or by the wait.
void flushCallerInput(Door& door, platform::CallerLine& line);

}  // namespace door
