#include "common/shell_options.h"

#include <cstdio>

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

std::optional<int> answerShellOptions(std::vector<std::string>& args, const std::string& name, const char* usage,
                                      bool takesArguments) {
  const ShellOptions shell = takeShellOptions(args);
  switch (shell.option) {
    case ShellOption::Help:
      std::fputs(usage, stdout);
      return 0;
    case ShellOption::Version:
      std::puts(versionLine(name).c_str());
      return 0;
    case ShellOption::Bad:
      std::fprintf(stderr, "%s: unknown option %s\n%s", name.c_str(), shell.bad.c_str(), usage);
      return 2;
    case ShellOption::None:
      break;
  }
  if (!takesArguments && !args.empty()) {
    std::fprintf(stderr, "%s: unexpected argument %s\n%s", name.c_str(), args.front().c_str(), usage);
    return 2;
  }
  return std::nullopt;
}

}  // namespace common
