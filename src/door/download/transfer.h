// One download through SEND.BAT: the transfer program given the door's
// relay of the caller's line while the sysop's screen shows the transfer
// banner, the result read and logged, the caller told.
#pragma once

#include "door/download/download_state.h"

namespace door {

struct Door;
struct ListState;

// Ends the call through carrierLost when the caller is gone afterwards.
void runTransfer(Door& door, ListState& list, const ChosenDownload& chosen, const Protocol& protocol);

}  // namespace door
