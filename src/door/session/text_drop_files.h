// The text drop files: DOOR.SYS (types 3 and 4), DORINFOn.DEF (5 and 6),
// SFDOORS.DAT (7) and DOOR32.SYS (8).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "door/session/caller_session.h"

namespace door {

// The last line each type reads; 0 for a type without a text drop file.
std::size_t dropFileLineCount(int bbsType);

// Fills the session from the file's lines. Fields a short file does not
// reach keep their values. `handleIsSocket` tells whether a DOOR32.SYS
// handle is a socket this process holds (platform::isInheritedSocket); with
// none, a handle of comm type 0 names no line.
void parseTextDropFile(std::string_view bytes, int bbsType, CallerSession& s,
                       bool (*handleIsSocket)(int) = nullptr);

// "DORINFO" + word 3 + ".DEF", with "1" in place of a word 3 whose value is
// below 1 or 100 or more.
std::string dorinfoFileName(const std::string& word3);
// The names a BBS may have given DORINFOn.DEF for the node of word 3, in
// the order they are looked for: the decimal name above; for nodes 10 to
// 35 the one-character spelling (DORINFOA.DEF for 10 ... DORINFOZ.DEF for
// 35); DORINFO1.DEF; DORINFO.DEF.
std::vector<std::string> dorinfoFileNames(const std::string& word3);

}  // namespace door
