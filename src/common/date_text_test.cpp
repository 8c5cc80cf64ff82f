#include "common/date_text.h"

#include <gtest/gtest.h>

namespace common {
namespace {

using platform::CalendarDate;

TEST(DateText, Forms) {
  const CalendarDate d{1992, 12, 20};
  EXPECT_EQ(dateMMDDYYYY(d), "12-20-1992");
  EXPECT_EQ(dateMMDDYY(d), "12-20-92");
  EXPECT_EQ(dateYYMMDD(d), "921220");
  EXPECT_EQ(dateMMDDYY({2003, 1, 5}), "01-05-03");
  EXPECT_EQ(dateYYMMDD({2000, 2, 29}), "000229");
  struct Case {
    std::int32_t secs;
    const char* text;
  };
  const Case times[] = {{0, "00:00"}, {23 * 3600 + 50 * 60 + 59, "23:50"}, {9 * 3600 + 5 * 60, "09:05"},
                        {86400 + 60, "00:01"}, {-60, "23:59"}};
  for (const auto& c : times) EXPECT_EQ(timeHHMM(c.secs), c.text) << c.secs;
}

TEST(DateText, DayNumbersOrderDatesAndRoundTrip) {
  EXPECT_EQ(dayNumber({1980, 1, 1}), 0);
  EXPECT_EQ(dayNumber({1980, 3, 1}), 60);  // 1980 is a leap year
  EXPECT_EQ(dayNumber({1993, 1, 1}) - dayNumber({1992, 12, 31}), 1);
  for (std::int32_t n : {0, 59, 60, 365, 366, 4748, 7305, 36524, 40000}) {
    EXPECT_EQ(dayNumber(dateOfDayNumber(n)), n) << n;
  }
  EXPECT_EQ(dateOfDayNumber(dayNumber({2000, 2, 29})), (CalendarDate{2000, 2, 29}));
}

TEST(DateText, ParsesYYMMDD) {
  EXPECT_EQ(parseYYMMDD("921220"), (CalendarDate{1992, 12, 20}));
  EXPECT_EQ(parseYYMMDD("000229"), (CalendarDate{2000, 2, 29}));
  EXPECT_EQ(parseYYMMDD("800101"), (CalendarDate{1980, 1, 1}));
  for (const char* bad : {"", "92122", "9212200", "921320", "920230", "9212AB", "      ", "930229"})
    EXPECT_FALSE(parseYYMMDD(bad)) << bad;
}

}  // namespace
}  // namespace common
