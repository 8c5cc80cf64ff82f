// The text macros of the door's screens ("@FIRST@", "@TIMELEFT@", ...),
// replaced in a line just before it is shown.
#pragma once

#include <string>

namespace door {

struct Door;

// Replaces the macros in session.lineText, one macro after another in a
// fixed order; each "@CLS@" clears the screen at once. The values are taken
// now. Searching goes on behind each inserted value, so a value that holds
// a macro name is shown as it is.
void expandMacros(Door& door);

// `text` padded with blanks to `width`; a longer text is kept whole.
std::string padTo(std::string text, std::size_t width);

}  // namespace door
