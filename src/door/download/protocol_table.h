// PROTOCOL.DAT: the sysop's list of transfer protocols, one per line as
// "letter,flag,description,banner" (flag "Y": error-correcting connections
// only).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "door/download/download_state.h"

namespace door {

struct Door;

inline constexpr std::size_t kMaxProtocols = 20;
inline constexpr std::size_t kProtocolLineMax = 52;

// Reads the table from the file's bytes. An empty line or the end of the
// file ends it; a line is taken up to 52 characters and a longer one ends
// the reading after its first 52; a Ctrl-Z at the end of a line is dropped.
// Lines flagged "Y" are skipped unless `errorCorrected`. At most 20.
std::vector<Protocol> parseProtocolTable(std::string_view bytes, bool errorCorrected);

// Program directory + "PROTOCOL.DAT" into state.protocols; false when the
// file cannot be read (downloads are then off for the call). A local
// session counts as error-correcting.
bool loadProtocols(Door& door, DownloadState& state);

}  // namespace door
