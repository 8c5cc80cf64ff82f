// LOKNOVR's command line: the list file's name and the NO43 switch.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace searcher {

struct CommandLine {
  std::string fileName;   // as typed; empty when none was given
  std::string shownName;  // upper case, for messages
  bool no43 = false;      // "NO43" anywhere in the tail
};

// The tail up to its first blank (leading blanks skipped) names the file.
CommandLine parseCommandTail(std::string_view tail);

// The program's arguments joined by blanks, as a DOS command tail.
std::string commandTail(const std::vector<std::string>& args);

}  // namespace searcher
