#include "searcher/command_line.h"

#include "searcher/search_request.h"

namespace searcher {

CommandLine parseCommandTail(std::string_view tail) {
  CommandLine c;
  const auto start = tail.find_first_not_of(' ');
  if (start != std::string_view::npos) {
    auto rest = tail.substr(start);
    c.fileName = std::string(rest.substr(0, rest.find(' ')));
  }
  c.shownName = upperCased(c.fileName);
  c.no43 = upperCased(tail).find("NO43") != std::string::npos;
  return c;
}

std::string commandTail(const std::vector<std::string>& args) {
  std::string tail;
  for (const auto& a : args) {
    if (!tail.empty()) tail += ' ';
    tail += a;
  }
  return tail;
}

}  // namespace searcher
