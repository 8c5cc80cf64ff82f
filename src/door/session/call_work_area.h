// The call's own work area (Door::workArea): WORK/NODEn/PID below the door
// directory, held by this door for as long as it runs, so that callers on
// one node number (a host that starts every connection as node 1, or one
// that reuses a node while the last door on it is still ending) never
// share, replace or remove each other's files.
#pragma once

#include <string>
#include <vector>

namespace door {

struct Door;

// WORK, NODEn (node 0 and below: NODE0).
std::vector<std::string> workAreaLevels(int node);

// Opens the area once per run, once the caller's line is set up, for the
// drop file's node; with --node=free
// the node becomes the first from 1 up that no running door holds. A
// directory on the way that is a link, another user's or open to others
// is refused: the reason on the sysop's screen and in NOVRADEX.LOG, and
// the call goes on without a work area (no search results to download).
void openCallWorkArea(Door& door);

}  // namespace door
