#include "dates/calendars.h"

#include <array>
#include <memory>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace kinloom {
namespace {

constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

bool GregorianLeap(std::int64_t y) {
  return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}
bool JulianLeap(std::int64_t y) {
  return FloorDiv(y, 4) * 4 == y;
}

int SolarMonthDays(bool leap, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Months counted from March, so that the leap day ends the year.
constexpr std::int64_t SolarDays(std::int64_t year, int month, int day, bool gregorian) {
  const std::int64_t a = (14 - month) / 12;
  const std::int64_t y = year + 4800 - a;
  const std::int64_t m = month + 12 * a - 3;
  std::int64_t n = day + (153 * m + 2) / 5 + 365 * y + FloorDiv(y, 4);
  return gregorian ? n - FloorDiv(y, 100) + FloorDiv(y, 400) - 32045 : n - 32083;
}

// The Republic's calendar began with the autumn equinox of 1792. Its years
// III, VII and XI, the sextile years of the years it was in use (I to XIV),
// had a sixth complementary day; later years keep that four-year cycle
// (XV, XIX, ...), so that every year has one reading.
constexpr std::int64_t kFrenchEpoch = SolarDays(1792, 9, 22, true);  // 1 Vendémiaire I
bool FrenchSextile(std::int64_t y) {
  return (y + 1) % 4 == 0;
}
std::int64_t FrenchYearStart(std::int64_t y) {
  return kFrenchEpoch + 365 * (y - 1) + y / 4;
}

// ICU's Hebrew calendar, one per thread, at midnight GMT so that its Julian
// day field is the civil date's day number. nullptr when ICU has none.
icu::Calendar* Hebrew() {
  thread_local std::unique_ptr<icu::Calendar> calendar = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> c(icu::Calendar::createInstance(
        icu::TimeZone::getGMT()->clone(), icu::Locale("en@calendar=hebrew"), status));
    if (U_FAILURE(status) || c == nullptr || std::string_view(c->getType()) != "hebrew") c.reset();
    return c;
  }();
  return calendar.get();
}

// The first day of a Hebrew month that exists, from ICU.
std::optional<std::int64_t> IcuHebrewMonthStart(std::int64_t year, int month) {
  icu::Calendar* c = Hebrew();
  if (c == nullptr) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  c->clear();
  c->set(UCAL_ERA, 0);
  c->set(UCAL_YEAR, static_cast<int32_t>(year));
  c->set(UCAL_MONTH, month - 1);  // ICU counts Tishrei 0 .. Elul 12, Adar I 5
  c->set(UCAL_DATE, 1);
  const int32_t day = c->get(UCAL_JULIAN_DAY, status);
  if (U_FAILURE(status)) return std::nullopt;
  return day;
}

// The first days of a Hebrew year's months (1 to 13; Adar I of a common year
// is Adar's, so that it lasts no day) and, at 14, of the next year. ICU takes
// microseconds for each, so the years last asked for are kept, per thread.
struct HebrewYear {
  std::int64_t year = 0;  // 0: empty
  std::array<std::int64_t, 15> starts{};
};

const HebrewYear* HebrewMonthStarts(std::int64_t year) {
  thread_local std::array<HebrewYear, 64> cache;
  HebrewYear& slot = cache[static_cast<std::size_t>(year % 64)];
  if (slot.year == year) return &slot;
  HebrewYear y;
  y.year = year;
  const bool leap = IsHebrewLeapYear(year);
  for (int m = 13; m >= 1; --m) {
    if (m == 6 && !leap) {
      y.starts[6] = y.starts[7];
      continue;
    }
    const std::optional<std::int64_t> start = IcuHebrewMonthStart(year, m);
    if (!start) return nullptr;
    y.starts[m] = *start;
  }
  const std::optional<std::int64_t> next = IcuHebrewMonthStart(year + 1, 1);
  if (!next) return nullptr;
  y.starts[14] = *next;
  slot = y;
  return &slot;
}

bool YearInRange(Calendar calendar, std::int64_t year) {
  if (year > kMaxCalendarYear || year < -kMaxCalendarYear) return false;
  return year >= 1 || calendar == Calendar::kGregorian || calendar == Calendar::kJulian;
}

}  // namespace

bool Converts(Calendar calendar) {
  return calendar == Calendar::kGregorian || calendar == Calendar::kJulian ||
         calendar == Calendar::kHebrew || calendar == Calendar::kFrenchRepublican;
}

bool IsHebrewLeapYear(std::int64_t year) {
  return (7 * year + 1) % 19 < 7;
}

int MonthsInYear(Calendar calendar, std::int64_t year) {
  switch (calendar) {
  case Calendar::kGregorian:
  case Calendar::kJulian: return 12;
  case Calendar::kHebrew: return IsHebrewLeapYear(year) ? 13 : 12;
  case Calendar::kFrenchRepublican: return 13;
  default: return 0;
  }
}

bool MonthExists(Calendar calendar, std::int64_t year, int month) {
  if (!Converts(calendar) || !YearInRange(calendar, year)) return false;
  const int last = calendar == Calendar::kHebrew ? 13 : MonthsInYear(calendar, year);
  if (month < 1 || month > last) return false;
  return calendar != Calendar::kHebrew || month != 6 || IsHebrewLeapYear(year);
}

int DaysInMonth(Calendar calendar, std::int64_t year, int month) {
  if (!MonthExists(calendar, year, month)) return 0;
  switch (calendar) {
  case Calendar::kGregorian: return SolarMonthDays(GregorianLeap(year), month);
  case Calendar::kJulian: return SolarMonthDays(JulianLeap(year), month);
  case Calendar::kFrenchRepublican: return month < 13 ? 30 : FrenchSextile(year) ? 6 : 5;
  case Calendar::kHebrew: {
    const HebrewYear* y = HebrewMonthStarts(year);
    if (y == nullptr) return 0;
    return static_cast<int>(y->starts[month + 1] - y->starts[month]);
  }
  default: return 0;
  }
}

std::optional<std::int64_t> DayNumber(Calendar calendar, std::int64_t year, int month, int day) {
  if (day < 1 || day > DaysInMonth(calendar, year, month)) return std::nullopt;
  switch (calendar) {
  case Calendar::kGregorian: return SolarDays(year, month, day, true);
  case Calendar::kJulian: return SolarDays(year, month, day, false);
  case Calendar::kFrenchRepublican: return FrenchYearStart(year) + 30 * (month - 1) + day - 1;
  case Calendar::kHebrew: {
    const HebrewYear* y = HebrewMonthStarts(year);
    if (y == nullptr) return std::nullopt;
    return y->starts[month] + day - 1;
  }
  default: return std::nullopt;
  }
}

GregorianDay GregorianFromDayNumber(std::int64_t day_number) {
  // Richards' algorithm with floor division, valid for every day number.
  const std::int64_t a = day_number + 32044;
  const std::int64_t b = FloorDiv(4 * a + 3, 146097);
  const std::int64_t c = a - FloorDiv(146097 * b, 4);
  const std::int64_t d = FloorDiv(4 * c + 3, 1461);
  const std::int64_t e = c - FloorDiv(1461 * d, 4);
  const std::int64_t m = FloorDiv(5 * e + 2, 153);
  GregorianDay g;
  g.day = static_cast<int>(e - FloorDiv(153 * m + 2, 5) + 1);
  g.month = static_cast<int>(m + 3 - 12 * FloorDiv(m, 10));
  g.year = 100 * b + d - 4800 + FloorDiv(m, 10);
  return g;
}

}  // namespace kinloom
