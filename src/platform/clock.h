// Time for the programs: the session's time of day, the PC tick count, the
// wall clock for what people read, and the one blocking wait of each program.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace platform {

struct CalendarDate {
  int year = 1980;
  int month = 1;
  int day = 1;
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

struct WallTime {
  CalendarDate date;
  std::int32_t secondsSinceMidnight = 0;
  int millis = 0;  // into the current second, 0..999: how long until the next one
};

inline constexpr std::int32_t kSecondsPerDay = 86400;
// The BIOS tick count runs at 18.2 per second and wraps after this many.
inline constexpr std::uint32_t kTicksPerDay = 1573040;

class Clock {
 public:
  virtual ~Clock() = default;

  // Seconds since midnight for session arithmetic. Advances monotonically
  // from the program's start (a wall-clock step neither ends nor lengthens a
  // call) and wraps to 0 at midnight as DOS does.
  virtual std::int32_t timeOfDay() = 0;
  // The date that belongs to timeOfDay(); it moves on when timeOfDay wraps.
  virtual CalendarDate date() = 0;
  // PC clock ticks since midnight, derived from timeOfDay(): 0..kTicksPerDay-1.
  virtual std::uint32_t ticks() = 0;
  // The same time of day in milliseconds (timeOfDay() is this / 1000), for
  // waits that must end on the second a check changes its answer.
  virtual std::int64_t millisOfDay() = 0;
  // The wall clock, for dates and times shown to people and written to logs.
  virtual WallTime wallNow() = 0;

  // The only way a program waits: returns when one of the watched
  // descriptors is readable (or hung up), when a signal arrives, or after
  // `upTo`, whichever is first. A virtual clock advances by `upTo` instead
  // of sleeping.
  virtual void idle(std::chrono::milliseconds upTo) = 0;
  // A pause that input does not cut short (a wait that reads nothing would
  // otherwise spin while the caller types).
  virtual void sleep(std::chrono::milliseconds span) = 0;
  // Descriptors that end an idle() early (caller line, keyboard).
  virtual void watch(int fd) = 0;
  virtual void unwatch(int fd) = 0;
};

// Ticks that belong to a time of day (18.2 per second, as the BIOS counts).
std::uint32_t ticksForTimeOfDay(std::int32_t secondsSinceMidnight, int millis = 0);

// How many waits of the real clock have begun in this program: what a line
// learned of its descriptor before the latest one may be out of date.
std::uint64_t waitsBegun();

// What a look at a descriptor found (the caller line, the sysop's keyboard)
// stands until the next wait of the real clock or the next tick of the
// kernel's clock (a millisecond or a few), whichever comes first: a search
// shown in non-stop mode looks between every two lines, and most of those
// looks then need no system call, while a key or a hang-up is still seen
// within a tick.
class LookStamp {
 public:
  bool holds() const;
  void take();  // a look was made now
  void forget() { at_ = -1; }

 private:
  std::int64_t at_ = -1;  // the kernel clock's tick at the look, or -1
  std::uint64_t wait_ = 0;  // waitsBegun() then
};

// The real clock: session time is the wall time at start plus a monotonic
// elapsed time; idle() is poll() on the watched descriptors.
class SystemClock final : public Clock {
 public:
  SystemClock();
  std::int32_t timeOfDay() override;
  CalendarDate date() override;
  std::uint32_t ticks() override;
  std::int64_t millisOfDay() override;
  WallTime wallNow() override;
  void idle(std::chrono::milliseconds upTo) override;
  void sleep(std::chrono::milliseconds span) override;
  void watch(int fd) override;
  void unwatch(int fd) override;
  std::size_t watchedCount() const { return fds_.size(); }

 private:
  // Milliseconds since the start day's midnight, monotonic.
  std::int64_t sessionMillis();
  WallTime start_;
  // timeOfDay() as of the kernel coarse clock's tick it was read at: asked
  // once for every line shown, it stands within a tick.
  std::int64_t timeTick_ = -1;
  std::int32_t timeOfDay_ = 0;
  std::int64_t startMillisOfDay_ = 0;
  std::chrono::steady_clock::time_point startSteady_;
  std::vector<int> fds_;
};

// Test double: starts at any date and time and advances only when the code
// waits, so that minutes of idle time-out pass in microseconds.
class VirtualClock final : public Clock {
 public:
  VirtualClock(CalendarDate date, std::int32_t secondsSinceMidnight);
  std::int32_t timeOfDay() override;
  CalendarDate date() override;
  std::uint32_t ticks() override;
  std::int64_t millisOfDay() override;
  WallTime wallNow() override;
  void idle(std::chrono::milliseconds upTo) override;
  void sleep(std::chrono::milliseconds span) override { idle(span); }
  void watch(int) override {}
  void unwatch(int) override {}

  void advance(std::chrono::milliseconds by);
  std::int64_t elapsedMillis() const { return elapsed_; }
  int idleCalls() const { return idleCalls_; }

 private:
  CalendarDate startDate_;
  std::int64_t startMillis_;
  std::int64_t elapsed_ = 0;
  int idleCalls_ = 0;
};

// Calendar arithmetic shared by both clocks.
CalendarDate addDays(CalendarDate d, int days);

}  // namespace platform
