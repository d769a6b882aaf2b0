#pragma once

// A GEDCOM DATE value read into its parts. One reader takes both grammars,
// 5.5.1's and 7.0's, and the forms real files use besides: keywords and
// month names in any case ("Abt", "Sept", "April"), a full stop after a
// keyword ("ABT."), "BET x - y", blanks anywhere, and ISO days
// ("1961-03-12"), and a Hebrew or French month without its calendar's escape
// ("2 TVT 5758"), since no two calendars share a month's name. A value it cannot read keeps its
// text and one problem kind, so that a page can show it as written and count one warning per kind.

#include <cstdint>
#include <string>
#include <string_view>

#include "dates/calendars.h"

namespace kinloom {

// One calendar date: a year, with or without a month, with or without a day.
struct CalendarDate {
  Calendar calendar = Calendar::kGregorian;
  std::int64_t year = 0;       // as written: always positive, bce tells the era
  bool bce = false;            // B.C., BC or BCE (Gregorian and Julian only)
  int month = 0;               // in the calendar's order (see calendars.h); 0: no month
  int day = 0;                 // 0: no day
  std::string dual;            // the later year's digits of a dual year ("57" of 1456/57)
  std::int64_t dual_year = 0;  // that later year in full (1457); 0 without one
  std::string text;            // an unconverted calendar's date as written ("_ROMAN 24 _MONTH 15")
  bool hebrew_adar = false;    // ADR or ADS in a Hebrew year without Adar I: plain "Adar"

  // The astronomical year that the date's days lie in: the later reading of
  // a dual year, 1 - year before the era.
  std::int64_t AstronomicalYear() const;
};

enum class DateForm {
  kNone,     // nothing that parses (see DateProblem)
  kDate,     // one date, possibly approximated
  kBefore,   // BEF
  kAfter,    // AFT
  kBetween,  // BET first AND second
  kFrom,     // FROM first (an open period)
  kTo,       // TO second
  kFromTo,   // FROM first TO second
  kPhrase,   // only a phrase: 5.5.1 "(text)", or an empty 7.0 value with PHRASE
};

enum class Approximation { kNone, kAbout, kCalculated, kEstimated };

// Why a value did not parse: the kinds a page counts its warnings by.
enum class DateProblem {
  kNone,
  kEmpty,          // no value and no phrase: nothing to warn about
  kNotADate,       // no number in it at all ("STILLBORN", "Deceased")
  kIncomplete,     // a part is missing: no year ("20 MAR"), BET without AND
  kImpossible,     // no such day: 30 FEB, day 0, month 13, year 0, year beyond 999999
  kBadDualYear,    // "1056/1060": the later year is not the next one
  kUnknownWord,    // a word that is no keyword or month of the calendar ("0ct")
  kNumericDate,    // digits and separators whose order is a guess ("14/11/1931")
  kTextAfterDate,  // a date followed by other text ("21 NOV 1952 IF")
};

struct GedcomDate {
  DateForm form = DateForm::kNone;
  Approximation approximation = Approximation::kNone;  // kDate only
  bool interpreted = false;                            // INT, or a 7.0 date with a PHRASE
  CalendarDate first;   // the date; the start of BET, FROM and FROM..TO
  CalendarDate second;  // the end of BET, TO and FROM..TO
  std::string phrase;   // INT's phrase, a phrase-only date, or the 7.0 PHRASE
  std::string text;     // the value as given, trimmed
  DateProblem problem = DateProblem::kNone;

  bool Parsed() const { return form != DateForm::kNone; }
};

// Reads a DATE value; phrase is the value of its 7.0 PHRASE substructure,
// if any. Never fails: a value that does not parse has form kNone and a
// problem. Any input is safe: lengths, numbers and bytes are all checked.
GedcomDate ParseGedcomDate(std::string_view value, std::string_view phrase = {});

// The warning kind of a problem, for the warning sink: "unreadable date",
// "incomplete date", ... Empty for kNone and kEmpty.
std::string_view DateProblemKind(DateProblem problem);

}  // namespace kinloom
