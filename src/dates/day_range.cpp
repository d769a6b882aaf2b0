/*
 * Turns parsed dates into ranges of day numbers, and ranges into sort keys and ages.
 * CalendarDateDays works out one calendar date, StatedDays joins a date's two sides by its form,
 * and PossibleDays and SortDay build on that result. AgeInYears takes two finished ranges, so the
 * caller decides whether they are stated or possible days.
 */
#include "dates/day_range.h"

#include <algorithm>

#include "dates/calendars.h"
#include "dates/gedcom_date.h"

namespace kinloom {
namespace {

// Elul is month 13 in common years too, where MonthsInYear says 12; using that count here would
// end the year at Av.
int LastMonth(Calendar calendar) {
  return calendar == Calendar::kGregorian || calendar == Calendar::kJulian ? 12 : 13;
}

std::optional<std::int64_t> FirstDay(const CalendarDate& d, std::int64_t year) {
  return DayNumber(d.calendar, year, d.month != 0 ? d.month : 1, d.day != 0 ? d.day : 1);
}

std::optional<std::int64_t> LastDay(const CalendarDate& d, std::int64_t year) {
  const int month = d.month != 0 ? d.month : LastMonth(d.calendar);
  // DaysInMonth gives 0 for a month it cannot measure, and DayNumber refuses day 0, so the failure
  // comes out as nullopt.
  const int day = d.day != 0 ? d.day : DaysInMonth(d.calendar, year, month);
  return DayNumber(d.calendar, year, month, day);
}

// Full years from one day to another; negative when `to` is earlier.
std::int64_t FullYears(std::int64_t from, std::int64_t to) {
  if (to < from) return -FullYears(to, from);
  const GregorianDay a = GregorianFromDayNumber(from);
  const GregorianDay b = GregorianFromDayNumber(to);
  std::int64_t years = b.year - a.year;
  // The last year counts only once its anniversary is reached: 15 March 1700 to 14 March 1776 is
  // 76 - 1 = 75.
  if (b.month < a.month || (b.month == a.month && b.day < a.day)) --years;
  return years;
}

}  // namespace

std::optional<DayRange> CalendarDateDays(const CalendarDate& date) {
  if (!Converts(date.calendar) || date.year == 0) return std::nullopt;
  const std::int64_t year = date.AstronomicalYear();
  std::optional<std::int64_t> first = FirstDay(date, year);
  std::optional<std::int64_t> last = LastDay(date, year);
  if (!first || !last) return std::nullopt;
  if (date.dual_year != 0 && date.month == 0) {
    // Before the year began on 1 January, a dual year covered 1 January to
    // 24 March: the only days that both of its readings share.
    last = DayNumber(date.calendar, year, 3, 24);
  }
  return DayRange{first, last};
}

std::optional<DayRange> StatedDays(const GedcomDate& date) {
  // A range from CalendarDateDays has both ends set, which is why the cases below read them
  // unchecked.
  const std::optional<DayRange> a = CalendarDateDays(date.first);
  const std::optional<DayRange> b = CalendarDateDays(date.second);
  switch (date.form) {
  case DateForm::kDate: return a;
  case DateForm::kBefore:
    if (!a) return std::nullopt;
    return DayRange{std::nullopt, *a->first - 1};
  case DateForm::kAfter:
    if (!a) return std::nullopt;
    return DayRange{*a->last + 1, std::nullopt};
  case DateForm::kBetween:
  case DateForm::kFromTo: {
    if (!a && !b) return std::nullopt;
    if (!a) return DayRange{std::nullopt, b->last};
    if (!b) return DayRange{a->first, std::nullopt};
    return DayRange{std::min(*a->first, *b->first), std::max(*a->last, *b->last)};
  }
  case DateForm::kFrom:
    if (!a) return std::nullopt;
    return DayRange{a->first, std::nullopt};
  case DateForm::kTo:
    if (!b) return std::nullopt;
    return DayRange{std::nullopt, b->last};
  default: return std::nullopt;
  }
}

std::optional<DayRange> PossibleDays(const GedcomDate& date) {
  std::optional<DayRange> days = StatedDays(date);
  if (days && date.form == DateForm::kDate && date.approximation != Approximation::kNone) {
    *days->first -= kApproximationDays;
    *days->last += kApproximationDays;
  }
  return days;
}

std::int64_t SortDay(const GedcomDate& date) {
  const std::optional<DayRange> days = StatedDays(date);
  if (!days) return kUndatedSortDay;
  // Each range from StatedDays has at least one end, so last is set when first is not.
  return days->first ? *days->first : *days->last;
}

std::optional<AgeSpan> AgeInYears(const DayRange& birth, const DayRange& at) {
  if (!birth.first || !birth.last || !at.first || !at.last) return std::nullopt;
  const std::int64_t most = FullYears(*birth.first, *at.last);
  // The second test catches a date less than a full year before the birth, for which FullYears
  // gives 0.
  if (most < 0 || *at.last < *birth.first) return std::nullopt;
  // Born in 1650 and dead in 1726: 31 December 1650 to 1 January 1726 gives a least of 75, and 1
  // January 1650 to 31 December 1726 a most of 76. Overlapping ranges would go below zero, hence
  // the floor.
  const std::int64_t least = std::max<std::int64_t>(0, FullYears(*birth.last, *at.first));
  return AgeSpan{least, most};
}

}  // namespace kinloom
