// Date and time texts the programs show and compare, and day numbers for
// comparing file dates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace common {

std::string dateMMDDYYYY(const platform::CalendarDate& d);  // "12-20-1992"
std::string dateMMDDYY(const platform::CalendarDate& d);    // "12-20-92"
std::string dateYYMMDD(const platform::CalendarDate& d);    // "921220"
// Seconds since midnight as "HH:MM" (24-hour clock); values outside one
// day are taken modulo a day.
std::string timeHHMM(std::int32_t secondsSinceMidnight);

// Days since 1 January 1980 (the first DOS date); later dates give larger
// numbers, so file dates compare as plain integers.
std::int32_t dayNumber(const platform::CalendarDate& d);
platform::CalendarDate dateOfDayNumber(std::int32_t days);

// "YYMMDD" (six digits) as a date in 1980-2079 (two-digit years below 80
// are 20xx); nullopt when the text is not six digits of a real date.
std::optional<platform::CalendarDate> parseYYMMDD(std::string_view text);

}  // namespace common
