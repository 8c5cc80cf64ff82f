#include "platform/clock.h"

#include <poll.h>

#include <algorithm>
#include <ctime>
#include <limits>

#include "platform/signals.h"

namespace platform {

namespace {

// The kernel's clock as of its last tick: a fraction of a precise reading's
// cost, and enough to tell a look made a moment ago.
std::int64_t coarseTicks() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Days since 1970-01-01 for a civil date (Howard Hinnant's algorithm).
std::int64_t daysFromCivil(CalendarDate d) {
  int y = d.year - (d.month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int mp = (d.month + 9) % 12;
  const int doy = (153 * mp + 2) / 5 + d.day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

CalendarDate civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = static_cast<int>(z - era * 146097);
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  const int d = doy - (153 * mp + 2) / 5 + 1;
  const int m = mp < 10 ? mp + 3 : mp - 9;
  const int y = static_cast<int>(yoe + era * 400) + (m <= 2 ? 1 : 0);
  return CalendarDate{y, m, d};
}

constexpr std::int64_t kMillisPerDay = 86400000;

}  // namespace

CalendarDate addDays(CalendarDate d, int days) { return civilFromDays(daysFromCivil(d) + days); }

std::uint32_t ticksForTimeOfDay(std::int32_t secondsSinceMidnight, int millis) {
  std::int64_t ms = static_cast<std::int64_t>(secondsSinceMidnight) * 1000 + millis;
  ms = ((ms % kMillisPerDay) + kMillisPerDay) % kMillisPerDay;
  return static_cast<std::uint32_t>(ms * kTicksPerDay / kMillisPerDay);
}

// ---- SystemClock

SystemClock::SystemClock() : startSteady_(std::chrono::steady_clock::now()) {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  start_.date = CalendarDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
  start_.secondsSinceMidnight = tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
  startMillisOfDay_ = static_cast<std::int64_t>(start_.secondsSinceMidnight) * 1000 + ms;
}

std::int64_t SystemClock::sessionMillis() {
  auto el = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - startSteady_);
  return startMillisOfDay_ + el.count();
}

std::int32_t SystemClock::timeOfDay() {
  // The coarse clock is a fraction of a precise reading's cost.
  const std::int64_t tick = coarseTicks();
  if (tick != timeTick_) {
    timeTick_ = tick;
    timeOfDay_ = static_cast<std::int32_t>((sessionMillis() % kMillisPerDay) / 1000);
  }
  return timeOfDay_;
}

CalendarDate SystemClock::date() {
  return addDays(start_.date, static_cast<int>(sessionMillis() / kMillisPerDay));
}

std::uint32_t SystemClock::ticks() {
  std::int64_t ms = sessionMillis() % kMillisPerDay;
  return static_cast<std::uint32_t>(ms * kTicksPerDay / kMillisPerDay);
}

std::int64_t SystemClock::millisOfDay() { return sessionMillis() % kMillisPerDay; }

WallTime SystemClock::wallNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  // to_time_t may round; the second it names is the one the millis count from.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - std::chrono::system_clock::from_time_t(t));
  return WallTime{CalendarDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday},
                  tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec,
                  static_cast<int>(std::clamp<std::int64_t>(ms.count(), 0, 999))};
}

namespace {
std::uint64_t waits = 0;
}  // namespace

std::uint64_t waitsBegun() { return waits; }


bool LookStamp::holds() const { return at_ >= 0 && wait_ == waits && coarseTicks() == at_; }

void LookStamp::take() {
  at_ = coarseTicks();
  wait_ = waits;
}

void SystemClock::idle(std::chrono::milliseconds upTo) {
  ++waits;
  std::vector<pollfd> pfds;
  for (int fd : fds_) pfds.push_back(pollfd{fd, POLLIN, 0});
  // A signal that lands just before the poll leaves a byte here, so the
  // wait ends at once instead of at its deadline.
  const int wake = signalWakeFd();
  if (wake >= 0) pfds.push_back(pollfd{wake, POLLIN, 0});
  const int ms = static_cast<int>(std::clamp<std::int64_t>(upTo.count(), 0, std::numeric_limits<int>::max()));
  if (::poll(pfds.data(), pfds.size(), ms) <= 0) return;
  if (wake >= 0) {
    if ((pfds.back().revents & POLLIN) != 0) drainSignalWakes();
    pfds.pop_back();
  }
  // A descriptor that hung up or closed stays "ready" for ever, and a
  // hung-up terminal reports input as well (its reads answer at once with
  // nothing): watching it further would turn every wait into a spin. Its
  // owner reads without waiting, so bytes still buffered there are not
  // lost, and it notices the hang-up through those reads.
  for (const pollfd& p : pfds)
    if ((p.revents & (POLLHUP | POLLNVAL | POLLERR)) != 0) unwatch(p.fd);
}

void SystemClock::sleep(std::chrono::milliseconds span) {
  ++waits;
  ::poll(nullptr, 0, static_cast<int>(std::max<std::int64_t>(0, span.count())));
}

void SystemClock::watch(int fd) {
  if (fd >= 0 && std::find(fds_.begin(), fds_.end(), fd) == fds_.end()) fds_.push_back(fd);
}

void SystemClock::unwatch(int fd) { fds_.erase(std::remove(fds_.begin(), fds_.end(), fd), fds_.end()); }

// ---- VirtualClock

VirtualClock::VirtualClock(CalendarDate date, std::int32_t secondsSinceMidnight)
    : startDate_(date), startMillis_(static_cast<std::int64_t>(secondsSinceMidnight) * 1000) {}

std::int32_t VirtualClock::timeOfDay() {
  return static_cast<std::int32_t>(((startMillis_ + elapsed_) % kMillisPerDay) / 1000);
}

CalendarDate VirtualClock::date() {
  return addDays(startDate_, static_cast<int>((startMillis_ + elapsed_) / kMillisPerDay));
}

std::uint32_t VirtualClock::ticks() {
  std::int64_t ms = (startMillis_ + elapsed_) % kMillisPerDay;
  return static_cast<std::uint32_t>(ms * kTicksPerDay / kMillisPerDay);
}

std::int64_t VirtualClock::millisOfDay() { return (startMillis_ + elapsed_) % kMillisPerDay; }

WallTime VirtualClock::wallNow() { return WallTime{date(), timeOfDay(), static_cast<int>(millisOfDay() % 1000)}; }

void VirtualClock::idle(std::chrono::milliseconds upTo) {
  ++idleCalls_;
  advance(std::max(upTo, std::chrono::milliseconds(1)));
}

void VirtualClock::advance(std::chrono::milliseconds by) { elapsed_ += std::max<std::int64_t>(0, by.count()); }

}  // namespace platform
