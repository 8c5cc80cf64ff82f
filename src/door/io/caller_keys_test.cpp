#include "door/io/caller_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace door {
namespace {

namespace key = platform::key;
constexpr int kOther = kOtherCallerKey;

void add(std::vector<int>& keys, CallerKeys k) {
  if (k.first != 0) keys.push_back(k.first);
  if (k.second != 0) keys.push_back(k.second);
}

// The keys `bytes` give, fed one at a time (as UTF-8 when `utf8`); the
// wait is over at the end when `thenWait`.
std::vector<int> keysOf(const std::string& bytes, bool thenWait = false, bool utf8 = false) {
  CallerKeyParser p;
  p.setUtf8(utf8);
  std::vector<int> keys;
  for (unsigned char c : bytes) add(keys, p.feed(c));
  if (thenWait) add(keys, p.expire());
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
        KeyCase{"EscAndALetterAtOnceAreEscAndTheLetter", E + "x" + E + "\x7f" + "y" + E + "h",
                {key::Esc, 'x', key::Esc, key::Backspace, 'y', key::Esc, 'h'}},
        KeyCase{"EscAndABracketAfterTheWait", E + "[", {key::Esc, '['}, true},
        KeyCase{"EscAndOAfterTheWait", E + "O", {key::Esc, 'O'}, true},
        KeyCase{"EscOAndAByteThatEndsNoSequence", E + "O " + E + "[\r", {'O', ' ', '[', key::Enter}},
        KeyCase{"LoneEscAfterTheWait", E, {key::Esc}, true},
        KeyCase{"LoneEscHeldUntilTheWait", E, {}},
        KeyCase{"EscThenEnterKeepsTheEnter", E + "\r", {key::Esc, key::Enter}},
        KeyCase{"EscEscArrow", E + E + "[A", {key::Esc, key::Up}},
        KeyCase{"BegunSequenceAfterTheWaitIsOneKey", E + "[1;", {kOther}, true},
        KeyCase{"ControlByteBreaksASequenceAndCounts", E + "[1\r" + E + "O1\x03", {key::Enter, 3}},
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
    for (const std::string& part : {bytes.substr(0, cut), bytes.substr(cut)})
      for (unsigned char c : part) add(keys, p.feed(c));
    EXPECT_EQ(keys, whole) << "cut at " << cut;
  }
}

// A caller on a UTF-8 terminal: each character is one key, its CP437 byte,
// or a key that types nothing when it has no glyph; a broken character is
// no key at all.
class Utf8CallerKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Utf8CallerKeys, AreOneKeyPerCharacter) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(keysOf(c.bytes, c.thenWait, true), c.keys);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Utf8CallerKeys,
    ::testing::Values(
        KeyCase{"AccentedLetters", "caf\xc3\xa9 \xc3\xbc\xc3\x91", {'c', 'a', 'f', 0x82, ' ', 0x81, 0xa5}},
        KeyCase{"LineDrawingAndGreek", "\xe2\x95\x94\xce\xb2\xc2\xa0", {0xc9, 0xe1, 0xff}},
        KeyCase{"NoGlyphTypesNothing", "\xe2\x82\xac" "x" "\xf0\x9f\x98\x80", {kOther, 'x', kOther}},
        KeyCase{"PictureOfAControlByteIsNoControlKey", "\xe2\x98\xba\xe2\x8c\x82", {kOther, kOther}},
        KeyCase{"LeadCutShortByAnotherByte", "\xc3" "a" "\xe2\x95" "b", {'a', 'b'}},
        KeyCase{"StrayAndInvalidBytes", "\x80\xbf\xc0\xc1\xf5\xff" "a", {'a'}},
        KeyCase{"OverlongAndSurrogateFormsAreOneKey", "\xe0\x80\x80\xed\xa0\x80\xf4\x90\x80\x80", {kOther, kOther, kOther}},
        KeyCase{"CutShortAfterTheWaitIsOneKey", "\xe2\x95", {kOther}, true},
        KeyCase{"EscBeforeACharacter", E + "\xc3\xa9" + E + "[A", {key::Esc, 0x82, key::Up}},
        KeyCase{"AsciiAndDelUnchanged", "ab\x7f\r", {'a', 'b', key::Backspace, key::Enter}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CallerKeyParser, Utf8SplitAnywhereGivesTheSameKeys) {
  const std::string bytes = "\xc3\xa9" + E + "[1;5C" + "\xe2\x95\x94" + "\xf0\x9f\x98\x80" + "a";
  const std::vector<int> whole = keysOf(bytes, false, true);
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    CallerKeyParser p;
    p.setUtf8(true);
    std::vector<int> keys;
    for (const std::string& part : {bytes.substr(0, cut), bytes.substr(cut)})
      for (unsigned char c : part) add(keys, p.feed(c));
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
  EXPECT_EQ(p.expire().first, 0);
  p.feed('a');
  EXPECT_EQ(p.expire().first, 0);
}

}  // namespace
}  // namespace door
