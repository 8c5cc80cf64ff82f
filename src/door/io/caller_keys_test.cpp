#include "door/io/caller_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace door {
namespace {

namespace key = platform::key;
constexpr int kOther = kOtherCallerKey;

// The keys `bytes` give, fed one at a time; the wait is over at the end
// when `thenWait`.
std::vector<int> keysOf(const std::string& bytes, bool thenWait = false) {
  CallerKeyParser p;
  std::vector<int> keys;
  for (unsigned char c : bytes) {
    const CallerKeys k = p.feed(c);
    if (k.first != 0) keys.push_back(k.first);
    if (k.second != 0) keys.push_back(k.second);
  }
  if (thenWait)
    if (const int k = p.expire(); k != 0) keys.push_back(k);
  return keys;
}

struct KeyCase {
  const char* name;
  std::string bytes;
  std::vector<int> keys;
  bool thenWait = false;
};

class CallerKeySequences : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CallerKeySequences, BecomeOneKeyEach) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(keysOf(c.bytes, c.thenWait), c.keys);
}

const std::string E = "\x1b";

INSTANTIATE_TEST_SUITE_P(
    Keys, CallerKeySequences,
    ::testing::Values(
        KeyCase{"PlainBytes", "a1\r\x01\xba", {'a', '1', key::Enter, 1, 0xba}},
        KeyCase{"DelIsBackspace", "ab\x7f\b", {'a', 'b', key::Backspace, key::Backspace}},
        KeyCase{"CursorKeys", E + "[A" + E + "[B" + E + "[C" + E + "[D", {key::Up, key::Down, key::Right, key::Left}},
        KeyCase{"ModifiedCursorKeys", E + "[1;5C" + E + "[1;2D", {key::Right, key::Left}},
        KeyCase{"ApplicationCursorKeys", E + "OA" + E + "OD" + E + "OH" + E + "OF", {key::Up, key::Left, key::Home, key::End}},
        KeyCase{"EditingKeys", E + "[1~" + E + "[2~" + E + "[3~" + E + "[4~" + E + "[5~" + E + "[6~" + E + "[H" + E + "[F",
                {key::Home, key::Ins, key::Del, key::End, key::PgUp, key::PgDn, key::Home, key::End}},
        KeyCase{"FunctionKeys", E + "OP" + E + "OS" + E + "[15~" + E + "[21~" + E + "[24~" + E + "[1;5P" + E + "[[A" + E + "[[E",
                {key::F1, key::F4, key::F5, key::F10, -134, key::F1, key::F1, key::F5}},
        KeyCase{"ApplicationKeypad", E + "Oq" + E + "Oy" + E + "OM" + E + "Ok", {'1', '9', key::Enter, '+'}},
        KeyCase{"UnknownSequencesAreOneKey", E + "[99~" + E + "[?1;2c" + E + "[200~" + E + "[2P" + E + "Oz" + E + "[[z",
                {kOther, kOther, kOther, kOther, kOther, kOther}},
        KeyCase{"CursorReportIsOneKey", E + "[24;80R" + "x", {kOther, 'x'}},
        KeyCase{"AltAndALetter", E + "x" + E + "\x7f" + "y", {kOther, kOther, 'y'}},
        KeyCase{"LoneEscAfterTheWait", E, {key::Esc}, true},
        KeyCase{"LoneEscHeldUntilTheWait", E, {}},
        KeyCase{"EscThenEnterKeepsTheEnter", E + "\r", {key::Esc, key::Enter}},
        KeyCase{"EscEscArrow", E + E + "[A", {key::Esc, key::Up}},
        KeyCase{"BegunSequenceAfterTheWaitIsOneKey", E + "[1;", {kOther}, true},
        KeyCase{"ControlByteBreaksASequenceAndCounts", E + "[1\r" + E + "O\x03", {key::Enter, 3}},
        KeyCase{"EscBreaksASequenceAndStartsAnother", E + "[1" + E + "[B", {key::Down}},
        KeyCase{"DelInsideASequenceIsIgnored", E + "[\x7f" "A", {key::Up}},
        KeyCase{"NulIsNoKey", std::string("a\0b", 3), {'a', 'b'}},
        KeyCase{"OverlongSequenceIsOneKeyAndWhatFollowsIsTyped", E + "[" + std::string(40, '1') + "Ax", {kOther, 'x'}},
        KeyCase{"HugeNumberNamesNoKey", E + "[00000000000000003~" + E + "[9999999~", {kOther, kOther}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CallerKeyParser, SplitAnywhereGivesTheSameKeys) {
  const std::string bytes = E + "[1;5C" + "a" + E + "OP" + "\x7f" + E + "[3~" + E + "[[B";
  const std::vector<int> whole = keysOf(bytes);
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    CallerKeyParser p;
    std::vector<int> keys;
    for (const std::string& part : {bytes.substr(0, cut), bytes.substr(cut)}) {
      for (unsigned char c : part) {
        const CallerKeys k = p.feed(c);
        if (k.first != 0) keys.push_back(k.first);
        if (k.second != 0) keys.push_back(k.second);
      }
    }
    EXPECT_EQ(keys, whole) << "cut at " << cut;
  }
}

TEST(CallerKeyParser, EndlessParametersHoldNothingAndTheNextKeyComesThrough) {
  CallerKeyParser p;
  p.feed(0x1b);
  p.feed('[');
  for (int i = 0; i < 1000000; ++i) {
    const CallerKeys k = p.feed(i % 2 == 0 ? '1' : ';');
    ASSERT_EQ(k.first, 0);
    ASSERT_TRUE(p.holding());
  }
  EXPECT_EQ(p.feed('~').first, kOther);
  EXPECT_FALSE(p.holding());
  EXPECT_EQ(p.feed('q').first, 'q');
}

TEST(CallerKeyParser, ExpireWithNothingHeldGivesNoKey) {
  CallerKeyParser p;
  EXPECT_EQ(p.expire(), 0);
  p.feed('a');
  EXPECT_EQ(p.expire(), 0);
}

}  // namespace
}  // namespace door
