// The program's standard output drawn on the local screen, as the PC's
// console shows it: text at the cursor, CR and LF as a teletype, the whole
// screen scrolling at its foot.
#pragma once

#include <string>
#include <string_view>

#include "platform/screen.h"

namespace door {

void consoleWrite(platform::TextScreen& screen, std::string_view text);
// The same within rows `top` to `bottom` (a transfer program's output under
// its banner), which scroll on their own; every other byte, a control byte
// too, is a glyph in a cell, never obeyed.
void consoleWriteIn(platform::TextScreen& screen, int top, int bottom, std::string_view text);

// The screen's rows as CP437 lines, each ended by '\n': trailing blanks
// cut, the empty rows below the last text left out. Empty for a blank
// screen.
std::string screenLines(const platform::TextScreen& screen);

}  // namespace door
