// Test support: where the built programs and their shipped files are
// (NOVRA_BIN_DIR, as ctest sets it; the working directory without it).
#pragma once

#include <string>
#include <string_view>

namespace novra_testing {

// The directory of the built programs, without a trailing '/'.
std::string builtProgramDir();
// builtProgramDir() + "/" + name: builtProgram("loknovr").
std::string builtProgram(std::string_view name);
// Copies every built program and shipped file into `dir`, as the install
// steps leave a door directory.
void copyBuiltPrograms(const std::string& dir);

}  // namespace novra_testing
