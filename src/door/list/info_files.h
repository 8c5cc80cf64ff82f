// The month's information files: NOVRA.INF (the list's preamble) and
// NOVRA.SYM (its symbols section), copied out of the list once per new list
// into the list directory, and the menu commands that show them and the
// month's news and text files.
#pragma once

#include <cstdint>
#include <string>

#include "common/block_reader.h"
#include "door/list/list_state.h"

namespace door {

struct Door;

inline constexpr const char* kInfoFileName = "NOVRA.INF";
inline constexpr const char* kSymbolFileName = "NOVRA.SYM";
inline constexpr const char* kNotAvailable = "The item requested is not available this month.";

// True when NOVRA.INF or NOVRA.SYM is missing from the list directory or
// dated (by the day) before the list, or NOVRA.INF is empty: what a build
// that did not finish (a full disk) leaves behind.
bool infoFilesOutOfDate(const std::string& listDirectory, std::int32_t listDay);

// Writes both files from the list read from its start, with the progress
// dots, and dates them 00:00:00 on `memberDay` (the list member's date in
// the archive; 0 keeps today's date). A file that cannot be written is
// reported; the door goes on.
void buildInfoFiles(Door& door, common::BlockReader& list, const std::string& listDirectory,
                    std::int32_t memberDay);

// The start-up step: builds both files when NOVRA.INF is out of date.
void buildInfoFilesIfNeeded(Door& door, ListState& state);

// Menu commands I (NOVRA.INF), E (NOVRA.SYM), R (the news file) and W (the
// text file), each followed by the Enter pause outside expert mode.
void showInfoCommand(Door& door, const ListState& state, char command);

// The list's names for the text macros (@FILENAME@, @FILEDATE@, @ZIPNAME@).
void publishListMacros(Door& door, const ListState& state);

// Wires the four commands into the menu, and the macros and the build into
// the list start-up. Call after installListHooks; `state` must live as long
// as the door.
void installInfoHooks(Door& door, ListState& state);

}  // namespace door
