// Taking over the caller's line for a session with a caller: the port texts
// SEND.BAT and the status line use, the line itself (a COM port's device,
// or the line the environment names), the FOSSIL answer and the carrier
// check. The line's speed and framing stay as the BBS left them.
#pragma once

#include <cstdint>
#include <string>

#include "door/session/caller_session.h"
#include "platform/caller_line.h"

namespace platform {
class Environment;
}

namespace door {

struct Door;
struct DoorConfig;

// What the door shows and hands on for a COM port.
struct PortTexts {
  std::string baseText;  // "03F8", "02F8", the configured base; empty for local
  std::string irqText;   // "4", "3", the configured interrupt; empty for local
  std::int16_t portNumber = 0;
};
PortTexts portTextsFor(const DoorConfig& config, int comPort);

// COM3..COM8 without a FOSSIL and with base "0000": no port is opened
// (unless the environment names the caller's line); the session shows its
// output on the local screen only and the carrier always counts as present.
bool portOpensNothing(const DoorConfig& config, int comPort);
// What the sysop's screen and NOVRADEX.LOG say when that happens.
std::string noPortText(int comPort);

// "Error initializing FOSSIL (" + answer + ")".
std::string fossilErrorText(int answer);
// "Error opening line " + line name + " (" + the system's text for the
// error number + ")".
std::string lineOpenErrorText(const std::string& lineName, int error);
// "Error opening local screen " + device + " (" + the system's text for
// the error number + ")": the terminal NOVRADEX_LOCAL (--local) names.
std::string localScreenErrorText(const std::string& device, int error);
// "No carrier on line " + line name.
std::string noCarrierText(const std::string& lineName);
// "DOOR32.SYS comm type " + type + " handle " + N + " is not a socket" (type
// 2) or " is neither a socket nor a terminal" (type 1).
std::string badHandleText(const CallerSession& s);
// Why a local session without the sysop's terminal ends at once.
std::string noLocalTerminalText();
// A local session outside the test mode needs the sysop's terminal: with
// no caller and no keyboard it could only wait out its idle time. Without
// one the reason is said (left for the sysop and in NOVRADEX.LOG) and the
// run ends.
void requireLocalTerminal(Door& door);

// What the door asks for when it takes the caller's line: the line the
// environment names (NOVRADEX_LINE, or the COM port's), unless the drop file
// names one itself (DOOR32.SYS) and NOVRADEX_LINE does not override it; the
// drop file's telnet then adds to NOVRADEX_TELNET.
platform::LineRequest callerLineRequest(const Door& door);

// Opens door.line (step 8 of the session start). A FOSSIL that does not
// answer ready ends the run through exitDoor after about 5 seconds; so does
// a line that cannot be opened, after its reason; a line without a carrier
// right after opening ends it with its reason and the usage text. Each
// failure's reason is also written to NOVRADEX.LOG. The line reports a termination request (SIGTERM) as a
// lost carrier, so every wait and every output ends the run through the
// normal exit path.
void openCallerLine(Door& door);

// Around an external transfer: the line is handed back as found (the caller
// stays connected, the program gets the port), then taken again with the
// same request. A line that cannot be taken again, or has lost its carrier,
// ends the session as a lost carrier. Both do nothing in a session without
// a port.
void closeCallerLine(Door& door);
void reopenCallerLine(Door& door);
// As reopenCallerLine, but reports a caller gone (false) instead of ending
// the session, so a transfer can log its result first.
bool retakeCallerLine(Door& door);

// Where the sysop's screen and keyboard are for the run, decided before the
// drop file is read: the controlling terminal when the caller's line is a
// serial device (or there is none), else the terminal NOVRADEX_LOCAL names,
// else none at all (headless, no key is ever read). While the drop file's
// port is unknown, a NOVRADEX_COMn naming a non-device line counts as the
// caller's line: the door's own terminal may be the caller's.
struct LocalConsole {
  enum class Kind { ControllingTerminal, Device, Headless };
  Kind kind = Kind::ControllingTerminal;
  std::string device;  // for Device
};
LocalConsole localConsoleFor(const platform::Environment& env);

}  // namespace door
