#pragma once

// The calendars a GEDCOM date can be written in, and their days as Julian Day
// Numbers: the count of days since 1 January 4713 BC (Julian), so that dates
// of every calendar compare and subtract as plain integers. 1 January 2000
// (Gregorian) is day 2451545.

#include <cstdint>
#include <optional>

namespace kinloom {

enum class Calendar {
  kGregorian,
  kJulian,
  kHebrew,
  kFrenchRepublican,
  kUnknown,    // 5.5.1's @#DUNKNOWN@ and @#DROMAN@: written, never converted
  kExtension,  // a GEDCOM 7 extension calendar (_ROMAN): written, never converted
};

// Years are astronomical (1 BC is year 0, 2 BC year -1) for the Gregorian and
// Julian calendars, anno mundi for the Hebrew calendar and the Republic's
// year (I is 1) for the French one. Months count from 1 in the calendar's
// own order: Hebrew Tishrei 1 to Elul 13 (Adar I 6, Adar II 7), French
// Vendémiaire 1 to the complementary days 13.
inline constexpr std::int64_t kMaxCalendarYear = 999999;

// Whether the calendar has dates that KINLOOM turns into days.
bool Converts(Calendar calendar);

// Months in the year (12 or 13). 0 for a calendar that does not convert.
int MonthsInYear(Calendar calendar, std::int64_t year);
// Whether the month exists in that year: Hebrew Adar I only in leap years.
bool MonthExists(Calendar calendar, std::int64_t year, int month);
// Days in the month; 0 where the month does not exist or the year is out of
// range (|year| > kMaxCalendarYear, or below 1 for the Hebrew and French
// calendars).
int DaysInMonth(Calendar calendar, std::int64_t year, int month);

// The day of a calendar date; nullopt when it does not exist.
std::optional<std::int64_t> DayNumber(Calendar calendar, std::int64_t year, int month, int day);

bool IsHebrewLeapYear(std::int64_t year);

struct GregorianDay {
  std::int64_t year = 0;  // astronomical
  int month = 0;
  int day = 0;
};
GregorianDay GregorianFromDayNumber(std::int64_t day_number);

}  // namespace kinloom
