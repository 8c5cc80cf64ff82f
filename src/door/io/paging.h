// The check that runs after every printed line: line counting for the
// More? prompt of the paged displays.
#pragma once

namespace door {

struct Door;

// Counts the line while paging is on. (The non-stop key check and the More?
// prompt come with the paged displays.)
void betweenLines(Door& door);

}  // namespace door
