// One download through SEND.BAT: the line and the sysop's screen handed
// to the transfer program and taken back, the result read and logged, the
// caller told.
#pragma once

#include "door/download/download_state.h"

namespace door {

struct Door;
struct ListState;

// Ends the call through carrierLost when the caller is gone afterwards.
void runTransfer(Door& door, DownloadState& state, ListState& list, const ChosenDownload& chosen,
                 const Protocol& protocol);

}  // namespace door
