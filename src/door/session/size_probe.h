// The caller's screen height from the terminal itself, at start-up: the
// door asks where the cursor is, moves it to row 255, column 255 (which a
// terminal stops at its last row and column), asks again, and puts the
// cursor back where the first answer found it. Only for a caller known to
// have an ANSI terminal, for another would show the sequences; not when
// the sysop set the rows or a telnet client already told its window size.
#pragma once

#include <optional>

#include "door/io/cursor_report.h"

namespace door {

struct Door;

// The rows that two answers tell: the second, unless the cursor did not
// move (a terminal that ignores the move reports where it stands).
std::optional<int> rowsFromReports(const CursorReport& before, const CursorReport& after);

// Asks, waits about a second at most, and sets session.probedRows.
void probeScreenSize(Door& door);

}  // namespace door
