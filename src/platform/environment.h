// Environment variables (DSZLOG, PCBDOOR, NOVRADEX_*), behind an interface
// so tests never touch the process environment.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace platform {

class Environment {
 public:
  virtual ~Environment() = default;
  // nullopt when the variable is not set (an empty value is set).
  virtual std::optional<std::string> get(const std::string& name) const = 0;
  std::string getOr(const std::string& name, const std::string& fallback) const {
    auto v = get(name);
    return v ? *v : fallback;
  }
};

class SystemEnvironment final : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) const override;
};

// Sets `name` in the program's own environment, for the programs it starts
// (a value given on the command line that they read as a variable).
void setForPrograms(const std::string& name, const std::string& value);

class FakeEnvironment final : public Environment {
 public:
  std::map<std::string, std::string> vars;
  std::optional<std::string> get(const std::string& name) const override {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  }
};

}  // namespace platform
