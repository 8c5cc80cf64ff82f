// The caller's line a DOOR32.SYS names, found before the run starts. The
// program chooses the sysop's screen before the session reads its drop
// file; a socket or descriptor named there is no serial line, so the
// door's own terminal is not the sysop's and NOVRADEX_LOCAL names it, as
// with NOVRADEX_LINE=fd:N.
#pragma once

#include <string>
#include <vector>

namespace door {

// "fd:N" when the command line names a configuration of BBS type 8 and a
// system directory whose DOOR32.SYS names a line; empty otherwise (another
// type, /L or /REG, a file missing). Reads at most a few kilobytes of each
// file and changes nothing.
std::string dropFileLineBeforeStart(const std::vector<std::string>& args, const std::string& programPath);

}  // namespace door
