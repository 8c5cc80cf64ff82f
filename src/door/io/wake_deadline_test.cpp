#include "door/io/wake_deadline.h"

#include <gtest/gtest.h>

#include "door/io/door_wait.h"
#include "door/io/input_line.h"
#include "door/io/io_test_rig.h"

namespace door {
namespace {

using testing::IoRig;

// The state of a prompt `at` seconds (and `millis`) after 12:00:00, whose
// session ends at 13:00:00; each case moves one deadline close.
struct PromptCase {
  const char* name;
  int at;
  int millis;
  void (*set)(CallerSession& s, std::int32_t now);
  std::int64_t waitMs;
};

const PromptCase kPrompts[] = {
    // With nothing else near, the minutes left: they drop on seconds 1, 61, 121 ... past 12:00.
    {"MinutesLeftChange", 10, 0, [](CallerSession&, std::int32_t) {}, 51000},
    {"MinutesLeftChangeMidSecond", 0, 250, [](CallerSession&, std::int32_t) {}, 750},
    {"FirstIdleBell", 10, 0, [](CallerSession& s, std::int32_t now) { s.idleDeadline = now + 65; }, 6000},
    {"NextOfTheLaterBells", 10, 0,
     [](CallerSession& s, std::int32_t now) {
       s.idleDeadline = now + 40;
       s.idleWarned = s.idleWarned15 = true;
       s.idleWarnAt15 = now - 10;
       s.idleWarnAt30 = now + 5;
       s.idleWarnAt45 = now + 20;
     },
     6000},
    {"IdleExpiry", 10, 500,
     [](CallerSession& s, std::int32_t now) {
       s.idleDeadline = now + 2;
       s.idleWarned = s.idleWarned15 = s.idleWarned30 = s.idleWarned45 = true;
     },
     2500},
    {"EndOfSession", 10, 0, [](CallerSession& s, std::int32_t now) { s.endTime = now + 4; }, 4000},
    {"EndOfKeyReminder", 10, 0,
     [](CallerSession& s, std::int32_t now) {
       s.statusMode = 1;
       s.helpUntil = now + 2;
     },
     2000},
};

class PromptWait : public ::testing::TestWithParam<PromptCase> {};

TEST_P(PromptWait, SleepsUntilTheFirstCheckThatCanChange) {
  const PromptCase& c = GetParam();
  IoRig rig;
  rig.clock.advance(std::chrono::seconds(c.at) + std::chrono::milliseconds(c.millis));
  const std::int32_t now = rig.clock.timeOfDay();
  rig.s.idleDeadline = now + 180;
  c.set(rig.s, now);
  EXPECT_EQ(promptWait(rig.door).count(), c.waitMs);
}

INSTANTIATE_TEST_SUITE_P(Deadlines, PromptWait, ::testing::ValuesIn(kPrompts),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PromptWait, AQuietPromptWakesOnlyForItsDeadlines) {
  // Three minutes of a silent caller to the idle time-out: the minutes
  // left, four bells and the end, not a look every few milliseconds.
  IoRig rig;
  rig.s.lineText = "Command? ";
  EXPECT_EQ(rig.run([&] { inputLine(rig.door); }), 0);
  EXPECT_TRUE(rig.s.endedByIdle);
  EXPECT_LE(rig.clock.idleCalls(), 12);
}

TEST(PauseWait, EndsWithThePauseOrTheMinutesLeft) {
  IoRig rig;
  rig.clock.advance(std::chrono::seconds(10));
  const std::int32_t now = rig.clock.timeOfDay();
  EXPECT_EQ(pauseWait(rig.door, now + 3).count(), 4000);  // "later than" the end
  EXPECT_EQ(pauseWait(rig.door, now + 120).count(), 51000);
  EXPECT_EQ(minutesWait(rig.door).count(), 51000);
}

// Output the caller does not take waits until the session's end or, while
// an input waits, until its idle time-out ends the call; past them, not at
// all; before the session clock starts, as long as the line allows.
TEST(OutputWait, EndsWithTheSessionOrTheInputsIdleTimeOut) {
  IoRig rig;
  rig.s.clockStarted = true;
  rig.clock.advance(std::chrono::seconds(10) + std::chrono::milliseconds(250));
  const std::int32_t now = rig.clock.timeOfDay();
  rig.s.endTime = now + 30;
  rig.s.idleDeadline = now + 5;
  EXPECT_EQ(outputWait(rig.door).count(), 29750);  // no input: the idle deadline is an old one
  rig.s.inputWaiting = true;
  EXPECT_EQ(outputWait(rig.door).count(), 5750);  // "later than" the idle deadline
  rig.s.idleDeadline = now + 60;
  EXPECT_EQ(outputWait(rig.door).count(), 29750);
  rig.s.endTime = now - 1;
  EXPECT_LT(outputWait(rig.door).count(), 0);
  rig.s.clockStarted = false;
  EXPECT_EQ(outputWait(rig.door), std::chrono::milliseconds::max());
}

TEST(DoorPoll, HalfAKeyOnTheKeyboardKeepsTheWaitShort) {
  struct Holding : platform::Keyboard {
    int poll() override { return 0; }
    bool holding() const override { return true; }
  } keyboard;
  IoRig rig;
  rig.sys.keyboard = &keyboard;
  doorPoll(rig.door, std::chrono::seconds(30));
  EXPECT_EQ(rig.clock.elapsedMillis(), kPollInterval.count());
}

}  // namespace
}  // namespace door
