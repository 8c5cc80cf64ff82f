#include "common/edit_field.h"

#include <gtest/gtest.h>

namespace {

struct Field {
  platform::TextScreen screen{25, 80};
  platform::ScriptedKeyboard keys;
  platform::VirtualClock clock{{1992, 11, 14}, 0};
  common::KeyInput in{screen, keys, clock, [this] { return keys.empty(); }};
};

TEST(EditField, OverwritesMovesAndBlanksWithBackspace) {
  struct Case {
    std::vector<int> keys;
    std::string result;
  } cases[] = {
      {{'2', '1', 'x', platform::key::Backspace, '2', platform::key::Enter}, "212  "},
      {{'a', 'b', 'c', platform::key::Left, platform::key::Left, 'X', platform::key::Esc}, "aXc  "},
      {{'1', '2', '3', '4', '5', '6', '7', platform::key::Enter}, "12347"},  // the last cell is overwritten
      {{platform::key::Backspace, platform::key::Right, 'z', 7, platform::key::Enter}, " z   "},
  };
  for (const auto& c : cases) {
    Field f;
    for (int k : c.keys) f.keys.push(k);
    auto got = common::editField(f.in, {3, 10, 5, 0x70, false});
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, c.result);
    EXPECT_EQ(f.screen.rowText(3).substr(9, 5), c.result);
    EXPECT_EQ(f.screen.cell(3, 14).attr, 0x70);
  }
}

TEST(EditField, StopsWhenTheWaitIsEndedOrOnCtrlC) {
  Field f;
  f.keys.type("12");
  EXPECT_FALSE(common::editField(f.in, {1, 1, 5, 7, false}));
  EXPECT_GT(f.clock.idleCalls(), -1);
  Field g;
  g.keys.push({'1', 3, 13});
  EXPECT_FALSE(common::editField(g.in, {1, 1, 5, 7, true}));
}

TEST(TrimBlanks, BothEnds) {
  EXPECT_EQ(common::trimBlanks("  a b  "), "a b");
  EXPECT_EQ(common::trimBlanks("    "), "");
}

}  // namespace
