// The named screens of the door: shown by name from the program directory,
// as an ANSI file or a macro file, whichever findTextFile picked.
#pragma once

#include <string>

namespace door {

struct Door;
struct DoorHooks;

// Finds the screen and shows it; false when there is no such screen.
bool showTextScreen(Door& door, const std::string& name);

// The welcome screen after start-up, followed by the Enter pause; nothing
// when there is none.
void showHello(Door& door);

// Sets the session's hooks for showing screens by name and the welcome.
void installTextScreenHooks(DoorHooks& hooks);

}  // namespace door
