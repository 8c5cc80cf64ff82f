// The session fields worked out once at start from the drop file, the
// configuration and the clock.
#pragma once

#include <string>

namespace door {

struct Door;
struct CallerSession;

// Characters per second assumed for a connect speed.
int cpsForSpeed(const std::string& connectSpeed);
// "(MM-DD-YY)" of a date.
std::string shortDateText(int year, int month, int day);

// Start clock, test-mode identity, node text, trimming, the local-session
// values, the speed class, the status texts and the port texts.
void deriveSessionFields(Door& door);
// The node's text and status line width, from `node`.
void deriveNodeFields(CallerSession& s);

}  // namespace door
