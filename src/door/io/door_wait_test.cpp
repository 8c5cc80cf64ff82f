#include "door/io/door_wait.h"

#include <gtest/gtest.h>

#include "door/io/io_test_rig.h"

namespace door {
namespace {

using testing::IoRig;

struct WaitCase {
  const char* name;
  std::int32_t startSecond;  // time of day
  int startMillis;
  int ticks;
};

class WaitTicks : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitTicks, WaitsUntilTheTickCountHasMovedOnThatFar) {
  const WaitCase& c = GetParam();
  IoRig rig;
  rig.clock.advance(std::chrono::seconds(c.startSecond - IoRig::kStart) + std::chrono::milliseconds(c.startMillis));
  const std::uint32_t start = rig.clock.ticks();
  const std::int64_t before = rig.clock.elapsedMillis();

  waitTicks(rig.door, c.ticks);

  const std::int64_t waited = rig.clock.elapsedMillis() - before;
  if (c.ticks < 1) {
    EXPECT_EQ(waited, 0);
    EXPECT_EQ(rig.clock.idleCalls(), 0);
    return;
  }
  const std::int64_t expectedTicks = (static_cast<std::int64_t>(start) + c.ticks) % platform::kTicksPerDay;
  EXPECT_EQ(rig.clock.ticks(), expectedTicks);
  // A tick is about 55 ms; the wait is the ticks' length, give or take one.
  EXPECT_GE(waited, (c.ticks - 1) * 54);
  EXPECT_LE(waited, (c.ticks + 1) * 55);
}

INSTANTIATE_TEST_SUITE_P(Waits, WaitTicks,
                         ::testing::Values(WaitCase{"Zero", 12 * 3600, 0, 0}, WaitCase{"Negative", 12 * 3600, 0, -5},
                                           WaitCase{"OneTick", 12 * 3600, 0, 1},
                                           WaitCase{"TwoSeconds", 12 * 3600, 300, 36},
                                           WaitCase{"AcrossMidnight", 86399, 500, 36},
                                           WaitCase{"EndingOnTheLastTickOfTheDay", 86399, 0, 10}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(DoorPoll, ShowsTheScreenAndWaitsOnTheClock) {
  struct CountingRenderer : platform::ScreenRenderer {
    int presents = 0;
    void present(const platform::TextScreen&) override { ++presents; }
    void bell() override {}
  } renderer;
  IoRig rig;
  rig.screen.setRenderer(&renderer);
  doorPoll(rig.door);
  EXPECT_EQ(renderer.presents, 1);
  EXPECT_EQ(rig.clock.idleCalls(), 1);
  EXPECT_EQ(rig.clock.elapsedMillis(), kPollInterval.count());
}

}  // namespace
}  // namespace door
