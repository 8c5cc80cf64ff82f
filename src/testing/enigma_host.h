// Test support: ENiGMA½ running a door with its abracadabra module, as its
// sources (core/door.js, core/client_term.js, node-pty, telnet-socket) do
// it:
// - the door always runs on a pseudo-terminal of node-pty's settings
//   (cooked, echo on), a session of its own with that terminal as its
//   controlling terminal; its working directory is `cwd` or the directory
//   of `cmd`;
// - `env:`, when given, is the door's whole environment (node-pty adds
//   only PWD and TERM=xterm); without it the door gets ENiGMA's own;
// - io stdio: the caller's bytes go to the pty and what the door writes
//   there goes to the caller; io socket: ENiGMA listens on a loopback port
//   ({srvPort}) and carries the door's one connection instead, and reads
//   and drops what the door writes on its pty;
// - everything the door writes reaches the caller with every LF turned
//   into CR LF (client_term's convertLF), and as CP437 (the caller's
//   terminal type is one of the CP437 ones); ENiGMA's telnet layer doubles
//   every 255 and takes the caller's telnet commands out;
// - when the caller hangs up, or the door closes its socket, ENiGMA sends
//   SIGHUP to the door's own process only and keeps the pty (and socket)
//   open until the door has ended.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/bbs_host.h"

namespace novra_testing {

// One abracadabra entry of a menu .hjson, and the node it runs on.
struct EnigmaDoor {
  std::string io = "stdio";  // "stdio" or "socket"
  std::string cmd;
  std::vector<std::string> args;  // {dropFileDir}, {node} and {srvPort} are filled in
  std::optional<std::vector<std::string>> env;  // "NAME=value": the door's whole environment
  std::string cwd;  // empty: the directory of cmd
  std::string dropFileDir;  // where ENiGMA wrote the drop file (no trailing '/')
  std::string node = "1";
  int rows = 25, cols = 80;
};

// Starts the door under the imitation; false when it did not start.
bool startUnderEnigma(HostedCall& call, const EnigmaDoor& door);

}  // namespace novra_testing
