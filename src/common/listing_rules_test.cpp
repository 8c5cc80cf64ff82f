#include "common/listing_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace common {
namespace {

TEST(ListingRules, ValueOfTheFirstThreeCharacters) {
  struct Case {
    const char* line;
    long value;
    bool door;
    bool searcher;
  };
  const Case cases[] = {
      {"212-555-1212 NY", 212, true, true},
      {"PHONE        STATE", 0, false, false},
      {"201-555-0000", 201, true, true},
      {"200-555-0000", 200, false, false},
      {"919-555-0000", 919, true, true},
      {"920-555-0000", 920, false, true},
      {"199-555-0000", 199, false, false},
      {"999-555-0000", 999, false, true},
      {" 21-555", 21, false, false},
      {"  5", 5, false, false},
      {"2O5", 2, false, false},
      {"-21", -21, false, false},
      {"", 0, false, false},
      {"21", 21, false, false},
      {"\xff\x01\x02", 0, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(listingValue(c.line), c.value) << c.line;
    EXPECT_EQ(isDoorListing(c.line), c.door) << c.line;
    EXPECT_EQ(isSearcherCandidate(c.line), c.searcher) << c.line;
  }
  EXPECT_EQ(decimalValue("  123456789012345"), decimalValue("  1234567890"));  // no overflow
}

TEST(ListingRules, AreaCodeInput) {
  struct Case {
    const char* code;
    bool ok;
  };
  const Case cases[] = {
      {"212", true}, {"800", true}, {"900", true}, {"201", true}, {"919", true},
      {"219", true}, {"200", false}, {"920", false}, {"211", false}, {"220", false},
      {"100", false}, {"2O5", false}, {"21", false}, {"2121", false}, {"", false},
      {" 21", false}, {"911", false}, {"510", true}, {"E", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isAreaCodeInput(c.code), c.ok) << c.code;
}

TEST(ListingRules, StateAndLetterInput) {
  EXPECT_TRUE(isStateInput("NY"));
  EXPECT_FALSE(isStateInput("N"));
  EXPECT_FALSE(isStateInput("NYC"));
  EXPECT_FALSE(isStateInput("ny"));
  EXPECT_FALSE(isStateInput("N1"));
  EXPECT_TRUE(isCodeLetter('X'));
  EXPECT_FALSE(isCodeLetter('1'));
  EXPECT_FALSE(isCodeLetter('x'));
}

// A listing laid out in the list's columns.
std::string listing(char brand, const char* modems, char mark) {
  std::string l = "212-555-1212 NY New York     John Smith      ";  // 45 characters
  l += brand;
  l += "     ";      // 47-51
  l += modems;       // 52-54
  l += " ";          // 55
  l += "  ";         // 56-57
  l += mark;         // 58
  l += "The Big Apple BBS";
  return l;
}

TEST(ListingRules, FieldsOfAListing) {
  std::string l = listing('P', "HV ", '*');
  ASSERT_EQ(columnChar(l, listcol::kBrand), 'P');
  EXPECT_TRUE(areaEquals(l, "212"));
  EXPECT_FALSE(areaEquals(l, "213"));
  EXPECT_TRUE(stateEquals(l, "NY"));
  EXPECT_FALSE(stateEquals(l, "ny"));
  EXPECT_TRUE(modemMatches(l, 'H'));
  EXPECT_TRUE(modemMatches(l, 'V'));
  EXPECT_FALSE(modemMatches(l, 'P'));
  // The letter in any one of the three columns, and bytes one bit away from it.
  for (const char* modems : {"H  ", " H ", "  H", "HHH"}) EXPECT_TRUE(modemMatches(listing('P', modems, ' '), 'H'));
  for (const char* modems : {"\xC8\xC8\xC8", "hhh", "IJL", "   "})
    EXPECT_FALSE(modemMatches(listing('P', modems, ' '), 'H')) << modems;
  EXPECT_TRUE(isNewOrChanged(l));
  EXPECT_TRUE(isNewOrChanged(listing('P', "   ", '@')));
  EXPECT_FALSE(isNewOrChanged(listing('P', "   ", ' ')));
  EXPECT_FALSE(isNewOrChanged(listing('P', "   ", '+')));

  struct Case {
    char column46;
    char letter;
    bool match;
  };
  // With bytes one bit away from the ones that match (R and V, blank and
  // 04h, "$" and A4h, R and r).
  const Case brands[] = {{'R', 'R', true},     {' ', 'R', true},     {'$', 'R', true},    {'P', 'R', false},
                         {'P', 'P', true},     {' ', 'P', false},    {'$', 'P', false},   {'V', 'R', false},
                         {'\x04', 'R', false}, {'\xA4', 'R', false}, {'r', 'R', false},   {'\xD2', 'R', false},
                         {' ', ' ', true},     {'$', '$', true},     {'\xC8', 'H', false}};
  for (const auto& c : brands) {
    EXPECT_EQ(brandMatches(listing(c.column46, "   ", ' '), c.letter), c.match)
        << "'" << c.column46 << "' for " << c.letter;
    // The bytes the brand search looks for in the column are the same ones.
    EXPECT_EQ(brandBytes(c.letter).find(c.column46) != std::string_view::npos, c.match)
        << "'" << c.column46 << "' for " << c.letter;
  }

  // Short lines have no such columns.
  EXPECT_FALSE(brandMatches("212-555-1212", 'R'));
  EXPECT_FALSE(modemMatches("212-555-1212", 'H'));
  EXPECT_FALSE(isNewOrChanged("212-555-1212"));
  EXPECT_FALSE(stateEquals("212-555-1212 N", "NY"));
  EXPECT_EQ(columns("abc", 5, 3), "");
  EXPECT_EQ(columns("abcdef", 5, 3), "ef");
}

}  // namespace
}  // namespace common
