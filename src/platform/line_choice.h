// Which line a COM port of the drop file means on this machine, and how the
// caller's bytes are to be treated on it.
#pragma once

#include <string>

#include "platform/caller_line.h"

namespace platform {

class Environment;

// NOVRADEX_LINE, when set and not empty, names the caller's line whatever
// the drop file says; the session is then remote even for COM0.
bool lineForcedByEnvironment(const Environment& env);

// True when the sysop names the line for COM port `comPort` himself:
// NOVRADEX_LINE, or NOVRADEX_COMn for a port 1..8. Such a line is the
// caller's, whatever base address the configuration holds for the port.
bool lineNamedByEnvironment(const Environment& env, int comPort);

// The line name for COM port `comPort`: NOVRADEX_LINE when set, else
// NOVRADEX_COMn, else /dev/ttyS(n-1). Empty for a local session (COM0 and
// no NOVRADEX_LINE).
std::string lineSpecFor(const Environment& env, int comPort);

// The whole request: the line name plus NOVRADEX_TELNET=1 and
// NOVRADEX_CHARSET=utf8.
LineRequest lineRequestFor(const Environment& env, int comPort, int flowControl);

}  // namespace platform
