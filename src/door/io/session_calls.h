// The session operations the caller I/O layer uses: the session clock and
// the ends of a session (which never return).
#pragma once

#include "door/session/minutes_left.h"
#include "door/session/session_end.h"
