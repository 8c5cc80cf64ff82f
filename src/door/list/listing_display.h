// How one listing line and the result header are cut into colour segments,
// and the fixed texts of the result display.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace door {

inline constexpr std::string_view kResultHeaderText =
    "PHONE        STATE  CITY     SYSOP           T/S      |   NAME, FEATURES";

// A piece of a line with its colour (PC colour index and bright flag).
struct Segment {
  std::string_view text;
  int colour = 7;
  bool bright = false;
};

// A listing line as shown: its first 79 characters when it has 80 or more.
std::string_view shownPart(std::string_view line);
// The six segments of a listing (phone, state and city, sysop, T/S, the
// new/changed mark, name and features); segments past the line's end are empty.
std::array<Segment, 6> listingSegments(std::string_view shown);
// The five segments of the header text.
std::array<Segment, 5> headerSegments();
// The 79-character separator line for a configured type: 2 single bars
// (196), 3 double bars (205), any other type "-".
std::string separatorLine(int separatorType);

}  // namespace door
