// NOVRADEX.CNF in memory.
#pragma once

#include <string>

namespace door {

struct DoorConfig {
  int bbsType = 1;
};

}  // namespace door
