// The protocol menu of the D command and the transfer through SEND.BAT.
#pragma once

#include "door/download/download_state.h"

namespace door {

struct Door;
struct ListState;

// Shows the protocols until the caller picks one (the transfer follows),
// (V)erifies the list archive, or picks (N)one (displayCancelled set).
void protocolMenu(Door& door, DownloadState& state, ListState& list, const ChosenDownload& chosen);

// Hands the line and the sysop's screen to SEND.BAT for `protocol`, takes
// them back, reads and logs the result and tells the caller. Ends the call
// through carrierLost when the caller is gone afterwards.
void runTransfer(Door& door, DownloadState& state, ListState& list, const ChosenDownload& chosen,
                 const Protocol& protocol);

}  // namespace door
