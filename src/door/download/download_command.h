// The caller's D command: the choice between the list archive and the
// offline searcher, the time estimate and the time check, the protocol
// menu, and the (V) view of the list archive's directory.
#pragma once

#include "door/download/download_state.h"

namespace door {

struct Door;
struct ListState;

// Called once the menu loop's own checks have passed. Leaves
// displayCancelled set when it ended without the closing pause.
void downloadCommand(Door& door, DownloadState& state, ListState& list);

// "(File: ...)  (Size: ... Bytes)  (Date: ...)" in yellow, after a blank
// line; shown before every protocol menu when there is no searcher archive.
void showFileInformation(Door& door, const ListState& list, const ChosenDownload& chosen);

// The (V) choice: the list archive's members with their totals, then "Do
// you want to download ...?". True when the caller wants to go on.
bool showArchiveDirectory(Door& door, const ListState& list);

// After an input: true when a sysop key asked for the main menu to start
// over (a chat refused in a local session). The D command then ends at
// once, without its closing pause, and the menu loop carries on from its
// top.
bool menuRestartAsked(Door& door);

}  // namespace door
