// The sysop's copy of the caller's output: rows 1 to 23 of the local screen
// form the output window; rows 24 and 25 belong to the status line.
#pragma once

namespace door {

struct Door;

inline constexpr int kWindowBottom = 23;

// Writes lineText on localRow in localAttr. A whole line starts at column 1
// and moves on a row (scrolling the window at its foot); a part line goes on
// at the cursor and leaves the row as it is.
void echoLocal(Door& door);

}  // namespace door
