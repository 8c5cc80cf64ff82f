#include "searcher/search_request.h"

#include <gtest/gtest.h>

namespace {

using searcher::SearchKind;

TEST(ClassifyAnswer, FormDecidesTheKind) {
  struct Case {
    const char* typed;
    const char* answer;
    SearchKind kind;
  } cases[] = {
      {"212", "212", SearchKind::AreaCode},   {"  800 ", "800", SearchKind::AreaCode},
      {"900", "900", SearchKind::AreaCode},   {"919", "919", SearchKind::AreaCode},
      {"211", "211", SearchKind::Text},       {"920", "920", SearchKind::Text},
      {"2O5", "2O5", SearchKind::Text},       {"ny", "NY", SearchKind::State},
      {"N1", "N1", SearchKind::Text},         {"modem", "MODEM", SearchKind::Text},
      {"new york", "NEW YORK", SearchKind::Text},
  };
  for (const auto& c : cases) {
    auto r = searcher::classifyAnswer(c.typed);
    EXPECT_EQ(r.answer, c.answer) << c.typed;
    EXPECT_EQ(r.kind, c.kind) << c.typed;
  }
}

TEST(LineMatches, CandidateTestIsLooserThanTheDoorsAndFieldsAreFixed) {
  const std::string ny = "212-555-1212 NY     New York  Jane Doe        P     HST  *Sunny Side BBS";
  const std::string fl = "305-555-0000 FL     Miami     John Roe        W     V    @Sunnyville";
  const std::string high = "999-555-0000 ZZ     Nowhere   Test            X         Modem test line";
  const std::string low = "199-555-0000 NY     Low       Test            X         NY low";
  const std::string header = "PHONE        STATE  CITY     SYSOP           T/S      |   NAME, FEATURES";
  struct Case {
    const char* typed;
    const std::string* line;
    bool shown;
  } cases[] = {
      {"212", &ny, true},     {"212", &fl, false},     {"ny", &ny, true},
      {"ny", &fl, false},      // NY only in "Sunnyville": a state search looks at columns 14-15
      {"sunny", &fl, true},    {"modem", &high, true},  // 999 is a candidate here
      {"ny", &low, false},     {"low", &low, false},    {"phone", &header, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(searcher::lineMatches(searcher::classifyAnswer(c.typed), *c.line), c.shown)
        << c.typed << " / " << *c.line;
}

TEST(BlockMayHold, TextSearchIgnoresCaseOthersDoNot) {
  EXPECT_TRUE(searcher::blockMayHold(searcher::classifyAnswer("modem"), "a MoDeM here"));
  EXPECT_FALSE(searcher::blockMayHold(searcher::classifyAnswer("ny"), "sunny"));
  EXPECT_TRUE(searcher::blockMayHold(searcher::classifyAnswer("ny"), "x NY y"));
}

}  // namespace
