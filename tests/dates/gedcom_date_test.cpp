/*
 * Checks the date parser against a table of texts, against very long and binary input, and against
 * DATE values gathered from shared files. The table works through Describe, which flattens a
 * parsed date to one line so that a row can state the whole result. The file sweep parses what
 * SharedDateValues collects and fails for a refused value that comes from a GEDCOM 7 file or
 * matches PlainGedcomDate, unless the day is impossible. That match works without the parser, so
 * the two check each other.
 */
#include "dates/gedcom_date.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dates/day_range.h"
#include "text/decode.h"

namespace kinloom {
namespace {

// A parse in one line: the form, then each date as calendar:year-month-day,
// then the phrase. "G" Gregorian, "J" Julian, "H" Hebrew, "F" French,
// "U" unknown, "X" extension (its text in brackets).
std::string Describe(const GedcomDate& d) {
  if (!d.Parsed()) return "problem " + std::string(DateProblemKind(d.problem));
  // Indexed by the numeric value of DateForm, so the order must follow the enumeration, and a new
  // form needs its name here; kApprox and kCalendars below depend on their enumerations in the
  // same way.
  static const char* const kForms[] = {"none", "date", "BEF",     "AFT",   "BET",
                                       "FROM", "TO",   "FROM-TO", "phrase"};
  static const char* const kApprox[] = {"", " ABT", " CAL", " EST"};
  std::ostringstream s;
  s << kForms[static_cast<int>(d.form)] << kApprox[static_cast<int>(d.approximation)];
  if (d.interpreted) s << " INT";
  auto date = [&s](const CalendarDate& c) {
    static const char kCalendars[] = "GJHFUX";
    s << ' ' << kCalendars[static_cast<int>(c.calendar)] << ':';
    if (!c.text.empty()) {
      s << '[' << c.text << ']';
      return;
    }
    s << c.year;
    // The year is the first of the pair and the second stays text as written: 1699/00 keeps its
    // two digits and 1601/2 its one.
    if (!c.dual.empty()) s << '/' << c.dual;
    if (c.bce) s << "BC";
    s << '-' << c.month << '-' << c.day;
  };
  // TO keeps its one date in second, the place of a range's end, so first is passed over.
  if (d.form != DateForm::kTo && d.form != DateForm::kPhrase) date(d.first);
  if (d.form == DateForm::kBetween || d.form == DateForm::kTo || d.form == DateForm::kFromTo)
    date(d.second);
  // The stored phrase has no brackets of its own: INT 1961 (3 weeks early) would otherwise show
  // them twice.
  if (!d.phrase.empty()) s << " (" << d.phrase << ')';
  return s.str();
}

TEST(GedcomDate, Grammar) {
  struct Case {
    const char* value;
    // Stands for the PHRASE line below a DATE. Beside a date it marks the result as interpreted;
    // with an empty value it becomes the whole result.
    const char* phrase;
    const char* want;
  };
  // A month or day of 0 means that the text gave none. ADR is month 6 in 5784, a leap year, but 7
  // in the common year 5783, so the months after it keep their numbers: NSN is 8 and ELL 13. COMP
  // is French month 13, with a sixth day in year 3 but not in year 2. The second year of a dual
  // year must follow the first, so 1056/1060 is refused.
  const Case kCases[] = {
      // exact and partial dates; month names in any case; blanks anywhere
      {"1650", "", "date G:1650-0-0"},
      {"OCT 1401", "", "date G:1401-10-0"},
      {"12 aug 1401", "", "date G:1401-8-12"},
      {"  2 APR  742 ", "", "date G:742-4-2"},
      {"17 April 1804", "", "date G:1804-4-17"},
      {"30 SEPT 2013", "", "date G:2013-9-30"},
      {"NOV 88", "", "date G:88-11-0"},
      {"5 VEND 0010", "", "date F:10-1-5"},  // the month names its calendar
      {"2 TVT 5758", "", "date H:5758-4-2"},
      // approximations and ranges, 5.5.1 keywords with a full stop, BET x - y
      {"ABT 1650", "", "date ABT G:1650-0-0"},
      {"Abt. 1920", "", "date ABT G:1920-0-0"},
      {"CAL 1 JAN 1900", "", "date CAL G:1900-1-1"},
      {"EST 1401 BCE", "", "date EST G:1401BC-0-0"},
      {"BEF 1700", "", "BEF G:1700-0-0"},
      {"aft. FEB 1922", "", "AFT G:1922-2-0"},
      {"BET AUG 1199 AND OCT 1199", "", "BET G:1199-8-0 G:1199-10-0"},
      {"Bet 969 and 981", "", "BET G:969-0-0 G:981-0-0"},
      {"BET. 1979 - 1984", "", "BET G:1979-0-0 G:1984-0-0"},
      {"FROM 1900 TO 1905", "", "FROM-TO G:1900-0-0 G:1905-0-0"},
      {"FROM 31 DEC 1997", "", "FROM G:1997-12-31"},
      {"TO 31 DEC 1997", "", "TO G:1997-12-31"},
      // interpreted dates and phrases, 5.5.1 and 7.0
      {"INT 1961 (3 weeks early)", "", "date INT G:1961-0-0 (3 weeks early)"},
      {"INT @#DJULIAN@ 1700 (about seventeen hundred)", "",
       "date INT J:1700-0-0 (about seventeen hundred)"},
      {"INT 1700", "", "date INT G:1700-0-0"},
      {"(No idea of the date)", "", "phrase (No idea of the date)"},
      {"( )", "", "problem "},
      {"BET 1701 AND 1799", "1701/99", "BET INT G:1701-0-0 G:1799-0-0 (1701/99)"},
      {"", "THIS IS SOME TEXT", "phrase (THIS IS SOME TEXT)"},
      {"1995 (from estimated age)", "", "problem text after date"},  // a phrase needs INT
      // calendars: both escape forms, dual years, epochs
      {"@#DJULIAN@ 15 MAR 44 BC", "", "date J:44BC-3-15"},
      {"JULIAN 12 AUG 1401 BCE", "", "date J:1401BC-8-12"},
      {"5 MAY 0005 B.C.", "", "date G:5BC-5-5"},
      {"@#DGREGORIAN@ 31 DEC 1997", "", "date G:1997-12-31"},
      {"GREGORIAN NOV 1401", "", "date G:1401-11-0"},
      {"@#DHEBREW@ 1 TSH 5785", "", "date H:5785-1-1"},
      {"HEBREW 15 NSN 5784", "", "date H:5784-8-15"},
      {"@#DHEBREW@ 14 ADR 5784", "", "date H:5784-6-14"},  // Adar I of a leap year
      {"@#DHEBREW@ 14 ADR 5783", "", "date H:5783-7-14"},  // the one Adar of a common year
      {"@#DFRENCH R@ 2 PLUV 1", "", "date F:1-5-2"},
      {"FRENCH_R 6 COMP 3", "", "date F:3-13-6"},
      {"@#DUNKNOWN@ 1900", "", "date U:[1900]"},
      {"_ROMAN 24 _MONTH 15", "", "date X:[_ROMAN 24 _MONTH 15]"},
      {"FROM _ROMAN 28 TO JULIAN 1 DEC 1400 BCE", "", "FROM-TO X:[_ROMAN 28] J:1400BC-12-1"},
      {"BET @#DHEBREW@ 1 NSN 5700 AND @#DHEBREW@ 29 ELL 5700", "", "BET H:5700-8-1 H:5700-13-29"},
      {"BET @#DHEBREW@ 1 NSN 5700 AND @#DHEBREW@ 30 ELL 5700", "",
       "problem impossible date"},  // Elul has 29
      {"1456/57", "", "date G:1456/57-0-0"},
      {"11 FEB 1961/62", "", "date G:1961/62-2-11"},
      {"27 OCT 1699/00", "", "date G:1699/00-10-27"},
      {"2 FEB 1601/2", "", "date G:1601/2-2-2"},
      {"12 MAR 1637/1638", "", "date G:1637/1638-3-12"},
      {"@#DJULIAN@ 11 FEB 1731/32", "", "date J:1731/32-2-11"},
      {"1961-03-12", "", "date G:1961-3-12"},
      {"ABT 1961-03-12", "", "date ABT G:1961-3-12"},
      // what does not parse, by kind
      {"", "", "problem "},
      {"STILLBORN", "", "problem not a date"},
      {"20 MAR", "", "problem incomplete date"},
      {"BET 2 JUL 1959 AND MAR", "", "problem incomplete date"},
      {"BET 1900", "", "problem incomplete date"},
      {"FROM 1900 TO", "", "problem incomplete date"},
      {"30 FEB 1900", "", "problem impossible date"},
      {"0 JAN 1900", "", "problem impossible date"},
      {"29 FEB 1900", "", "problem impossible date"},
      {"1961-13-12", "", "problem impossible date"},
      {"0", "", "problem impossible date"},
      {"99999999", "", "problem impossible date"},
      {"1000000", "", "problem impossible date"},
      {"99999999999999999999999999", "", "problem impossible date"},
      {"@#DFRENCH R@ 6 COMP 2", "", "problem impossible date"},
      {"1056/1060", "", "problem dual year"},
      {"1401/8 BCE", "", "problem dual year"},
      {"@#DHEBREW@ 5784/85", "", "problem dual year"},
      {"17 0ct 1986", "", "problem text after date"},
      {"@#DHEBREW@ 1 JAN 5784", "", "problem unknown word in date"},
      {"@#DKLINGON@ 1 JAN 5784", "", "problem unknown word in date"},
      {"@#DHEBREW@ 5784 BCE", "", "problem unknown word in date"},
      {"14/11/1931", "", "problem numeric date"},
      {"01.01.1970", "", "problem numeric date"},
      {"8/9 JUL 1457", "", "problem numeric date"},
      {"21 NOV 1952 IF", "", "problem text after date"},
      {"1900 AND 1901", "", "problem text after date"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << '"' << c.value << "\" / \"" << c.phrase << '"');
    EXPECT_EQ(Describe(ParseGedcomDate(c.value, c.phrase)), c.want);
  }
}

TEST(GedcomDate, HostileValuesEndQuickly) {
  const std::string kHuge = std::string(100 * 1024, '9');
  // After BET and the first date comes another day where AND belongs, so the expected problem is
  // text after the date, however many dates follow.
  const std::string kManyWords = [] {
    std::string s = "BET";
    for (int i = 0; i < 20000; ++i) s += " 1 JAN 1900";
    return s;
  }();
  const std::string kEscape = "@#D" + std::string(100 * 1024, 'X') + " 1900";
  const std::string kExtension = "FROM _X" + std::string(100 * 1024, ' ') + "1 TO 2";
  // The explicit length keeps the NUL after JAN, where a constructor without it would stop. The 14
  // counts the 13 written bytes and the literal's own closing NUL, so a larger number would read
  // past the array.
  const std::string kBinary("1 JAN\0\xff\xfe 1900", 14);
  for (const std::string& value : {kHuge, kManyWords, kEscape, kExtension, kBinary}) {
    const GedcomDate date = ParseGedcomDate(value, value);
    EXPECT_EQ(date.text.size(), value.size());
    // The result is dropped: the call only has to return, for parsed and refused dates alike.
    StatedDays(date);
  }
  EXPECT_EQ(ParseGedcomDate(kHuge).problem, DateProblem::kImpossible);
  EXPECT_EQ(ParseGedcomDate(kManyWords).problem, DateProblem::kTextAfterDate);
  EXPECT_EQ(ParseGedcomDate(kEscape).problem, DateProblem::kUnknownWord);
}

// Every DATE value of the shared real files and GEDCOM 7 test files, read as
// the batch mode reads them, with the file it came from.
struct SharedDate {
  // Set for values from the GEDCOM 7 folder, where a refusal counts as wrong even if the date is
  // not a plain one.
  bool gedcom7;
  std::string value, phrase;
};

std::vector<SharedDate> SharedDateValues() {
  namespace fs = std::filesystem;
  std::vector<SharedDate> values;
  const fs::path kDirs[] = {fs::path(KINLOOM_SHARED_GEDCOM),
                            fs::path(KINLOOM_SHARED_GEDCOM) / ".." / "gedcom7"};
  for (const fs::path& dir : kDirs) {
    // With an error code, a folder that cannot be opened gives no entries instead of an exception,
    // so a machine without the files ends with an empty list.
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
      const std::string ext = e.path().extension().string();
      if (ext != ".ged" && ext != ".GED") continue;
      std::FILE* file = std::fopen(e.path().c_str(), "rb");
      if (file == nullptr) continue;
      const EncodingChoice choice = ChooseEncoding(file);
      DecodingSource source(file, choice);
      std::string text;
      std::vector<char> buf(1 << 16);
      for (std::size_t n; (n = source.Read(buf.data(), buf.size())) > 0;)
        text.append(buf.data(), n);
      std::fclose(file);
      std::vector<std::string_view> lines;
      for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(std::string_view(text).substr(at, end - at));
        at = end + 1;
      }
      // The tag of a line, its level and its value.
      auto tag_of = [](std::string_view line, int& level, std::string_view& value) {
        // For 0 @I1@ INDI the level is 0, the identifier is skipped, and the tag is INDI with an
        // empty value; 2 DATE 1 JAN 1900 gives level 2, DATE and 1 JAN 1900. A line that does not
        // start with a digit after its blanks, or whose identifier is not closed, gives an empty
        // tag.
        std::size_t i = line.find_first_not_of(" \t");
        if (i == std::string_view::npos || line[i] < '0' || line[i] > '9')
          return std::string_view();
        level = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9')
          level = level * 10 + (line[i++] - '0');
        while (i < line.size() && line[i] == ' ') ++i;
        if (i < line.size() && line[i] == '@') {
          const std::size_t close = line.find('@', i + 1);
          if (close == std::string_view::npos) return std::string_view();
          i = line.find_first_not_of(' ', close + 1);
          if (i == std::string_view::npos) return std::string_view();
        }
        const std::size_t tag_end = std::min(line.find(' ', i), line.size());
        value = tag_end < line.size() ? line.substr(tag_end + 1) : std::string_view();
        return line.substr(i, tag_end - i);
      };
      for (std::size_t k = 0; k < lines.size(); ++k) {
        int level = 0;
        std::string_view value;
        if (tag_of(lines[k], level, value) != "DATE") continue;
        std::string phrase;
        int next_level = 0;
        std::string_view next_value;
        // A phrase belongs to the date only if it is the very next line and one level deeper;
        // otherwise the date is read without one.
        if (k + 1 < lines.size() && tag_of(lines[k + 1], next_level, next_value) == "PHRASE" &&
            next_level == level + 1) {
          phrase = std::string(next_value);
        }
        // The value is copied because the views point into text, which ends with this file's turn
        // of the loop.
        values.push_back({dir != kDirs[0], std::string(value), phrase});
      }
    }
  }
  return values;
}

// The plainest GEDCOM dates, matched without the reader: a value of this
// form that the reader refuses must name a day that does not exist.
bool PlainGedcomDate(const std::string& value) {
  // A day needs a month, and the year has one to four digits with an optional two-digit second
  // year. ABT. 12 MAR 1637/38 matches; 12 1900, 1961-03-12 and a BC year do not.
  static const std::regex kPlain(
      "^ *((ABT|CAL|EST|BEF|AFT)\\.? +)?(([0-9]{1,2} "
      "+)?(JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC) +)?"
      "[0-9]{1,4}(/[0-9]{2})? *$",
      std::regex::icase | std::regex::optimize);
  return std::regex_match(value, kPlain);
}

// The GEDCOM 7 test files hold the whole 7.0 grammar: all of it parses but
// the days that do not exist ("30 FEB 1789", "13 COMP 25"). Of the real
// files every plain date parses but those days.
TEST(GedcomDate, SharedFiles) {
  const std::vector<SharedDate> values = SharedDateValues();
  if (values.empty()) GTEST_SKIP() << "shared GEDCOM folder not found: " << KINLOOM_SHARED_GEDCOM;
  std::map<std::string, long> problems;  // "kind: value" and how often
  std::vector<std::string> wrong;
  long parsed = 0;
  for (const SharedDate& v : values) {
    const GedcomDate date = ParseGedcomDate(v.value, v.phrase);
    if (date.Parsed() || date.problem == DateProblem::kEmpty) {
      ++parsed;
      continue;
    }
    ++problems[std::string(DateProblemKind(date.problem)) + ": " + v.value];
    // 14/11/1931 from a real file is only reported, as it is not plain, but from a GEDCOM 7 file
    // it would be wrong; 30 FEB 1789 is wrong in neither.
    if (date.problem != DateProblem::kImpossible && (v.gedcom7 || PlainGedcomDate(v.value)))
      wrong.push_back(v.value);
  }
  std::ostringstream report;
  report << parsed << " of " << values.size() << " DATE values parse; the others:\n";
  for (const auto& [what, count] : problems) report << "  " << count << "  " << what << "\n";
  // The streamed part runs only when the check fails, so front is not called on an empty list.
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " should parse, the first: " << wrong.front()
                             << "\n"
                             << report.str();
  // A parser that called every value impossible would leave the list of wrong ones empty, so at
  // least one must parse.
  EXPECT_GT(parsed, 0);
}

}  // namespace
}  // namespace kinloom
