// The door's "/REG" step: the personalisation with the door's configuration,
// program directory and platform, in the current directory.
#pragma once

namespace door {
struct Door;
}

namespace door::maintenance {

void personaliseForDoor(Door& door);

// Wires the personalisation into the door's start-up.
void installPersonaliseHook(Door& door);

}  // namespace door::maintenance
