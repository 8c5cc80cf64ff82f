#include "door/list/listing_display.h"

namespace door {

namespace {

constexpr int kGreen = 2, kCyan = 3, kRed = 4, kBrown = 6;

std::string_view part(std::string_view s, std::size_t from, std::size_t to) {
  // Columns from..to, counted from 1; `to` 0 means to the end.
  if (from > s.size()) return {};
  std::size_t len = to == 0 ? std::string_view::npos : to - from + 1;
  return s.substr(from - 1, len);
}

}  // namespace

std::string_view shownPart(std::string_view line) { return line.size() >= 80 ? line.substr(0, 79) : line; }

std::array<Segment, 6> listingSegments(std::string_view shown) {
  return {Segment{part(shown, 1, 13), kCyan, true}, Segment{part(shown, 14, 29), kBrown, true},
          Segment{part(shown, 30, 45), kGreen, true}, Segment{part(shown, 46, 57), kBrown, false},
          Segment{part(shown, 58, 58), kRed, true},   Segment{part(shown, 59, 0), kCyan, true}};
}

std::array<Segment, 5> headerSegments() {
  std::string_view h = kResultHeaderText;
  return {Segment{part(h, 1, 13), kCyan, true}, Segment{part(h, 14, 29), kBrown, true},
          Segment{part(h, 30, 45), kGreen, true}, Segment{part(h, 46, 58), kBrown, false},
          Segment{part(h, 59, 0), kCyan, true}};
}

std::string separatorLine(int separatorType) {
  char c = separatorType == 2 ? static_cast<char>(196) : separatorType == 3 ? static_cast<char>(205) : '-';
  return std::string(79, c);
}

}  // namespace door
