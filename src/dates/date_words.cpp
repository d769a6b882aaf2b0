/*
 * Puts a parsed date into words by filling the patterns of a DateWords table. WriteDate first has
 * WriteCalendarDate write each side, then sets the results into the pattern for the date's form,
 * approximation and phrase. WriteCalendarDate chooses by calendar; a Hebrew or French date with a
 * day also goes through DayNumber and WriteGregorianDay to gain its Gregorian day. The wording
 * comes from the table the caller passes, and EnglishDateWords supplies the one built here.
 */
#include "dates/date_words.h"

#include <initializer_list>
#include <string_view>
#include <utility>

#include "dates/calendars.h"
#include "dates/gedcom_date.h"

namespace kinloom {
namespace {

using Part = std::pair<std::string_view, std::string_view>;

// The pattern with each {name} of parts replaced; other braces stay.
std::string Fill(std::string_view pattern, std::initializer_list<Part> parts) {
  // Replaced text goes straight to the result and is not scanned again, so braces inside a phrase
  // stay as they are. An unknown name costs only its opening brace: {{year}} with 1650 copies one
  // brace, fills {year}, then copies the last brace, giving {1650}.
  std::string out;
  std::size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] == '{') {
      const std::size_t close = pattern.find('}', i);
      if (close != std::string_view::npos) {
        const std::string_view name = pattern.substr(i + 1, close - i - 1);
        bool found = false;
        for (const Part& p : parts) {
          if (p.first == name) {
            out += p.second;
            found = true;
            break;
          }
        }
        if (found) {
          i = close + 1;
          continue;
        }
      }
    }
    out += pattern[i++];
  }
  return out;
}

// Takes the largest numeral that still fits, again and again; pairs such as CM and IV stand in the
// table, so nothing has to be subtracted. 14 takes X, leaving 4, then IV: XIV. Numbers outside 1
// to 3999 are written in digits.
std::string Roman(std::int64_t n) {
  if (n < 1 || n > 3999) return std::to_string(n);
  static constexpr std::pair<int, std::string_view> kNumerals[] = {
      {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
      {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
  std::string out;
  for (const auto& [value, numeral] : kNumerals) {
    while (n >= value) {
      out += numeral;
      n -= value;
    }
  }
  return out;
}

// Year 0 is 1 BC, so -43 is written as 1 - (-43) = 44 BC.
std::string SolarYear(std::int64_t astronomical, const DateWords& words) {
  if (astronomical >= 1) return std::to_string(astronomical);
  return Fill(words.bc_year, {{"year", std::to_string(1 - astronomical)}});
}

// A day of 0 or an empty month means that the part is not stated.
std::string DayMonthYear(int day, std::string_view month, std::string_view year,
                         const DateWords& words) {
  if (day != 0)
    return Fill(words.day_month_year,
                {{"day", std::to_string(day)}, {"month", month}, {"year", year}});
  if (!month.empty()) return Fill(words.month_year, {{"month", month}, {"year", year}});
  return std::string(year);
}

std::string WriteCalendarDate(const CalendarDate& d, const DateWords& words) {
  // Keeps month - 1 inside the name tables below: twelve solar months, thirteen Hebrew or French
  // ones.
  if (d.month < 0 || d.month > 13 ||
      (d.month == 13 && d.calendar != Calendar::kHebrew &&
       d.calendar != Calendar::kFrenchRepublican)) {
    return d.text;  // never from the reader; a date put together by hand
  }
  switch (d.calendar) {
  case Calendar::kExtension: return d.text;
  case Calendar::kUnknown:
    return Fill(words.with_calendar, {{"date", d.text}, {"calendar", words.unknown_calendar}});
  case Calendar::kGregorian:
  case Calendar::kJulian: {
    // The year stays as it was written, 1699/00 and not 1700: dual holds the later year's digits
    // from the value, while dual_year serves the day numbers.
    std::string year = std::to_string(d.year);
    if (!d.dual.empty()) year += "/" + d.dual;
    if (d.bce) year = Fill(words.bc_year, {{"year", year}});
    std::string_view month;
    if (d.month != 0) {
      const auto k = static_cast<std::size_t>(d.month - 1);
      // The view points into the table, not at a copy, so it stays valid as long as words does.
      month =
          d.day == 0 && !words.months_alone[k].empty() ? words.months_alone[k] : words.months[k];
    }
    const std::string s = DayMonthYear(d.day, month, year, words);
    if (d.calendar == Calendar::kGregorian) return s;
    return Fill(words.with_calendar, {{"date", s}, {"calendar", words.julian}});
  }
  case Calendar::kHebrew:
  case Calendar::kFrenchRepublican: {
    const bool hebrew = d.calendar == Calendar::kHebrew;
    const std::string year =
        hebrew ? std::to_string(d.year) : Fill(words.french_year, {{"year", Roman(d.year)}});
    std::string_view month;
    if (d.month != 0) {
      month = hebrew ? (d.hebrew_adar ? words.hebrew_adar : words.hebrew_months[d.month - 1])
                     : words.french_months[d.month - 1];
    }
    const std::string s = DayMonthYear(d.day, month, year, words);
    if (d.day != 0) {
      const std::optional<std::int64_t> day = DayNumber(d.calendar, d.year, d.month, d.day);
      if (day)
        return Fill(words.with_gregorian,
                    {{"date", s}, {"gregorian", WriteGregorianDay(*day, words)}});
    }
    if (d.month != 0) return s;  // the month's name says which calendar it is
    return Fill(words.with_calendar,
                {{"date", s}, {"calendar", hebrew ? words.hebrew : words.french}});
  }
  }
  return d.text;
}

}  // namespace

const DateWords& EnglishDateWords() {
  // Built once, on the first call, and shared after that. months_alone stays empty, which makes
  // WriteCalendarDate take months with or without a day.
  static const DateWords kEnglish = [] {
    DateWords w;
    w.months = {"January", "February", "March",     "April",   "May",      "June",
                "July",    "August",   "September", "October", "November", "December"};
    w.hebrew_months = {"Tishrei", "Cheshvan", "Kislev", "Tevet",  "Shevat", "Adar I", "Adar II",
                       "Nisan",   "Iyar",     "Sivan",  "Tammuz", "Av",     "Elul"};
    w.hebrew_adar = "Adar";
    w.french_months = {"Vendémiaire", "Brumaire",  "Frimaire",         "Nivôse",   "Pluviôse",
                       "Ventôse",     "Germinal",  "Floréal",          "Prairial", "Messidor",
                       "Thermidor",   "Fructidor", "complementary day"};
    w.day_month_year = "{day} {month} {year}";
    w.month_year = "{month} {year}";
    w.bc_year = "{year} BC";
    w.french_year = "year {year}";
    w.about = "about {date}";
    w.calculated = "calculated {date}";
    w.estimated = "estimated {date}";
    w.before = "before {date}";
    w.after = "after {date}";
    w.between = "between {first} and {second}";
    w.from = "from {date}";
    w.to = "to {date}";
    w.from_to = "from {first} to {second}";
    w.interpreted = "{phrase} (interpreted as {date})";
    w.with_calendar = "{date} ({calendar})";
    w.with_gregorian = "{date} ({gregorian})";
    w.julian = "Julian";
    w.hebrew = "Hebrew";
    w.french = "French Republican";
    w.unknown_calendar = "unknown calendar";
    return w;
  }();
  return kEnglish;
}

std::string WriteGregorianDay(std::int64_t day_number, const DateWords& words) {
  const GregorianDay g = GregorianFromDayNumber(day_number);
  // A day number gives a month from 1 to 12 and a day of at least 1, so the index holds and the
  // pattern with a day is used.
  return DayMonthYear(g.day, words.months[g.month - 1], SolarYear(g.year, words), words);
}

std::string WriteDate(const GedcomDate& date, const DateWords& words) {
  if (date.form == DateForm::kNone) return date.text;
  if (date.form == DateForm::kPhrase) return date.phrase;
  const std::string first = WriteCalendarDate(date.first, words);
  const std::string second = WriteCalendarDate(date.second, words);
  std::string s;
  switch (date.form) {
  case DateForm::kNone:
  case DateForm::kPhrase: break;
  case DateForm::kDate:
    switch (date.approximation) {
    case Approximation::kAbout: s = Fill(words.about, {{"date", first}}); break;
    case Approximation::kCalculated: s = Fill(words.calculated, {{"date", first}}); break;
    case Approximation::kEstimated: s = Fill(words.estimated, {{"date", first}}); break;
    case Approximation::kNone: s = first; break;
    }
    break;
  case DateForm::kBefore: s = Fill(words.before, {{"date", first}}); break;
  case DateForm::kAfter: s = Fill(words.after, {{"date", first}}); break;
  case DateForm::kBetween: s = Fill(words.between, {{"first", first}, {"second", second}}); break;
  case DateForm::kFrom: s = Fill(words.from, {{"date", first}}); break;
  // The parser puts the date of a lone TO in second, not in first.
  case DateForm::kTo: s = Fill(words.to, {{"date", second}}); break;
  case DateForm::kFromTo: s = Fill(words.from_to, {{"first", first}, {"second", second}}); break;
  }
  // The phrase wraps the finished text of any form, ranges included. INT 1650 (old style) becomes
  // "old style (interpreted as 1650)"; with no phrase the date stands alone.
  if (date.interpreted && !date.phrase.empty())
    s = Fill(words.interpreted, {{"phrase", date.phrase}, {"date", s}});
  return s;
}

}  // namespace kinloom
