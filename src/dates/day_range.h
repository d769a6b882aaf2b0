#pragma once

// The days a parsed date allows, as Julian Day Numbers (see calendars.h), in
// the Gregorian reckoning that every calendar converts to; the order of
// facts and ages in years between two dates.
//
// How each form reads:
//   1650               1 Jan 1650 .. 31 Dec 1650; a month or a day likewise
//   BEF 1700           open .. 31 Dec 1699 (the day before the date's first)
//   AFT 1879           1 Jan 1880 .. open (the day after the date's last)
//   BET x AND y        x's first .. y's last (the earlier and later, if reversed)
//   FROM x TO y        the same; FROM x alone: x's first .. open; TO y: open .. y's last
//   INT x, PHRASE      the days of x
//   11 FEB 1961/62     11 Feb 1962: a dual year's days lie in its later year,
//                      and a dual year alone is 1 Jan .. 24 Mar of it, the days
//                      that both readings of the year share
//   44 BC              astronomical year -43
// StatedDays gives these. PossibleDays widens ABT, CAL and EST by five years
// (1,827 days) on each side, since an approximate date may be off by that
// much; the privacy rules reckon with the possible days, the pages with the
// stated ones. Phrases, 5.5.1's unknown calendar, extension calendars and
// values that do not parse have no days (nullopt), and in a range such a side
// is an open end.

#include <cstdint>
#include <limits>
#include <optional>

namespace kinloom {

struct CalendarDate;
struct GedcomDate;

struct DayRange {
  std::optional<std::int64_t> first;  // nullopt: no earliest day
  std::optional<std::int64_t> last;   // nullopt: no latest day
};

inline constexpr std::int64_t kApproximationDays = 1827;
inline constexpr std::int64_t kUndatedSortDay = std::numeric_limits<std::int64_t>::max();

// The days of one calendar date: both ends known, or nullopt.
std::optional<DayRange> CalendarDateDays(const CalendarDate& date);
std::optional<DayRange> StatedDays(const GedcomDate& date);
std::optional<DayRange> PossibleDays(const GedcomDate& date);

// The day a fact sorts by: its first day, else its last; kUndatedSortDay for
// a date without days, so that a stable sort puts undated facts after the
// dated ones in the order of the file.
std::int64_t SortDay(const GedcomDate& date);

// Full years from birth to a later date ("aged 76"), as the least and most
// that the two ranges allow; nullopt when an end is open or the date lies
// wholly before the birth.
struct AgeSpan {
  std::int64_t least = 0;
  std::int64_t most = 0;
};
std::optional<AgeSpan> AgeInYears(const DayRange& birth, const DayRange& at);

}  // namespace kinloom
