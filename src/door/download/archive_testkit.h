// Test support: a scratch directory, files with chosen dates, real
// archives made with the zip and arj programs, and crafted archives made
// byte by byte.
#pragma once

#include "testing/temp_dir.h"

#include <cstdint>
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

// One member of a crafted archive: the header says what these fields say,
// whether or not it is true, and `data` follows the header.
struct CraftedMember {
  std::string name;
  std::uint32_t compressedSize = 0;
  std::uint32_t uncompressedSize = 0;
  std::uint16_t method = 0;
  std::uint16_t dosDate = 0;
  std::uint16_t dosTime = 0;
  std::uint16_t extraLength = 0;  // ZIP: claimed only, no extra bytes follow
  std::string data;
};
// A ZIP local file header with its name, then the data.
std::string craftedZipMember(const CraftedMember& member);
// An ARJ main header of a DOS packer, a member's header (basic header with
// name and empty comment, check value, no extended header) then its data,
// and the end-of-archive mark.
std::string craftedArjMain();
std::string craftedArjMember(const CraftedMember& member);
inline const std::string kCraftedArjEnd("\x60\xEA\x00\x00", 4);

}  // namespace door::testkit
