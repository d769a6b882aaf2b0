/*
 * Checks the wording of dates from end to end: a GEDCOM value and its phrase go through
 * ParseGedcomDate, and WriteDate turns the result into text with a DateWords table. The first test
 * runs many forms through the English table; the second changes a copy of that table and expects
 * the output to follow. A failure can therefore come from the parser, the calendar conversion or
 * the writer.
 */
#include "dates/date_words.h"

#include <gtest/gtest.h>

#include "dates/calendars.h"
#include "dates/gedcom_date.h"

namespace kinloom {
namespace {

TEST(DateWords, EnglishForms) {
  struct Case {
    const char* value;
    const char* phrase;
    const char* want;
  };
  const Case kCases[] = {
      {"ABT 1650", "", "about 1650"},
      {"CAL 1 JAN 1900", "", "calculated 1 January 1900"},
      {"EST MAR 1700", "", "estimated March 1700"},
      {"BEF 1700", "", "before 1700"},
      {"AFT 1879", "", "after 1879"},
      {"BET AUG 1199 AND OCT 1199", "", "between August 1199 and October 1199"},
      {"FROM 1900 TO 5 MAR 1905", "", "from 1900 to 5 March 1905"},
      {"FROM 1900", "", "from 1900"},
      {"TO 1905", "", "to 1905"},
      {"22 SEP 1601", "", "22 September 1601"},
      {"02 apr 742", "", "2 April 742"},
      {"1456/57", "", "1456/57"},
      {"11 FEB 1961/62", "", "11 February 1961/62"},
      {"1961-03-12", "", "12 March 1961"},
      {"INT 1961 (3 weeks early)", "", "3 weeks early (interpreted as 1961)"},
      {"INT 1700", "", "1700"},
      {"BET 1701 AND 1799", "1701/99", "1701/99 (interpreted as between 1701 and 1799)"},
      {"(No idea of the date)", "", "No idea of the date"},
      {"", "THIS IS SOME TEXT", "THIS IS SOME TEXT"},
      {"@#DJULIAN@ 15 MAR 44 BC", "", "15 March 44 BC (Julian)"},
      {"JULIAN 1700", "", "1700 (Julian)"},
      {"5 MAY 0005 B.C.", "", "5 May 5 BC"},
      {"1401 BCE", "", "1401 BC"},
      {"@#DGREGORIAN@ 31 DEC 1997", "", "31 December 1997"},
      {"@#DFRENCH R@ 2 PLUV 1", "", "2 Pluviôse year I (21 January 1793)"},
      {"@#DFRENCH R@ 18 BRUM 8", "", "18 Brumaire year VIII (9 November 1799)"},
      {"FRENCH_R 6 COMP 3", "", "6 complementary day year III (22 September 1795)"},
      {"@#DFRENCH R@ THER 2", "", "Thermidor year II"},
      {"@#DFRENCH R@ 7", "", "year VII (French Republican)"},
      {"@#DHEBREW@ 1 TSH 5785", "", "1 Tishrei 5785 (3 October 2024)"},
      {"@#DHEBREW@ 14 ADR 5784", "", "14 Adar I 5784 (23 February 2024)"},
      {"@#DHEBREW@ 14 ADS 5784", "", "14 Adar II 5784 (24 March 2024)"},
      {"@#DHEBREW@ 14 ADR 5783", "", "14 Adar 5783 (7 March 2023)"},
      {"@#DHEBREW@ TSH 4800", "", "Tishrei 4800"},
      {"@#DHEBREW@ 5784", "", "5784 (Hebrew)"},
      {"BEF @#DHEBREW@ 1 TSH 5000", "", "before 1 Tishrei 5000 (8 September 1239)"},
      {"@#DUNKNOWN@ 1900", "", "1900 (unknown calendar)"},
      {"_ROMAN 24 _MONTH 15", "", "_ROMAN 24 _MONTH 15"},
      {"FROM _ROMAN 28 TO 1900", "", "from _ROMAN 28 to 1900"},
      {"  21 NOV 1952 IF ", "", "21 NOV 1952 IF"},  // what does not parse, as it stands
      {"STILLBORN", "", "STILLBORN"},
      {"1961-13-12", "", "1961-13-12"},
      {"BET @#DFRENCH R@ 1 COMP 3 AND 31 DEC 1999/00", "",
       "between 1 complementary day year III (17 September 1795) and 31 December 1999/00"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    // The trace names the GEDCOM value, so a mismatch points to its row and the remaining rows
    // still run.
    EXPECT_EQ(WriteDate(ParseGedcomDate(c.value, c.phrase), EnglishDateWords()), c.want);
  }
}

// Another language is another table: its words and its order of the parts.
TEST(DateWords, TheTableDecidesWordsAndOrder) {
  DateWords w = EnglishDateWords();
  // Months count from 0, so index 8 is September.
  w.months[8] = "septembre";
  w.day_month_year = "{month} {day}, {year}";
  w.between = "entre {first} et {second}";
  w.bc_year = "{year} av. J.-C.";
  w.with_calendar = "{date} [{calendar}]";
  w.julian = "julien";
  // The templates nest: 44 BC first becomes "44 av. J.-C.", which fills {year} of the day, and
  // that whole date fills {date} beside the calendar name. The result then becomes {second}.
  EXPECT_EQ(WriteDate(ParseGedcomDate("BET 1 SEP 1601 AND JULIAN 2 SEP 44 BC"), w),
            "entre septembre 1, 1601 et septembre 2, 44 av. J.-C. [julien]");
  // Calendar years count through zero, so year 0 is written as 1 BC.
  EXPECT_EQ(WriteGregorianDay(DayNumber(Calendar::kGregorian, 0, 9, 22).value(), w),
            "septembre 22, 1 av. J.-C.");
}

}  // namespace
}  // namespace kinloom
