#include "door/list/listing_display.h"

#include <gtest/gtest.h>

#include "door/list/list_fixture.h"

namespace door {
namespace {

TEST(ListingDisplay, ListingSegmentsFollowTheColumns) {
  std::string line = fixture::listing("212-555-1212", "NY", "NEW YORK", "Carl Cole", 'R', "XH", '@',
                                      "Big Apple, 24 hours");
  auto s = listingSegments(shownPart(line));
  struct Expect {
    std::string text;
    int colour;
    bool bright;
  } expect[] = {
      {"212-555-1212 ", 3, true},     {"NY     NEW YORK ", 6, true}, {"Carl Cole       ", 2, true},
      {"R     XH |  ", 6, false},      {"@", 4, true},               {"Big Apple, 24 hours", 3, true},
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(std::string(s[i].text), expect[i].text) << i;
    EXPECT_EQ(s[i].colour, expect[i].colour) << i;
    EXPECT_EQ(s[i].bright, expect[i].bright) << i;
  }
}

TEST(ListingDisplay, LongLinesShowSeventyNineCharactersAndShortOnesEmptySegments) {
  std::string line(120, 'x');
  EXPECT_EQ(shownPart(line).size(), 79u);
  EXPECT_EQ(shownPart(std::string(79, 'x')).size(), 79u);
  EXPECT_EQ(listingSegments(shownPart(line))[5].text.size(), 79u - 58u);
  auto s = listingSegments("212-555-1");
  EXPECT_EQ(s[0].text, "212-555-1");
  for (std::size_t i = 1; i < s.size(); ++i) EXPECT_TRUE(s[i].text.empty());
}

TEST(ListingDisplay, HeaderSegmentsAndSeparators) {
  std::string joined;
  for (const auto& seg : headerSegments()) joined += seg.text;
  EXPECT_EQ(joined, kResultHeaderText);
  EXPECT_EQ(kResultHeaderText.size(), 72u);
  EXPECT_EQ(std::string(headerSegments()[3].text), "T/S      |   ");
  EXPECT_EQ(separatorLine(0), std::string(79, '-'));
  EXPECT_EQ(separatorLine(1), std::string(79, '-'));
  EXPECT_EQ(separatorLine(2), std::string(79, '\xC4'));
  EXPECT_EQ(separatorLine(3), std::string(79, '\xCD'));
}

}  // namespace
}  // namespace door
