// "/L": the sysop's local maintenance. A menu to edit a configuration file,
// to run the door in local testing mode, or to quit.
#pragma once

#include <string>

#include "door/maintenance/maintenance_input.h"

namespace door {
struct Door;
}

namespace door::maintenance {

inline constexpr const char* kDefaultConfigName = "NOVRADEX.CNF";
inline constexpr const char* kSetupHelpName = "NOVRAMNT.HLP";

// Runs the menu until the sysop starts the local test mode: door.configPath
// is then the file named and door.session.graphics the answer given. Quit
// ends the program. `stop` ends every wait (and the program).
void runMaintenance(Door& door, common::StopTest stop);

// Wires the maintenance menu into the door's start-up.
void installMaintenanceHooks(Door& door);

}  // namespace door::maintenance
