#include "dates/calendars.h"

#include <gtest/gtest.h>

namespace kinloom {
namespace {

std::int64_t Gregorian(std::int64_t y, int m, int d) {
  return DayNumber(Calendar::kGregorian, y, m, d).value();
}

// Each calendar against days that published tables and well-known events give.
TEST(Calendars, DaysAgainstPublishedTables) {
  struct Case {
    Calendar calendar;
    std::int64_t year;
    int month, day;
    std::int64_t gy;
    int gm, gd;
  };
  const Case kCases[] = {
      {Calendar::kJulian, 1582, 10, 4, 1582, 10, 14},  // the last Julian day in Rome, then 15 Oct
      {Calendar::kJulian, -43, 3, 15, -43, 3, 13},     // the Ides of March, 44 BC
      {Calendar::kJulian, 1732, 2, 11, 1732, 2, 22},   // Washington's birth, Old and New Style
      {Calendar::kJulian, 1900, 2, 29, 1900, 3, 13},   // a Julian leap day the Gregorian year lacks
      {Calendar::kHebrew, 5785, 1, 1, 2024, 10, 3},    // Rosh Hashanah 5785
      {Calendar::kHebrew, 5784, 1, 1, 2023, 9, 16},
      {Calendar::kHebrew, 5784, 8, 15, 2024, 4, 23},   // Passover 5784, 15 Nisan
      {Calendar::kHebrew, 5784, 7, 14, 2024, 3, 24},   // Purim in a leap year: 14 Adar II
      {Calendar::kHebrew, 5784, 6, 14, 2024, 2, 23},   // Purim Katan: 14 Adar I
      {Calendar::kHebrew, 5783, 7, 14, 2023, 3, 7},    // Purim in a common year: 14 Adar
      {Calendar::kHebrew, 5784, 3, 25, 2023, 12, 8},   // Hanukkah 5784, 25 Kislev
      {Calendar::kHebrew, 5785, 1, 10, 2024, 10, 12},  // Yom Kippur 5785
      {Calendar::kFrenchRepublican, 1, 1, 1, 1792, 9, 22},
      {Calendar::kFrenchRepublican, 1, 5, 2, 1793, 1, 21},     // Louis XVI's execution
      {Calendar::kFrenchRepublican, 2, 11, 9, 1794, 7, 27},    // 9 Thermidor II
      {Calendar::kFrenchRepublican, 3, 13, 6, 1795, 9, 22},    // sextile III's sixth day
      {Calendar::kFrenchRepublican, 8, 2, 18, 1799, 11, 9},    // 18 Brumaire VIII
      {Calendar::kFrenchRepublican, 12, 1, 1, 1803, 9, 24},    // after sextile XI
      {Calendar::kFrenchRepublican, 14, 4, 10, 1805, 12, 31},  // the calendar's last day
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.calendar) << " " << c.year << "-"
                                    << c.month << "-" << c.day);
    const std::optional<std::int64_t> day = DayNumber(c.calendar, c.year, c.month, c.day);
    ASSERT_TRUE(day.has_value());
    EXPECT_EQ(*day, Gregorian(c.gy, c.gm, c.gd));
    const GregorianDay g = GregorianFromDayNumber(*day);
    EXPECT_EQ(g.year, c.gy);
    EXPECT_EQ(g.month, c.gm);
    EXPECT_EQ(g.day, c.gd);
  }
  // The day numbers' own fixed points.
  EXPECT_EQ(Gregorian(2000, 1, 1), 2451545);
  EXPECT_EQ(DayNumber(Calendar::kJulian, -4712, 1, 1), 0);
  EXPECT_EQ(Gregorian(-4713, 11, 24), 0);
  EXPECT_EQ(Gregorian(1582, 10, 15), 2299161);
}

TEST(Calendars, MonthLengthsAndDaysThatDoNotExist) {
  struct Case {
    Calendar calendar;
    std::int64_t year;
    int month;
    int days;  // 0: no such month
  };
  const Case kCases[] = {
      {Calendar::kGregorian, 1900, 2, 28},
      {Calendar::kGregorian, 2000, 2, 29},
      {Calendar::kJulian, 1900, 2, 29},
      {Calendar::kGregorian, 2024, 13, 0},
      {Calendar::kGregorian, 2024, 0, 0},
      {Calendar::kGregorian, 0, 2, 29},  // 1 BC was a leap year
      {Calendar::kHebrew, 5784, 2, 29},
      {Calendar::kHebrew, 5784, 3, 29},  // a deficient year
      {Calendar::kHebrew, 5785, 2, 30},
      {Calendar::kHebrew, 5785, 3, 30},  // a complete year
      {Calendar::kHebrew, 5785, 6, 0},
      {Calendar::kHebrew, 5784, 6, 30},  // Adar I: leap years only
      {Calendar::kHebrew, 5785, 7, 29},
      {Calendar::kHebrew, 0, 1, 0},
      {Calendar::kHebrew, kMaxCalendarYear, 13, 29},
      {Calendar::kFrenchRepublican, 3, 13, 6},
      {Calendar::kFrenchRepublican, 4, 13, 5},
      {Calendar::kFrenchRepublican, 15, 13, 6},
      {Calendar::kFrenchRepublican, 0, 1, 0},
      {Calendar::kGregorian, kMaxCalendarYear + 1, 1, 0},
      {Calendar::kUnknown, 1900, 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<int>(c.calendar) << " " << c.year << "-" << c.month);
    EXPECT_EQ(DaysInMonth(c.calendar, c.year, c.month), c.days);
  }
  EXPECT_FALSE(DayNumber(Calendar::kGregorian, 1900, 2, 29));
  EXPECT_FALSE(DayNumber(Calendar::kGregorian, 2024, 4, 31));
  EXPECT_FALSE(DayNumber(Calendar::kGregorian, 2024, 4, 0));
  EXPECT_FALSE(DayNumber(Calendar::kFrenchRepublican, 2, 13, 6));
  EXPECT_FALSE(DayNumber(Calendar::kExtension, 1, 1, 1));
}

// Consecutive days stay consecutive across every month and year end,
// Hebrew leap years and French sextile years included.
TEST(Calendars, DaysRunWithoutGapsOrOverlaps) {
  for (const Calendar calendar :
       {Calendar::kGregorian, Calendar::kJulian, Calendar::kHebrew, Calendar::kFrenchRepublican}) {
    const std::int64_t from = calendar == Calendar::kHebrew             ? 5770
                              : calendar == Calendar::kFrenchRepublican ? 1
                                                                        : 1895;
    std::optional<std::int64_t> previous;
    for (std::int64_t y = from; y < from + 20; ++y) {
      for (int m = 1; m <= 13; ++m) {
        const int days = DaysInMonth(calendar, y, m);
        for (int d = 1; d <= days; ++d) {
          const std::optional<std::int64_t> day = DayNumber(calendar, y, m, d);
          ASSERT_TRUE(day.has_value());
          if (previous) {
            ASSERT_EQ(*day, *previous + 1)
                << static_cast<int>(calendar) << " " << y << "-" << m << "-" << d;
          }
          previous = day;
        }
      }
    }
  }
  for (std::int64_t day = Gregorian(-2, 1, 1); day < Gregorian(2, 1, 1); ++day) {
    const GregorianDay g = GregorianFromDayNumber(day);
    ASSERT_EQ(Gregorian(g.year, g.month, g.day), day);
  }
}

}  // namespace
}  // namespace kinloom
