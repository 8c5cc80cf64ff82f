// Runs the list scans at every vector level this machine has, so the
// narrower variants (what an older CPU of a sysop runs) are tested too.
#pragma once

#include <string>
#include <vector>

#include "common/byte_scan.h"

namespace novra_testing {

inline std::vector<common::ScanLevel> scanLevelsOfThisMachine() {
  std::vector<common::ScanLevel> levels;
  for (int l = 0; l <= static_cast<int>(common::machineScanLevel()); ++l)
    levels.push_back(static_cast<common::ScanLevel>(l));
  return levels;
}

inline std::string scanLevelName(common::ScanLevel level) {
  static const char* const names[] = {"plain", "SSE2", "AVX2", "AVX-512"};
  return names[static_cast<int>(level)];
}

// The scans use at most `level` while it lives, the machine's own after.
class ScanLevelLimit {
 public:
  explicit ScanLevelLimit(common::ScanLevel level) { common::limitScanLevel(level); }
  ~ScanLevelLimit() { common::limitScanLevel(common::machineScanLevel()); }
  ScanLevelLimit(const ScanLevelLimit&) = delete;
  ScanLevelLimit& operator=(const ScanLevelLimit&) = delete;
};

}  // namespace novra_testing
