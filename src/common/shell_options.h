// The GNU-style options a companion program takes at a shell, before its
// own command line: --help, --version, and anything else that starts with
// "--" said to be unknown. They are looked at before the program asks for
// a terminal, so that both work in a pipe or a package's checks.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace common {

enum class ShellOption { None, Help, Version, Bad };

struct ShellOptions {
  ShellOption option = ShellOption::None;
  std::string bad;  // the bad option as given, for ShellOption::Bad
};

// --help and --version count only as the whole command line; beside other
// words, or any other "--" word, they are a bad option. A lone "--" ends
// the options and is taken out of `args`; words that do not start with
// "--" (LOKNOVR's "/NO43") are left for the program.
ShellOptions takeShellOptions(std::vector<std::string>& args);

// "NAME " + the version the build was made with (the project's version).
std::string versionLine(const std::string& name);

// What a companion program does with them first: for --help the usage on
// standard output, for --version its version line, both with exit status
// 0; for an unknown option (or, when the program takes no arguments, any
// word) "NAME: unknown option X" and the usage on standard error, status
// 2. Nothing when the program is to run on `args`.
std::optional<int> answerShellOptions(std::vector<std::string>& args, const std::string& name, const char* usage,
                                      bool takesArguments);

}  // namespace common
