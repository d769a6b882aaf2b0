#pragma once

// Dates written in words for the pages: "about 1650", "between August 1199
// and October 1199", "2 Pluviôse year I (21 January 1793)", "15 March 44 BC
// (Julian)". Every word and the order of the parts come from one table, so
// that another language is another table. A pattern names its parts in
// braces: {date}, {first}, {second}, {day}, {month}, {year}, {phrase},
// {calendar}, {gregorian}.

#include <array>
#include <cstdint>
#include <string>

namespace kinloom {

struct GedcomDate;

struct DateWords {
  std::array<std::string, 12> months;  // Gregorian and Julian, January first
  // A month without its day, where the language inflects it ("15 marca 1700"
  // but "marzec 1700"); empty: as in months.
  std::array<std::string, 12> months_alone;
  std::array<std::string, 13> hebrew_months;  // Tishrei .. Elul; Adar I 6th, Adar II 7th
  std::string hebrew_adar;                    // the one Adar of a common year
  std::array<std::string, 13> french_months;  // Vendémiaire .. Fructidor, the complementary days

  std::string day_month_year;  // "{day} {month} {year}"
  std::string month_year;      // "{month} {year}"
  std::string bc_year;         // "{year} BC"
  std::string french_year;     // "year {year}" (the year in Roman numerals)

  std::string about, calculated, estimated;  // "about {date}"
  std::string before, after;                 // "before {date}"
  std::string between;                       // "between {first} and {second}"
  std::string from, to, from_to;             // "from {date}", "from {first} to {second}"
  std::string interpreted;                   // "{phrase} (interpreted as {date})"

  std::string with_calendar;                             // "{date} ({calendar})"
  std::string with_gregorian;                            // "{date} ({gregorian})"
  std::string julian, hebrew, french, unknown_calendar;  // calendar names
};

const DateWords& EnglishDateWords();

// A parsed date in words; a value that did not parse, as it was given, and a
// phrase-only date as its phrase. The result is plain text (UTF-8), to be
// escaped by the page that shows it.
std::string WriteDate(const GedcomDate& date, const DateWords& words);

// A Gregorian day number in words: "21 January 1793", "15 March 44 BC".
std::string WriteGregorianDay(std::int64_t day_number, const DateWords& words);

}  // namespace kinloom
