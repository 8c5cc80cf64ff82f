// Test support: what a telnet client does for a program behind it (rz at
// the caller's end of a telnet line): a doubled 255 from the line is one
// byte for the program and commands are dropped; every 255 the program
// sends is doubled. Written apart from the door's own telnet code, so that
// the one is a check on the other.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace novra_testing {

struct TelnetClientRun {
  bool programEnded = false;  // false: the line closed or the time ran out first
  std::string afterEnd;       // line bytes read once the program had gone, as they came
};

// Passes bytes between `lineFd` (a socket to the telnet server) and
// `programFd` (a socket to the program behind the client) until the
// program's end closes or `upTo` passes. Every `nopEvery` bytes toward the
// line (0: never) a NOP command goes with them, as from a client that keeps
// its line alive.
TelnetClientRun relayAsTelnetClient(int lineFd, int programFd, std::size_t nopEvery = 0,
                                    std::chrono::milliseconds upTo = std::chrono::seconds(30));

}  // namespace novra_testing
