// The protocol menu of the D command.
#pragma once

#include "door/download/download_state.h"

namespace door {

struct Door;
struct ListState;

// Shows the protocols until the caller picks one (the transfer follows),
// (V)erifies the list archive, or picks (N)one (displayCancelled set).
void protocolMenu(Door& door, DownloadState& state, ListState& list, const ChosenDownload& chosen);

}  // namespace door
