// Wires the list into the door: the two halves of the list start-up, the
// seven search commands of the main menu, the expert and graphics toggles
// and the Enter pause.
#pragma once

#include "door/list/list_state.h"

namespace door {

struct Door;

// `state` must live as long as the door.
void installListHooks(Door& door, ListState& state);

}  // namespace door
