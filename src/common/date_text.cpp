#include "common/date_text.h"

#include <cstdio>

namespace common {
namespace {

std::string twoDigits(int v) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02d", ((v % 100) + 100) % 100);
  return buf;
}

// Days from 1 March of year 0 style civil arithmetic (proleptic Gregorian).
std::int64_t daysFromCivil(int y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

const std::int64_t kDosEpoch = daysFromCivil(1980, 1, 1);

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

}  // namespace

std::string dateMMDDYYYY(const platform::CalendarDate& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.month % 100, d.day % 100,
                ((d.year % 10000) + 10000) % 10000);
  return buf;
}

std::string dateMMDDYY(const platform::CalendarDate& d) {
  return twoDigits(d.month) + "-" + twoDigits(d.day) + "-" + twoDigits(d.year);
}

std::string dateYYMMDD(const platform::CalendarDate& d) {
  return twoDigits(d.year) + twoDigits(d.month) + twoDigits(d.day);
}

std::string timeHHMM(std::int32_t secondsSinceMidnight) {
  std::int32_t s = ((secondsSinceMidnight % platform::kSecondsPerDay) + platform::kSecondsPerDay) %
                   platform::kSecondsPerDay;
  return twoDigits(s / 3600) + ":" + twoDigits((s / 60) % 60);
}

std::int32_t dayNumber(const platform::CalendarDate& d) {
  return static_cast<std::int32_t>(daysFromCivil(d.year, d.month, d.day) - kDosEpoch);
}

platform::CalendarDate dateOfDayNumber(std::int32_t days) {
  std::int64_t z = days + kDosEpoch + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  return platform::CalendarDate{y, m, d};
}

std::optional<platform::CalendarDate> parseYYMMDD(std::string_view text) {
  if (text.size() != 6) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  auto num = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  int yy = num(0), mm = num(2), dd = num(4);
  int year = yy < 80 ? 2000 + yy : 1900 + yy;
  if (mm < 1 || mm > 12 || dd < 1 || dd > daysInMonth(year, mm)) return std::nullopt;
  return platform::CalendarDate{year, mm, dd};
}

}  // namespace common
