// PCBoard 14.x's files for tests: a PCBOARD.SYS record for JOHN on COM1 at
// 2400 bps with 30 minutes and user record 1, and a PCBOARD.DAT that names
// the users file.
#pragma once

#include <string>

namespace door::testing {

inline std::string pcboardSysOfJohn() {
  std::string sys(128, ' ');
  sys.replace(0, 2, "-1");
  sys.replace(18, 4, "2400");
  sys[23] = 1;
  sys[24] = 0;
  sys.replace(84, 5, "JOHN ");
  sys[109] = 30;
  sys[110] = 0;
  sys[111] = 1;
  sys[125] = '1';
  return sys;
}

// Line 29 of PCBOARD.DAT is the users file's path.
inline std::string pcboardDatNaming(const std::string& usersPath) {
  std::string dat;
  for (int i = 1; i <= 119; ++i) dat += (i == 29 ? usersPath : std::string()) + "\r\n";
  return dat;
}

}  // namespace door::testing
