#include "platform/environment.h"

#include <cstdlib>

namespace platform {

std::optional<std::string> SystemEnvironment::get(const std::string& name) const {
  const char* v = std::getenv(name.c_str());
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

}  // namespace platform
