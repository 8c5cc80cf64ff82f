#include "testing/built_programs.h"

#include <cstdlib>
#include <filesystem>

namespace novra_testing {

std::string builtProgramDir() {
  const char* dir = std::getenv("NOVRA_BIN_DIR");
  return dir && *dir ? dir : ".";
}

std::string builtProgram(std::string_view name) { return builtProgramDir() + "/" + std::string(name); }

void copyBuiltPrograms(const std::string& dir) {
  namespace fs = std::filesystem;
  for (const auto& e : fs::directory_iterator(builtProgramDir()))
    if (e.is_regular_file()) fs::copy_file(e.path(), fs::path(dir) / e.path().filename());
}

}  // namespace novra_testing
