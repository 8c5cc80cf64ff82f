// SEND.BAT, the sysop's transfer script, and how it is started: an
// argument vector (never a command line for a shell to read), the caller's
// line handed over as a descriptor or a device.
#pragma once

#include <string>
#include <vector>

#include "platform/caller_line.h"
#include "platform/commands.h"
#include "platform/line_relay.h"

namespace door {

struct Door;

// How the script reaches the caller: its eighth argument, and the
// descriptor the script inherits.
struct LineHandover {
  std::string argument;  // a descriptor number, "stdio", a device path, or empty (no line)
  int lineFd = -1;       // the door's descriptor handed over as the script's platform::kLineDescriptor
  bool stdio = false;    // the line is the door's own stdin/stdout
  bool relayed = false;  // the descriptor is the door's relay, not the line
};

// What the door's line is for a transfer program: `line` the open line (or
// null), `request` the request it was opened with.
LineHandover lineHandoverFor(const platform::CallerLine* line, const platform::LineRequest& request);

// The program gets the door's relay instead of the line itself: the line's
// descriptors the relay works on (telnet on a telnet line, SIGHUP as a
// hang-up on stdio and sockets), or {-1, -1} when the line has no
// descriptors to relay (or there is no line): the program then gets the
// line as lineHandoverFor says.
platform::RelayLine relayLineFor(const platform::CallerLine* line, const platform::LineRequest& request);
// The handover of the relay's end for the program: its descriptor number.
LineHandover relayHandover(int programFd);

// {"/bin/sh", SEND.BAT, speed, port, file path, protocol letter, base, irq,
// port speed, line}. A local session passes 9600 and 0 and empty base and
// irq; arguments lose their leading blanks and are passed as they are
// (blanks or shell characters in a file name stay inside one argument).
std::vector<std::string> sendArguments(const Door& door, const std::string& filePath, const std::string& letter,
                                       const LineHandover& line);

// Options for running the script with that line: through the relay in a
// process group of its own (ended whole when the call is), its standard
// streams away from the caller's line and the sysop's screen.
platform::RunOptions sendRunOptions(const LineHandover& line);

}  // namespace door
