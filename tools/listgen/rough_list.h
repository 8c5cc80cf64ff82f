// Roughens a generated list with what a whole-block search can get wrong:
// lines of either case, CP437 bytes, another area code, empty lines, odd
// line ends and inserted lines. Each change falls on the lines whose number
// n (from 0) has n % step == at, so each test picks its own lines and keeps
// its exact list.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace listgen {

struct EveryNth {
  int step = 0;  // 0: no line
  int at = 0;
  bool has(int n) const { return step > 0 && n % step == at; }
};

struct RoughOptions {
  EveryNth lowerCase;
  // Bytes put at these columns of lines longer than 70 bytes.
  EveryNth cp437;
  std::vector<std::pair<std::size_t, char>> cp437Bytes;
  // The first three bytes replaced by this area code.
  EveryNth otherArea;
  std::string area;
  EveryNth emptied;
  // The line end of line n is ends[n % endsStep] where given, else CR LF.
  int endsStep = 0;
  std::vector<std::pair<int, std::string>> ends;
  // Text put after line n (with its line end).
  std::vector<std::pair<int, std::string>> insertedAfter;
};

// The list's lines (split at CR LF), changed as options say. A last line
// without line end gets one.
std::string roughenList(const std::string& list, const RoughOptions& options);

}  // namespace listgen
