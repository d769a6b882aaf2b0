/*
 * Parses a GEDCOM date value into a GedcomDate, or into the reason why it is not one.
 * ParseGedcomDate settles phrases and parentheses first, then gives the rest to a Reader, which
 * splits it into words and moves one cursor forward over them. The leading keyword chooses the
 * form, and ReadDate reads each calendar date, stopping before the word that ends it so that the
 * caller can look at that word. Check has the last say on whether a converted date exists. The
 * first problem ends the parse, and Failed then clears all that was read except the text.
 */
#include "dates/gedcom_date.h"

#include <array>
#include <vector>

#include "utils/strings.h"

namespace kinloom {
namespace {

constexpr bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Returns a view into the same characters, so the caller's text must outlive the result.
std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Empty text is not a number, so a year with nothing after its slash is refused.
bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (!IsAsciiDigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool HasDigit(std::string_view s) {
  for (const char c : s)
    if (IsAsciiDigit(static_cast<unsigned char>(c))) return true;
  return false;
}

// A run of digits as a number; -1 when it has more digits than any year
// KINLOOM converts (leading zeros aside), so that no value can overflow.
std::int64_t Number(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  // Seven digits let through numbers above kMaxCalendarYear; Check refuses those as years, and
  // ReadDate refuses days above 31. The -1 fails the callers' lower bounds in the same way.
  if (digits.size() > 7) return -1;
  std::int64_t n = 0;
  for (const char c : digits) n = n * 10 + (c - '0');
  return n;
}

// A keyword in upper case, as Token keys are, and its month's number in its own calendar.
struct MonthName {
  std::string_view name;
  int month;
};

// Full English names and SEPT are taken as well as the three-letter forms. The empty last entry
// names no month, and FindMonth passes over it.
constexpr std::array<MonthName, 25> kSolarMonths{{
    {"JAN", 1},   {"FEB", 2},      {"MAR", 3},       {"APR", 4},       {"MAY", 5},
    {"JUN", 6},   {"JUL", 7},      {"AUG", 8},       {"SEP", 9},       {"OCT", 10},
    {"NOV", 11},  {"DEC", 12},     {"JANUARY", 1},   {"FEBRUARY", 2},  {"MARCH", 3},
    {"APRIL", 4}, {"JUNE", 6},     {"JULY", 7},      {"AUGUST", 8},    {"SEPTEMBER", 9},
    {"SEPT", 9},  {"OCTOBER", 10}, {"NOVEMBER", 11}, {"DECEMBER", 12}, {"", 0},
}};
// ADR and ADS have their leap-year numbers here; Check moves ADR to 7 in a common year.
constexpr std::array<MonthName, 13> kHebrewMonths{{
    {"TSH", 1},
    {"CSH", 2},
    {"KSL", 3},
    {"TVT", 4},
    {"SHV", 5},
    {"ADR", 6},
    {"ADS", 7},
    {"NSN", 8},
    {"IYR", 9},
    {"SVN", 10},
    {"TMZ", 11},
    {"AAV", 12},
    {"ELL", 13},
}};
constexpr std::array<MonthName, 13> kFrenchMonths{{
    {"VEND", 1},
    {"BRUM", 2},
    {"FRIM", 3},
    {"NIVO", 4},
    {"PLUV", 5},
    {"VENT", 6},
    {"GERM", 7},
    {"FLOR", 8},
    {"PRAI", 9},
    {"MESS", 10},
    {"THER", 11},
    {"FRUC", 12},
    {"COMP", 13},
}};

// Matches whole keys only. 0 means no month, which is also the answer for the empty key of an
// overlong word or of the end of the value.
template <std::size_t N>
int FindMonth(const std::array<MonthName, N>& table, std::string_view key) {
  for (const MonthName& m : table)
    if (!m.name.empty() && m.name == key) return m.month;
  return 0;
}

int MonthOf(Calendar calendar, std::string_view key) {
  switch (calendar) {
  case Calendar::kGregorian:
  case Calendar::kJulian: return FindMonth(kSolarMonths, key);
  case Calendar::kHebrew: return FindMonth(kHebrewMonths, key);
  case Calendar::kFrenchRepublican: return FindMonth(kFrenchMonths, key);
  default: return 0;
  }
}

// Asks about the three month tables at once, because ReadDate must tell a day from a year before
// an unnamed calendar is settled.
bool AnyMonth(std::string_view key) {
  return FindMonth(kSolarMonths, key) != 0 || FindMonth(kHebrewMonths, key) != 0 ||
         FindMonth(kFrenchMonths, key) != 0;
}

// The key has already lost one final full stop, so "B.C." arrives here as "B.C".
bool IsEpoch(std::string_view key) {
  return key == "BC" || key == "B.C" || key == "BCE" || key == "B.C.E";
}

// "1961-03-12", the one all-digit form whose order is not a guess.
bool IsIsoDay(std::string_view t) {
  // Tests the shape alone; ReadIsoDay and Check judge whether the month and day exist.
  return t.size() == 10 && t[4] == '-' && t[7] == '-' && AllDigits(t.substr(0, 4)) &&
         AllDigits(t.substr(5, 2)) && AllDigits(t.substr(8, 2));
}

// Digits with separators between them: "14/11/1931", "01.01.1970", "9/19/16,".
bool IsNumericForm(std::string_view t) {
  // A plain number such as 1931 passes too, so callers either look for a separator as well or ask
  // only after AllDigits has failed.
  if (!HasDigit(t)) return false;
  for (const char c : t)
    if (!IsAsciiDigit(static_cast<unsigned char>(c)) && c != '/' && c != '.' && c != '-' &&
        c != ',')
      return false;
  return true;
}

// A value's words, each with its key: upper case, without one full stop at
// the end ("Abt." is ABT), empty for a word longer than any keyword.
struct Token {
  std::string_view text;
  char key_chars[15];
  // Only this many of key_chars are set; the rest are never read.
  std::size_t key_size = 0;
  std::string_view key() const { return std::string_view(key_chars, key_size); }
};

// The words of one value and a cursor that only moves forward. The tokens hold views into the text
// given to the constructor, which must outlive the reader.
class Reader {
 public:
  // No date has more words than this; a value with more is read up to it.
  static constexpr std::size_t kMaxTokens = 32;

  explicit Reader(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && IsBlank(text[i])) ++i;
      const std::size_t start = i;
      while (i < text.size() && !IsBlank(text[i])) ++i;
      if (i == start) break;
      // Reached only when another word has been found, so a value of exactly 32 words does not
      // count as overflowing.
      if (count_ == kMaxTokens) {
        overflow_ = true;
        break;
      }
      Token& t = tokens_[count_++];
      t.text = text.substr(start, i - start);
      std::string_view k = t.text;
      // A word that is only a full stop keeps it, so its key is not empty.
      if (k.size() > 1 && k.back() == '.') k.remove_suffix(1);
      // The size test keeps the copy inside key_chars. A longer word keeps its text but has an
      // empty key, which matches no keyword.
      if (k.size() <= sizeof t.key_chars) {
        for (const char c : k) t.key_chars[t.key_size++] = AsciiUpper(c);
      }
    }
  }

  // Whether words were left unread past kMaxTokens.
  bool Overflowed() const { return overflow_; }
  bool AtEnd() const { return next_ >= count_; }
  // At the end this and the key functions give empty views, so callers can compare words without
  // testing AtEnd first.
  std::string_view Peek() const { return AtEnd() ? std::string_view() : tokens_[next_].text; }
  std::string_view PeekKey() const { return AtEnd() ? std::string_view() : tokens_[next_].key(); }
  std::string_view NextKey() const {
    return next_ + 1 < count_ ? tokens_[next_ + 1].key() : std::string_view();
  }
  std::string_view Take() { return AtEnd() ? std::string_view() : tokens_[next_++].text; }
  std::size_t Position() const { return next_; }
  // Joins the words from one position up to, but not including, another with single blanks,
  // whatever blanks the value had.
  std::string Join(std::size_t from, std::size_t to) const {
    std::string s;
    for (std::size_t k = from; k < to; ++k) {
      if (!s.empty()) s += ' ';
      s += tokens_[k].text;
    }
    return s;
  }

  // One calendar date, up to the word that ends it (AND, TO, or "-" in a
  // BET); the words after it are the caller's.
  DateProblem ReadDate(CalendarDate& date, bool in_between) {
    if (!ReadCalendar(date)) return DateProblem::kUnknownWord;
    // Dates of the unknown and extension calendars are kept as words, up to the one that ends the
    // date, and are not checked.
    if (!Converts(date.calendar)) {
      const std::size_t from = Position();
      while (!AtEnd() && !EndsDate(in_between)) Take();
      if (Position() == from) return DateProblem::kIncomplete;
      date.text = Join(from, Position());
      return DateProblem::kNone;
    }
    std::string_view key = PeekKey();
    if (AtEnd() || EndsDate(in_between)) return DateProblem::kIncomplete;
    if (IsIsoDay(Peek())) return ReadIsoDay(date);
    // A day is digits followed by a month; a lone number is the year.
    if (AllDigits(Peek()) && AnyMonth(NextKey())) {
      // In "12 MAR 1650" the 12 has a month after it and is the day. In "1650" or "44 BC" no month
      // follows, so the number is left for ReadYear.
      const std::int64_t day = Number(Take());
      if (day < 1 || day > 31) return DateProblem::kImpossible;
      date.day = static_cast<int>(day);
      key = PeekKey();
    } else if (IsNumericForm(Peek()) && Peek().find_first_of("/.-,") != std::string_view::npos &&
               AnyMonth(NextKey())) {
      return DateProblem::kNumericDate;  // "8/9 JUL 1457"
    }
    // What has no digit here must be a month. An epoch word is let past so that "BC 44" reaches
    // ReadYear and is reported as incomplete, not as an unknown word.
    if (!HasDigit(Peek()) && !IsEpoch(key)) {
      if (!named_ && date.calendar == Calendar::kGregorian && MonthOf(date.calendar, key) == 0) {
        // The months of the calendars share no name, so a Hebrew or French
        // month without its calendar's escape can only mean that calendar.
        if (MonthOf(Calendar::kHebrew, key) != 0) date.calendar = Calendar::kHebrew;
        // Thus "15 VEND 2" is read as a French date. A calendar that was named is kept, and a
        // month foreign to it is an unknown word.
        if (MonthOf(Calendar::kFrenchRepublican, key) != 0)
          date.calendar = Calendar::kFrenchRepublican;
      }
      date.month = MonthOf(date.calendar, key);
      if (date.month == 0) return DateProblem::kUnknownWord;
      Take();
      if (AtEnd() || EndsDate(in_between)) return DateProblem::kIncomplete;
    }
    const DateProblem year = ReadYear(date, Take());
    if (year != DateProblem::kNone) return year;
    if (!AtEnd() && IsEpoch(PeekKey())) {
      Take();
      // Only the solar calendars count years before an epoch.
      if (date.calendar != Calendar::kGregorian && date.calendar != Calendar::kJulian)
        return DateProblem::kUnknownWord;
      if (!date.dual.empty()) return DateProblem::kBadDualYear;
      date.bce = true;
    }
    // Comes after bce is set, because leap years follow the astronomical year: 29 FEB 5 BC is in
    // year -4, a leap year, while year 5 is not one.
    return Check(date);
  }

 private:
  // Only looks at the word and leaves it unread. The lone hyphen counts just for the first date of
  // a BET.
  bool EndsDate(bool in_between) const {
    const std::string_view key = PeekKey();
    return key == "AND" || key == "TO" || (in_between && Peek() == "-");
  }

  // Returns false only for an escape that is unknown or not closed; naming no calendar is no
  // failure. named_ is set anew for each date, so the second date of a range does not take over
  // the calendar of the first.
  bool ReadCalendar(CalendarDate& date) {
    named_ = true;
    const std::string_view token = Peek();
    if (token.size() >= 3 && token[0] == '@' && token[1] == '#' && AsciiUpper(token[2]) == 'D') {
      // The escape may hold a blank ("@#DFRENCH R@"): it runs to the next '@'.
      std::string name;
      for (;;) {
        if (AtEnd()) return false;
        const std::string_view t = Take();
        if (!name.empty()) name += ' ';
        name += t;
        if (name.size() > 3 && name.back() == '@') break;
        // Stops an escape that is never closed from swallowing the rest of the value; the names
        // accepted below are all shorter.
        if (name.size() > 24) return false;
      }
      for (char& c : name) c = AsciiUpper(c);
      if (name == "@#DGREGORIAN@")
        date.calendar = Calendar::kGregorian;
      else if (name == "@#DJULIAN@")
        date.calendar = Calendar::kJulian;
      else if (name == "@#DHEBREW@")
        date.calendar = Calendar::kHebrew;
      else if (name == "@#DFRENCH R@" || name == "@#DFRENCH_R@")
        date.calendar = Calendar::kFrenchRepublican;
      else if (name == "@#DUNKNOWN@" || name == "@#DROMAN@")
        date.calendar = Calendar::kUnknown;
      else
        return false;
      return true;
    }
    // The calendar may also be named by a bare keyword instead of an escape.
    const std::string_view key = PeekKey();
    if (key == "GREGORIAN")
      date.calendar = Calendar::kGregorian;
    else if (key == "JULIAN")
      date.calendar = Calendar::kJulian;
    else if (key == "HEBREW")
      date.calendar = Calendar::kHebrew;
    else if (key == "FRENCH_R")
      date.calendar = Calendar::kFrenchRepublican;
    else if (key.size() > 1 && key[0] == '_' && !AnyMonth(key))
      date.calendar = Calendar::kExtension;
    else {
      named_ = false;  // no calendar named: Gregorian, unless the month says otherwise
      return true;
    }
    // An extension's name stays unread so that ReadDate joins it into date.text, which is what
    // WriteCalendarDate shows.
    if (date.calendar != Calendar::kExtension) Take();
    return true;
  }

  DateProblem ReadIsoDay(CalendarDate& date) {
    const std::string_view t = Take();
    date.year = Number(t.substr(0, 4));
    date.month = static_cast<int>(Number(t.substr(5, 2)));
    date.day = static_cast<int>(Number(t.substr(8, 2)));
    // Check takes month 0 as no month stated, so without this test 1961-00-00 would pass as the
    // year 1961.
    if (date.month < 1 || date.month > 12) return DateProblem::kImpossible;
    return Check(date);
  }

  // Reads a year, with or without a later year after a slash. The digits before the slash go into
  // year, and the epoch is left to ReadDate.
  static DateProblem ReadYear(CalendarDate& date, std::string_view t) {
    const std::size_t slash = t.find('/');
    const std::string_view digits = t.substr(0, slash);
    if (!AllDigits(digits)) {
      if (IsNumericForm(t)) return DateProblem::kNumericDate;
      // A word with some digits in it is unknown; one with none stands where the year should be,
      // so the date is incomplete.
      return HasDigit(t) ? DateProblem::kUnknownWord : DateProblem::kIncomplete;
    }
    date.year = Number(digits);
    if (date.year < 0) return DateProblem::kImpossible;
    if (slash == std::string_view::npos) return DateProblem::kNone;
    const std::string_view later = t.substr(slash + 1);
    if (!AllDigits(later))
      return IsNumericForm(t) ? DateProblem::kNumericDate : DateProblem::kUnknownWord;
    if (date.calendar != Calendar::kGregorian && date.calendar != Calendar::kJulian)
      return DateProblem::kBadDualYear;
    // The later year's last digits: 1699/00 is 1700, 1703/4 is 1704.
    if (later.size() > digits.size() || later.size() > 4) return DateProblem::kBadDualYear;
    // Puts the later digits in place of the year's last ones, then moves up one step if that is
    // not later. 1699/00 has scale 100: 1600 + 0 is too early, so 1700. 1703/4 has scale 10: 1700
    // + 4 = 1704. 1699/01 comes to 1701, which is not the next year, and is refused.
    std::int64_t scale = 1;
    for (std::size_t k = 0; k < later.size(); ++k) scale *= 10;
    std::int64_t full = date.year - date.year % scale + Number(later);
    if (full <= date.year) full += scale;
    if (full != date.year + 1) return DateProblem::kBadDualYear;
    // dual keeps the digits as written, for display; dual_year is the full later year that
    // AstronomicalYear goes by.
    date.dual = std::string(later);
    date.dual_year = full;
    return DateProblem::kNone;
  }

  static DateProblem Check(CalendarDate& date) {
    if (date.year < 1 || date.year > kMaxCalendarYear) return DateProblem::kImpossible;
    const std::int64_t year = date.AstronomicalYear();
    // Must come before the MonthExists test, since month 6 does not exist in a common year. 5783
    // gives (7 * 5783 + 1) % 19 = 12, not below 7, so ADR 5783 becomes month 7; 5784 gives 0, a
    // leap year, and keeps 6.
    if (date.calendar == Calendar::kHebrew && (date.month == 6 || date.month == 7) &&
        !IsHebrewLeapYear(year)) {
      date.month = 7;  // ADR and ADS both name the one Adar of a common year
      // Makes WriteCalendarDate say Adar instead of the name that month 7 has in a leap year.
      date.hebrew_adar = true;
    }
    if (date.month != 0 && !MonthExists(date.calendar, year, date.month))
      return DateProblem::kImpossible;
    // A day needs a month. DaysInMonth also gives 0 when ICU cannot supply the Hebrew year, so a
    // Hebrew date with a day is then refused.
    if (date.day != 0 &&
        (date.month == 0 || date.day > DaysInMonth(date.calendar, year, date.month)))
      return DateProblem::kImpossible;
    if (date.month == 0 && !MonthExists(date.calendar, year, 1)) return DateProblem::kImpossible;
    return DateProblem::kNone;
  }

  std::array<Token, kMaxTokens> tokens_;
  std::size_t count_ = 0;
  bool overflow_ = false;
  // Index of the next unread word; it does not go past count_.
  std::size_t next_ = 0;
  bool named_ = false;  // the date being read named its calendar
};

// A value that did not parse keeps its text and nothing of what was read.
GedcomDate Failed(GedcomDate date, DateProblem problem) {
  date.form = DateForm::kNone;
  date.approximation = Approximation::kNone;
  date.interpreted = false;
  date.first = {};
  date.second = {};
  date.phrase.clear();
  date.problem = problem;
  return date;
}

}  // namespace

// The later year of a dual date counts, so 1961/62 is 1962. 44 BC is 1 - 44 = -43. ReadDate
// refuses a date that is both dual and BC.
std::int64_t CalendarDate::AstronomicalYear() const {
  const std::int64_t y = dual_year != 0 ? dual_year : year;
  return bce ? 1 - y : y;
}

GedcomDate ParseGedcomDate(std::string_view value, std::string_view phrase) {
  GedcomDate out;
  value = TrimSpace(value);
  phrase = TrimSpace(phrase);
  // Taken before the parentheses are cut off below, so the text keeps the whole trimmed value.
  out.text = std::string(value);
  if (value.empty()) {
    if (phrase.empty()) return Failed(std::move(out), DateProblem::kEmpty);
    out.form = DateForm::kPhrase;
    out.phrase = std::string(phrase);
    return out;
  }
  // The two tests need different characters, so the value has at least two and size - 2 cannot
  // wrap round.
  if (value.front() == '(' && value.back() == ')') {
    out.phrase = std::string(TrimSpace(value.substr(1, value.size() - 2)));
    if (out.phrase.empty()) return Failed(std::move(out), DateProblem::kEmpty);
    out.form = DateForm::kPhrase;
    return out;
  }
  if (!HasDigit(value)) return Failed(std::move(out), DateProblem::kNotADate);

  // INT's phrase runs from the first '(' to the closing ')' at the end.
  std::string_view in_parens;
  const std::size_t open = value.find('(');
  if (open != std::string_view::npos) {
    if (value.back() != ')') return Failed(std::move(out), DateProblem::kTextAfterDate);
    in_parens = TrimSpace(value.substr(open + 1, value.size() - open - 2));
    value = TrimSpace(value.substr(0, open));
  }

  // The reader's views lead to the caller's characters and not to out.text, so moving out into
  // Failed does not disturb them.
  Reader r(value);
  const std::string_view key = r.PeekKey();
  DateProblem problem = DateProblem::kNone;
  if (key == "ABT" || key == "CAL" || key == "EST") {
    r.Take();
    out.form = DateForm::kDate;
    // key still holds after Take, which only moves the cursor; its characters stay in the reader's
    // first token.
    out.approximation = key == "ABT"   ? Approximation::kAbout
                        : key == "CAL" ? Approximation::kCalculated
                                       : Approximation::kEstimated;
    problem = r.ReadDate(out.first, false);
  } else if (key == "BEF" || key == "AFT") {
    r.Take();
    out.form = key == "BEF" ? DateForm::kBefore : DateForm::kAfter;
    problem = r.ReadDate(out.first, false);
  } else if (key == "BET") {
    r.Take();
    out.form = DateForm::kBetween;
    problem = r.ReadDate(out.first, true);
    if (problem == DateProblem::kNone) {
      if (r.PeekKey() == "AND" || r.Peek() == "-") {
        r.Take();
        problem = r.ReadDate(out.second, false);
      } else {
        // The first date ended without its AND: either the words ran out or another word follows.
        problem = r.AtEnd() ? DateProblem::kIncomplete : DateProblem::kTextAfterDate;
      }
    }
  } else if (key == "FROM") {
    r.Take();
    out.form = DateForm::kFrom;
    problem = r.ReadDate(out.first, false);
    // A FROM without TO is complete by itself; other words left over are caught after the
    // branches.
    if (problem == DateProblem::kNone && r.PeekKey() == "TO") {
      r.Take();
      out.form = DateForm::kFromTo;
      problem = r.ReadDate(out.second, false);
    }
  } else if (key == "TO") {
    r.Take();
    out.form = DateForm::kTo;
    // The end of a period goes in second even without a beginning, where StatedDays and WriteDate
    // look for it.
    problem = r.ReadDate(out.second, false);
  } else if (key == "INT") {
    r.Take();
    out.form = DateForm::kDate;
    out.interpreted = true;
    problem = r.ReadDate(out.first, false);
  } else {
    out.form = DateForm::kDate;
    problem = r.ReadDate(out.first, false);
  }
  // AtEnd knows only the words that were kept, so a value cut off at kMaxTokens has to be asked
  // about separately.
  if (problem == DateProblem::kNone && (!r.AtEnd() || r.Overflowed()))
    problem = DateProblem::kTextAfterDate;
  // Parentheses after a date belong to INT alone.
  if (problem == DateProblem::kNone && open != std::string_view::npos && !out.interpreted)
    problem = DateProblem::kTextAfterDate;
  if (problem != DateProblem::kNone) return Failed(std::move(out), problem);

  if (out.interpreted) out.phrase = std::string(in_parens);
  // A phrase given separately marks a date of any form as interpreted, but INT's own phrase comes
  // first when both are there.
  if (!phrase.empty()) {
    out.interpreted = true;
    if (out.phrase.empty()) out.phrase = std::string(phrase);
  }
  return out;
}

// The views point at string literals and so stay valid. kNone and kEmpty have no name and give an
// empty view.
std::string_view DateProblemKind(DateProblem problem) {
  switch (problem) {
  case DateProblem::kNotADate: return "not a date";
  case DateProblem::kIncomplete: return "incomplete date";
  case DateProblem::kImpossible: return "impossible date";
  case DateProblem::kBadDualYear: return "dual year";
  case DateProblem::kUnknownWord: return "unknown word in date";
  case DateProblem::kNumericDate: return "numeric date";
  case DateProblem::kTextAfterDate: return "text after date";
  default: return {};
  }
}

}  // namespace kinloom
