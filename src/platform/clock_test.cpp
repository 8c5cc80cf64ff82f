#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using platform::CalendarDate;
using platform::VirtualClock;

TEST(VirtualClock, WrapsAtMidnightAndMovesTheDate) {
  VirtualClock c(CalendarDate{1992, 12, 31}, 23 * 3600 + 50 * 60);
  c.advance(20min);
  EXPECT_EQ(c.timeOfDay(), 10 * 60);
  EXPECT_EQ(c.date(), (CalendarDate{1993, 1, 1}));
}

TEST(VirtualClock, IdleAdvancesTimeInsteadOfSleeping) {
  VirtualClock c(CalendarDate{1992, 12, 20}, 0);
  for (int i = 0; i < 9000; ++i) c.idle(20ms);  // three minutes
  EXPECT_EQ(c.timeOfDay(), 180);
}

TEST(Ticks, CountEighteenPointTwoPerSecondAndWrapEachDay) {
  EXPECT_EQ(platform::ticksForTimeOfDay(0), 0u);
  EXPECT_EQ(platform::ticksForTimeOfDay(3600), 65543u);  // 1573040 / 24
  EXPECT_EQ(platform::ticksForTimeOfDay(86399, 999), platform::kTicksPerDay - 1);
  EXPECT_EQ(platform::ticksForTimeOfDay(86400), 0u);
}

TEST(CalendarDates, AddDaysAcrossLeapYears) {
  EXPECT_EQ(platform::addDays(CalendarDate{1992, 2, 28}, 1), (CalendarDate{1992, 2, 29}));
  EXPECT_EQ(platform::addDays(CalendarDate{1993, 2, 28}, 1), (CalendarDate{1993, 3, 1}));
  EXPECT_EQ(platform::addDays(CalendarDate{2000, 1, 1}, -1), (CalendarDate{1999, 12, 31}));
}

}  // namespace

#include <unistd.h>

namespace {

TEST(SystemClock, IdleStopsWatchingADescriptorThatHungUp) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  platform::SystemClock c;
  c.watch(fds[0]);
  c.watch(fds[0]);
  EXPECT_EQ(c.watchedCount(), 1u);
  ::close(fds[1]);  // the reader now sees POLLHUP and no data, for ever
  c.idle(std::chrono::milliseconds(0));
  EXPECT_EQ(c.watchedCount(), 0u);
  ::close(fds[0]);
}

}  // namespace
