// Finding, extracting and accepting the month's list at start-up, in two
// halves around the welcome screen. Every failure ends the door after its
// message.
#pragma once

#include "door/list/list_state.h"

namespace door {

struct Door;

// Before the welcome screen: the searcher archive, the newest NOVRA*.LST in
// the list directory, the list archive and its directory scan.
void discoverList(Door& door, ListState& state);
// After the welcome screen: a missing list, extraction of a newer list
// member, opening, and the acceptance test.
void takeUpList(Door& door, ListState& state);
// The very end of start-up: with downloads off, the archive's name becomes
// "Unavailable".
void finishListStartup(Door& door, ListState& state);

}  // namespace door
