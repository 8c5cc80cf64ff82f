// The maintenance field editor: keys in, the value, the ending key, the
// beeps and what the screen shows.
#include "door/maintenance/maintenance_input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/process.h"

namespace door::maintenance {
namespace {

namespace key = platform::key;

struct InputRig {
  platform::TextScreen screen{25, 80};
  platform::ScriptedKeyboard keys;
  platform::VirtualClock clock{{2026, 12, 20}, 13 * 3600 + 5 * 60 + 9};
  platform::FakeProcessControl process;
  bool quitCalled = false;
  MaintenanceInput in{MaintenanceIo{screen, keys, clock, [this] { return keys.empty(); },
                                    [this] {
                                      quitCalled = true;
                                      process.exit(0);
                                    }}};
};

struct EditCase {
  const char* name;
  std::string start;
  bool digits;
  bool upper;
  std::vector<int> keys;
  std::string value;  // trimmed result
  int endKey;
  int bells;
};

class FieldEditing : public ::testing::TestWithParam<EditCase> {};

TEST_P(FieldEditing, GivesTheValueAndTheEndingKey) {
  const EditCase& c = GetParam();
  InputRig rig;
  for (int k : c.keys) rig.keys.push(k);
  FieldSpec f;
  f.row = 5;
  f.col = 10;
  f.digitsOnly = c.digits;
  f.upperCase = c.upper;
  f.attrEditing = 78;
  f.attrAfter = 31;
  f.helpAllowed = true;
  FieldResult r = rig.in.editField(c.start, f);
  EXPECT_EQ(r.value, c.value);
  EXPECT_EQ(r.length, static_cast<int>(c.value.size()));
  EXPECT_EQ(r.key, c.endKey);
  EXPECT_EQ(rig.screen.bellCount(), c.bells);
  // Afterwards the whole field width is written in the attribute for afterwards.
  const std::string attrs = rig.screen.rowAttrs(5).substr(9, c.start.size());
  EXPECT_EQ(attrs, std::string(c.start.size(), static_cast<char>(31)));
  EXPECT_FALSE(rig.screen.cursorTall());
}

const EditCase kEditCases[] = {
    {"LetterInDigitFieldBeeps", "3", true, false, {'x', key::Enter}, "3", key::Enter, 1},
    {"DigitReplaces", "3", true, false, {'7', key::Enter}, "7", key::Enter, 0},
    // In a one-character field the cursor stays put: the second key replaces the first.
    {"OneCharacterFieldKeepsTheCursor", "Y", false, true, {'n', 'y', key::Enter}, "Y", key::Enter, 0},
    {"UpperCased", "      ", false, true, {'a', 'b', '1', key::Enter}, "AB1", key::Enter, 0},
    {"MixedCaseKept", "      ", false, false, {'a', 'B', key::Enter}, "aB", key::Enter, 0},
    {"InsertModeInsertsAndCutsToWidth", "ABCD", false, true, {key::Ins, 'x', key::Enter}, "XABC", key::Enter, 0},
    {"InsTwiceOverwritesAgain", "ABCD", false, true, {key::Ins, key::Ins, 'x', key::Enter}, "XBCD", key::Enter, 0},
    // End on a full field sits on D: Backspace takes C; at the start it does nothing.
    {"BackspaceDeletesBefore", "ABCD", false, false, {key::End, key::Backspace, key::Home, key::Backspace, key::Enter},
     "ABD", key::Enter, 0},
    {"DelPullsTheRestLeft", "ABCD", false, false, {key::Right, key::Del, key::Enter}, "ACD", key::Enter, 0},
    {"EndGoesBehindTheLastCharacter", "AB    ", false, false, {key::End, 'C', key::Enter}, "ABC", key::Enter, 0},
    {"EndOnAFullFieldIsTheLastPlace", "ABCD", false, false, {key::End, 'Z', key::Enter}, "ABCZ", key::Enter, 0},
    {"RightStopsAtTheLastPlace", "AB", false, false, {key::Right, key::Right, key::Right, 'Z', key::Enter}, "AZ",
     key::Enter, 0},
    {"TrimmedBothEnds", "  AB  ", false, false, {key::Enter}, "AB", key::Enter, 0},
    {"ClearedIsEmpty", "AB", false, false, {key::Del, key::Del, key::Enter}, "", key::Enter, 0},
    {"ControlCharacterBeeps", "AB", false, false, {key::Tab, key::Enter}, "AB", key::Enter, 1},
    {"EndOfFileMarkBeeps", "AB", false, false, {0x1a, key::Enter}, "AB", key::Enter, 1},
    {"OtherSpecialKeyBeeps", "AB", false, false, {key::F2, key::Enter}, "AB", key::Enter, 1},
    {"TwelveCharactersFit", "            ", false, true, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', key::Enter},
     "ABCDEFGHIJKM", key::Enter, 0},
    {"UpEnds", "AB", false, false, {key::Up}, "AB", key::Up, 0},
    {"DownEnds", "AB", false, false, {key::Down}, "AB", key::Down, 0},
    {"PageDownEnds", "AB", false, false, {key::PgDn}, "AB", key::PgDn, 0},
    {"EscEnds", "AB", false, false, {'Z', key::Esc}, "ZB", key::Esc, 0},
    {"F1EndsWithHelp", "AB", false, false, {key::F1}, "AB", key::F1, 0},
    {"CharacterAbove127Allowed", "A", false, false, {0xE9, key::Enter}, "\xE9", key::Enter, 0},
};
INSTANTIATE_TEST_SUITE_P(Keys, FieldEditing, ::testing::ValuesIn(kEditCases),
                         [](const auto& i) { return std::string(i.param.name); });

struct TypedCase {
  const char* name;
  std::string start;
  std::vector<int> keys;
  bool typed;  // the sysop changed the field, whatever it ends showing
};

class FieldTyping : public ::testing::TestWithParam<TypedCase> {};

TEST_P(FieldTyping, TellsAFieldTypedIntoFromOnePassedOver) {
  const TypedCase& c = GetParam();
  InputRig rig;
  for (int k : c.keys) rig.keys.push(k);
  EXPECT_EQ(rig.in.editField(c.start, FieldSpec{}).typed, c.typed);
}

const TypedCase kTypedCases[] = {
    {"PassedOver", "AB", {key::Enter}, false},
    {"CursorMovedOnly", "AB", {key::End, key::Home, key::Right, key::Ins, key::Down}, false},
    {"BeepedAtOnly", "AB", {key::Tab, 0x1a, key::F2, key::Enter}, false},
    {"BackspaceAtTheStart", "AB", {key::Backspace, key::Enter}, false},
    {"DelOverBlanks", "AB  ", {key::End, key::Del, key::Enter}, false},
    {"SameCharacterTypedOverItself", "A", {'A', key::Enter}, true},
    {"DeletedAndRetyped", "AB", {key::Del, key::Del, 'A', 'B', key::Enter}, true},
    {"Emptied", "AB", {key::Del, key::Del, key::Esc}, true},
};
INSTANTIATE_TEST_SUITE_P(Keys, FieldTyping, ::testing::ValuesIn(kTypedCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(FieldEditor, F1WithoutHelpDoesNothing) {
  InputRig rig;
  rig.keys.push({key::F1, 'Q', key::Enter});
  FieldSpec f;
  FieldResult r = rig.in.editField("A", f);
  EXPECT_EQ(r.key, key::Enter);
  EXPECT_EQ(r.value, "Q");
  EXPECT_EQ(rig.screen.bellCount(), 0);
}

TEST(FieldEditor, InsertModeShowsATallCursorAndTheIndicator) {
  InputRig rig;
  rig.keys.push(key::Ins);  // then the keys run out mid-field
  FieldSpec f;
  f.row = 3;
  f.col = 7;
  f.indicators = true;
  EXPECT_THROW(rig.in.editField("ABC", f), platform::ExitRequested);
  EXPECT_TRUE(rig.quitCalled);
  EXPECT_TRUE(rig.screen.cursorTall());
  EXPECT_TRUE(rig.screen.cursorVisible());
  EXPECT_EQ(rig.screen.rowText(25).substr(9, 3), "ON ");
  EXPECT_EQ(rig.screen.rowText(25).substr(20, 3), "OFF");  // Num Lock
  EXPECT_EQ(rig.screen.rowText(25).substr(32, 3), "OFF");  // Caps Lock
  EXPECT_EQ(rig.screen.rowText(25).substr(54, 8), "13:05:09");
  EXPECT_EQ(rig.screen.rowText(25).substr(66, 10), "12-20-2026");
  EXPECT_EQ(rig.screen.cursorRow(), 3);
  EXPECT_EQ(rig.screen.cursorCol(), 7);
}

TEST(FieldEditor, IndicatorsFollowTheLockKeysAndStayOffWithoutThem) {
  InputRig rig;
  rig.keys.caps = true;
  rig.keys.push(key::Enter);
  FieldSpec f;
  f.indicators = true;
  rig.in.editField("A", f);
  EXPECT_EQ(rig.screen.rowText(25).substr(32, 3), "ON ");
  EXPECT_EQ(rig.screen.rowText(25).substr(9, 3), "OFF");  // insert off at the start of a field

  InputRig plain;
  plain.keys.push(key::Enter);
  plain.in.editField("A", FieldSpec{});
  EXPECT_EQ(plain.screen.rowTrimmed(25), "");
}

// No key comes; the stop test looks at the screen before every wait and
// ends the program after `looks` of them.
struct QuietKeyboard final : platform::Keyboard {
  bool halfAKey = false;
  int poll() override { return platform::key::None; }
  bool holding() const override { return halfAKey; }
};

struct Look {
  std::int64_t atMs;  // virtual milliseconds since the rig started
  std::string time;   // the indicator time shown
};

std::vector<Look> looksWhileWaiting(bool indicators, bool halfAKey, std::chrono::milliseconds startOffset) {
  platform::TextScreen screen{25, 80};
  QuietKeyboard keys;
  keys.halfAKey = halfAKey;
  platform::VirtualClock clock{{2026, 12, 20}, 23 * 3600 + 59 * 60 + 58};
  clock.advance(startOffset);
  platform::FakeProcessControl process;
  std::vector<Look> looks;
  MaintenanceInput in{MaintenanceIo{screen, keys, clock,
                                    [&] {
                                      looks.push_back({clock.elapsedMillis(), screen.rowText(25).substr(54, 8)});
                                      return looks.size() == 4;
                                    },
                                    [&] { process.exit(0); }}};
  EXPECT_THROW(in.waitKey(indicators), platform::ExitRequested);
  EXPECT_EQ(clock.idleCalls(), 3);
  return looks;
}

// With the indicators on, the wait sleeps to the clock's next second and
// shows it, over midnight too.
TEST(KeyWait, TheIndicatorTimeTicksOnEachSecondOfTheClock) {
  const std::vector<Look> looks = looksWhileWaiting(true, false, std::chrono::milliseconds(400));
  ASSERT_EQ(looks.size(), 4u);
  const Look expected[] = {{400, "23:59:58"}, {1000, "23:59:59"}, {2000, "00:00:00"}, {3000, "00:00:01"}};
  for (std::size_t i = 0; i < looks.size(); ++i) {
    EXPECT_EQ(looks[i].atMs, expected[i].atMs) << i;
    EXPECT_EQ(looks[i].time, expected[i].time) << i;
  }
}

struct QuietCase {
  const char* name;
  bool indicators;
  bool halfAKey;
  std::int64_t shortestGapMs, longestGapMs;  // between two looks
};

class QuietWait : public ::testing::TestWithParam<QuietCase> {};

// Without the indicators nothing changes until a key (or a signal) wakes
// the wait; half a key becomes a key by time alone, so it is looked at soon.
TEST_P(QuietWait, LooksOnlyWhenSomethingCanHaveChanged) {
  const QuietCase& c = GetParam();
  const std::vector<Look> looks = looksWhileWaiting(c.indicators, c.halfAKey, std::chrono::milliseconds(0));
  for (std::size_t i = 1; i < looks.size(); ++i) {
    EXPECT_GE(looks[i].atMs - looks[i - 1].atMs, c.shortestGapMs) << i;
    EXPECT_LE(looks[i].atMs - looks[i - 1].atMs, c.longestGapMs) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Waits, QuietWait,
    ::testing::Values(QuietCase{"MenuSleepsUntilAKey", false, false, 10'000, 3'600'000},
                      QuietCase{"HalfAKeyIsLookedAtSoon", true, true, 1, platform::KeyDecoder::kEscTimeoutMs}),
    [](const ::testing::TestParamInfo<QuietCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace door::maintenance
