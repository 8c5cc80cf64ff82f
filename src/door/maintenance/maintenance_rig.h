// Test rig of the maintenance screens: memory screen, scripted keys, a
// virtual clock, and an end of the program that the test can observe.
#pragma once

#include <functional>
#include <string>

#include "door/maintenance/maintenance_input.h"
#include "platform/process.h"

namespace door::maintenance::testing {

struct MaintenanceRig {
  platform::TextScreen screen{25, 80};
  platform::ScriptedKeyboard keys;
  platform::VirtualClock clock{{2026, 12, 20}, 21 * 3600};
  platform::FakeProcessControl process;
  // The wait ends, and with it the program, when the scripted keys are used up.
  MaintenanceInput in{MaintenanceIo{screen, keys, clock, [this] { return keys.empty(); }, [this] { process.exit(0); }}};

  // True when `body` returned, false when the keys ran out first.
  bool run(const std::function<void()>& body) {
    try {
      body();
    } catch (const platform::ExitRequested&) {
      return false;
    }
    return true;
  }
  // Row text from column `col` on, `n` characters.
  std::string at(int row, int col, std::size_t n) const {
    return screen.rowText(row).substr(static_cast<std::size_t>(col - 1), n);
  }
  std::string attrsAt(int row, int col, std::size_t n) const {
    return screen.rowAttrs(row).substr(static_cast<std::size_t>(col - 1), n);
  }
};

inline std::string attrRun(int attr, std::size_t n) { return std::string(n, static_cast<char>(attr)); }

}  // namespace door::maintenance::testing
