// Wires the download into the door: PROTOCOL.DAT at start-up and the D
// command of the main menu.
#pragma once

#include <memory>

#include "door/download/download_state.h"

namespace door {

struct Door;
struct ListState;

// `list` must live as long as the door.
// Returns the download state the hooks share (tests adjust it).
std::shared_ptr<DownloadState> installDownloadHooks(Door& door, ListState& list);

}  // namespace door
