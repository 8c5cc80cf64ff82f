// Test support: the escape sequences a program sent that are not the
// door's own (its colours, screen clear, line erase, cursor moves and the
// ANSI probe), to show that outside text reached a terminal only as text.
#pragma once

#include <regex>
#include <string>
#include <vector>

namespace novra_testing {

// Each foreign sequence in `got` as the 16 bytes from its ESC.
inline std::vector<std::string> foreignEscapes(const std::string& got) {
  static const std::regex own("^\x1b\\[[0-9;]*[mJKHDn]");
  std::vector<std::string> foreign;
  for (std::size_t at = got.find('\x1b'); at != std::string::npos; at = got.find('\x1b', at + 1))
    if (!std::regex_search(got.substr(at, 16), own)) foreign.push_back(got.substr(at, 16));
  return foreign;
}

}  // namespace novra_testing
