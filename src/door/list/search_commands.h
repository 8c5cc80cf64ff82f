// The seven search commands of the main menu: their questions and checks,
// the scope question, the command loop, the search pass and the closing
// message.
#pragma once

#include <string>

#include "door/list/list_state.h"

namespace door {

struct Door;

enum class SearchCommand { Area, State, Text, NewChanged, Modem, Brand, Fast };

// Runs a command until the caller answers a question with Enter alone, or
// once for the fast search and a command handed over at start-up.
// `typedAhead` answers the first question of the first pass.
void runSearchCommand(Door& door, ListState& state, SearchCommand command, const std::string& typedAhead,
                      bool once);

// One search: header, scan, closing message. False when the caller stopped
// the display.
bool runSearch(Door& door, ListState& state, const SearchRequest& request);

// "(7 listings with BOSTON found)" and the others, without the centring.
std::string closingMessage(const SearchRequest& request, int count);
// The blanks that centre a message on the 80-column screen.
std::string centred(const std::string& message);

}  // namespace door
