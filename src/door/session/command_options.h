// Options of the command line ("--line=LINE" and the like). BBS packages
// that cannot set a door's environment pass these instead, anywhere among
// the words they give. They are taken out before the words are read, so an
// option is never the configuration word, the system directory, the node
// word or a switch.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/environment.h"

namespace door {

struct CommandOptions {
  // The arguments with the options taken out (an argument that held only
  // options is gone; one split at blanks keeps its other words).
  std::vector<std::string> args;
  // The variables the options stand for: NOVRADEX_LINE, NOVRADEX_TELNET,
  // NOVRADEX_CHARSET, NOVRADEX_LOCAL, NOVRADEX_ROWS.
  std::map<std::string, std::string> variables;
  std::string node;  // --node=N, empty when not given
  bool help = false;
  bool version = false;
  // Why the first bad option cannot be used ("ERROR - " + ...), empty when
  // every option is good.
  std::string error;
};

// Every argument that starts with "--", and every blank-separated word of
// an argument that names no existing file or directory, is an option; a
// lone "--" ends the options. Option names are matched in any case (some
// BBS packages upper-case the command line); values are kept as written.
CommandOptions parseCommandOptions(const std::vector<std::string>& args);

// The usage text, one line each: what a bad command line and --help print.
const std::vector<std::string>& usageLines();
// "novradex " + the version the build was made with.
std::string versionText();

// The program's environment with the options in front of it: an option
// wins over the variable it stands for.
class OptionEnvironment final : public platform::Environment {
 public:
  OptionEnvironment(const platform::Environment& base, std::map<std::string, std::string> options)
      : base_(base), options_(std::move(options)) {}
  std::optional<std::string> get(const std::string& name) const override {
    auto it = options_.find(name);
    if (it != options_.end()) return it->second;
    return base_.get(name);
  }

 private:
  const platform::Environment& base_;
  std::map<std::string, std::string> options_;
};

}  // namespace door
