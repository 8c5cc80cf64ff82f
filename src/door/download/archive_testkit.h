// Test support: a scratch directory, files with chosen dates, and real
// archives made with the zip and arj programs.
#pragma once

#include "testing/temp_dir.h"

#include <string>
#include <vector>

namespace door::testkit {

using TempDir = novra_testing::TempDir;

bool haveProgram(const std::string& name);
// Writes `bytes` to dir/name and, when `stamp` is given ("2026-11-05 13:45"),
// sets its modification time.
void writeFile(const std::string& dir, const std::string& name, const std::string& bytes,
               const std::string& stamp = "");
void setStamp(const std::string& path, const std::string& stamp);
std::string readFile(const std::string& path);
// Packs the named files of `dir` (in order) into `archive`; `options` go
// to the packer as they are (e.g. "-0" for zip's stored members, "-m0" for arj).
bool makeZip(const std::string& dir, const std::string& archive, const std::vector<std::string>& names,
             const std::string& options = "");
bool makeArj(const std::string& dir, const std::string& archive, const std::vector<std::string>& names,
             const std::string& options = "");

}  // namespace door::testkit
