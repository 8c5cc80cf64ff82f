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

#include <pty.h>
#include <unistd.h>

#include <functional>

namespace {

// Each end a hang-up leaves ready for ever: with nothing to read, with bytes
// still unread, and a terminal whose other side went away (it reports
// input with the hang-up, and every read answers at once).
TEST(SystemClock, IdleStopsWatchingADescriptorThatHungUp) {
  struct Case {
    const char* name;
    std::function<void(int& watched, int& other)> hangUp;
  } cases[] = {
      {"pipe, nothing unread",
       [](int& r, int&) {
         int p[2];
         ASSERT_EQ(::pipe(p), 0);
         r = p[0];
         ::close(p[1]);
       }},
      {"pipe, bytes unread",
       [](int& r, int&) {
         int p[2];
         ASSERT_EQ(::pipe(p), 0);
         r = p[0];
         ASSERT_EQ(::write(p[1], "x", 1), 1);
         ::close(p[1]);
       }},
      {"terminal hung up",
       [](int& slave, int& master) {
         ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
         ::close(master);
         master = -1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int fds[2] = {-1, -1};
    c.hangUp(fds[0], fds[1]);
    platform::SystemClock clock;
    clock.watch(fds[0]);
    clock.watch(fds[0]);
    EXPECT_EQ(clock.watchedCount(), 1u);
    clock.idle(std::chrono::milliseconds(0));
    EXPECT_EQ(clock.watchedCount(), 0u);
    ::close(fds[0]);
  }
}

}  // namespace

#include <poll.h>

#include <csignal>

#include "platform/signals.h"

namespace {

// A signal that lands just before a wait starts still ends it: the handler
// leaves a byte the wait sees, and the wait takes it.
TEST(SystemClock, ASignalBeforeTheWaitEndsItAtOnce) {
  platform::installSignalHandlers();
  platform::SystemClock clock;
  const int before = platform::interruptCount();
  std::raise(SIGINT);  // Ctrl-C: counted, never fatal
  const auto start = std::chrono::steady_clock::now();
  clock.idle(std::chrono::minutes(5));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(1));
  EXPECT_EQ(platform::interruptCount(), before + 1);
  pollfd p{platform::signalWakeFd(), POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 0), 0) << "the wake byte was left for the next wait";
  platform::restoreSignalHandlers();
}

TEST(VirtualClock, MillisecondsOfTheDayMatchTheSeconds) {
  platform::VirtualClock c(platform::CalendarDate{2026, 12, 20}, 86399);
  c.advance(std::chrono::milliseconds(750));
  EXPECT_EQ(c.millisOfDay(), 86399750);
  EXPECT_EQ(c.millisOfDay() / 1000, c.timeOfDay());
  c.advance(std::chrono::milliseconds(300));
  EXPECT_EQ(c.millisOfDay(), 50);
  EXPECT_EQ(c.timeOfDay(), 0);
}

}  // namespace
