// The text drop files: DOOR.SYS (types 3 and 4), DORINFOn.DEF (5 and 6)
// and SFDOORS.DAT (7).
#pragma once

#include <string>
#include <string_view>

#include "door/session/caller_session.h"

namespace door {

// The last line each type reads; 0 for a type without a text drop file.
std::size_t dropFileLineCount(int bbsType);

// Fills the session from the file's lines. Fields a short file does not
// reach keep their values.
void parseTextDropFile(std::string_view bytes, int bbsType, CallerSession& s);

// "DORINFO" + word 3 + ".DEF", with "1" in place of a word 3 whose value is
// below 1 or 100 or more.
std::string dorinfoFileName(const std::string& word3);

}  // namespace door
