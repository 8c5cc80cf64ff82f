#include "common/shell_options.h"

#ifndef NOVRA_VERSION
#error "NOVRA_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace common {

ShellOptions takeShellOptions(std::vector<std::string>& args) {
  ShellOptions out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--") {
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
    if (word.rfind("--", 0) != 0) continue;
    const bool alone = args.size() == 1;
    if (alone && word == "--help") {
      out.option = ShellOption::Help;
    } else if (alone && word == "--version") {
      out.option = ShellOption::Version;
    } else {
      out.option = ShellOption::Bad;
      out.bad = word;
    }
    return out;
  }
  return out;
}

std::string versionLine(const std::string& name) { return name + " " + NOVRA_VERSION; }

}  // namespace common
