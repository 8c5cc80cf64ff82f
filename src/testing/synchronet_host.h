// Test support: Synchronet (3.22a) running a native door, as its sources
// show (src/sbbs3/main.cpp, xtrn.cpp, xtrn_sec.cpp, con_out.cpp):
// - every node has a passthru pair of its own: a loopback TCP connection
//   Synchronet makes to itself; the door's end (client_socket_dup) is the
//   one descriptor a socket door inherits, by its number (%H and
//   DOOR32.SYS line 2). Synchronet carries the other end to and from the
//   caller itself, doing telnet on the caller's side;
// - a socket door ("I/O Method: Socket") gets /dev/null as standard input
//   and output; a stdio door ("Standard") runs on a pty of its own
//   (forkpty), raw when "Translate Character Set" is No;
// - with Translate No (EX_BIN) the door's bytes go to the caller with
//   every 255 doubled and nothing else changed; the caller's bytes reach
//   the door with telnet commands taken out and, as the caller's client
//   has not agreed to binary, the LF or NUL after each CR dropped;
// - the drop file in the node directory, lines ended by LF alone: DOOR.SYS
//   (52 lines) or DOOR32.SYS (comm type 2 and the handle for a socket door,
//   0 and -1 for a stdio one; line 4 "Synchronet BBS for Linux  Version
//   3.22a");
// - the environment: Synchronet's own plus DSZLOG (the node directory's
//   PROTOCOL.LOG), SBBSNODE, SBBSCTRL, SBBSDATA, SBBSEXEC, SBBSNNUM, DAY,
//   WEEKDAY, MONTHNAME, MONTH and YEAR; the start-up directory as the
//   working directory; the command line split at blanks (through /bin/sh
//   -c when it holds one of <>|;");
// - on the caller's hang-up, a stdio door gets SIGHUP, SIGTERM 5 s later
//   and SIGKILL 5 s after that (its own process only); a socket door gets
//   no signal: its end of the passthru pair closes.
// Translate Character Set Yes is not imitated.
#pragma once

#include <string>

#include "testing/bbs_host.h"

namespace novra_testing {

struct SynchronetDoor {
  std::string commandLine;  // %n (node directory), %# (node number) and %h (socket) are filled in
  std::string startupDir;
  bool standardIo = false;  // I/O Method: Standard; otherwise Socket
  bool door32 = false;      // BBS Drop File Type: DOOR32.SYS; otherwise DOOR.SYS (52 lines)
  std::string nodeDir;      // ends with '/': where the drop file goes (Place Drop File In: Node Directory)
  int node = 1;
  int rows = 25, cols = 80;
  // The caller.
  std::string name = "John Smith";
  std::string location = "Springfield";
  int level = 50;
  int minutesLeft = 60;
  char protocol = 'Z';
};

// Starts the door under the imitation; false when it did not start.
bool startUnderSynchronet(HostedCall& call, const SynchronetDoor& door);

// DOOR32.SYS as Synchronet writes it for `handle` (comm type 2, or 0 for -1).
std::string synchronetDoor32(const SynchronetDoor& door, int handle);
// DOOR.SYS (52 lines) as Synchronet writes it for a native door.
std::string synchronetDoorSys(const SynchronetDoor& door);

}  // namespace novra_testing
