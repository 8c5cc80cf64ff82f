#include "door/session/command_options.h"

#include <algorithm>

#include "door/io/page_length.h"
#include "door/session/text_fields.h"
#include "platform/files.h"

#ifndef NOVRA_VERSION
#error "NOVRA_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace door {

namespace {

bool isOption(const std::string& word) { return word.size() > 2 && word.compare(0, 2, "--") == 0; }

bool namesExistingPath(const std::string& arg) {
  return platform::fileExists(arg) || platform::directoryExists(arg);
}

std::string lowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool allDigits(const std::string& s) {
  return !s.empty() && s.size() <= 5 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads one option into `o`; the reason it is bad, or empty.
std::string takeOption(const std::string& word, CommandOptions& o) {
  const std::size_t eq = word.find('=');
  const std::string name = lowerCase(word.substr(2, eq == std::string::npos ? std::string::npos : eq - 2));
  const bool hasValue = eq != std::string::npos;
  const std::string value = hasValue ? word.substr(eq + 1) : std::string();

  if (name == "help" || name == "version" || name == "telnet") {
    if (hasValue) return word + " takes no value";
    if (name == "help") o.help = true;
    if (name == "version") o.version = true;
    if (name == "telnet") o.variables["NOVRADEX_TELNET"] = "1";
    return {};
  }
  static const std::map<std::string, std::string> kValueOptions = {
      {"line", "NOVRADEX_LINE"}, {"charset", "NOVRADEX_CHARSET"}, {"local", "NOVRADEX_LOCAL"},
      {"rows", "NOVRADEX_ROWS"}, {"node", ""}};
  const auto it = kValueOptions.find(name);
  if (it == kValueOptions.end()) return word + " unknown option";
  if (trimBlanks(value).empty()) return word + " needs a value (--" + name + "=...)";
  if (name == "node") {
    if (!allDigits(value)) return word + " is not a node number";
    o.node = value;
    return {};
  }
  if (name == "charset") {
    const std::string set = lowerCase(value);
    if (set != "utf8" && set != "utf-8" && set != "cp437") return word + " unknown character set (utf8 or cp437)";
  }
  if (name == "rows" && !parseRowsSetting(value)) return word + " is not a number of rows (1 to 9999, or auto)";
  o.variables[it->second] = value;
  return {};
}

void take(const std::string& word, CommandOptions& o) {
  std::string bad = takeOption(word, o);
  if (!bad.empty() && o.error.empty()) o.error = "ERROR - " + bad;
}

}  // namespace

CommandOptions parseCommandOptions(const std::vector<std::string>& args) {
  CommandOptions o;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    const std::string whole = trimBlanks(arg);
    if (optionsEnded) {
      o.args.push_back(arg);
      continue;
    }
    if (whole == "--") {
      optionsEnded = true;
      continue;
    }
    if (isOption(whole) && whole.find(' ') == std::string::npos) {
      take(whole, o);
      continue;
    }
    if (namesExistingPath(arg) || (!isOption(whole) && whole.find(" --") == std::string::npos)) {
      o.args.push_back(arg);
      continue;
    }
    // A command tail passed as one argument: its option words come out,
    // the others stay, in order.
    std::string rest;
    std::size_t pos = 0;
    while ((pos = arg.find_first_not_of(' ', pos)) != std::string::npos) {
      const std::size_t end = std::min(arg.find(' ', pos), arg.size());
      const std::string word = arg.substr(pos, end - pos);
      pos = end;
      if (!optionsEnded && word == "--") {
        optionsEnded = true;
        continue;
      }
      if (!optionsEnded && isOption(word)) {
        take(word, o);
        continue;
      }
      if (!rest.empty()) rest += ' ';
      rest += word;
    }
    if (!rest.empty()) o.args.push_back(rest);
  }
  return o;
}

const std::vector<std::string>& usageLines() {
  static const std::vector<std::string> kLines = {
      "",
      "Door batch file command",
      "Usage:    NOVRADEX CONFIG_FILE SYSTEM_DIR",
      "Example:  novradex novradex.cnf c:\\pcb",
      "",
      "Customize LOKNOVR.EXE command",
      "Usage:    NOVRADEX CONFIG_FILE /REG",
      "Example:  novradex novradex.cnf /reg",
      "",
      "Local maintenance mode command",
      "Usage:    novradex /L",
      "",
      "Options, anywhere on the command line (they win over the variables)",
      "  --line=LINE    as NOVRADEX_LINE       --charset=utf8   as NOVRADEX_CHARSET",
      "  --telnet       as NOVRADEX_TELNET=1   --local=DEVICE   as NOVRADEX_LOCAL",
      "  --node=N       the node (word 3)      --rows=N|auto    as NOVRADEX_ROWS",
      "  --help, --version",
      "",
  };
  return kLines;
}

std::string versionText() { return std::string("novradex ") + NOVRA_VERSION; }

}  // namespace door
