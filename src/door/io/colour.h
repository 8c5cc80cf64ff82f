// Turning the colour fields of the next line into its ANSI prefix and its
// local attribute.
#pragma once

namespace door {

struct Door;

// Builds colourPrefix and localAttr from the colour fields, remembers them in
// lastColour and puts the fields back to light grey on black.
void buildColour(Door& door);

}  // namespace door
