/*
 * Checks the dates as a reader sees them: a GEDCOM value goes through ParseGedcomDate,
 * DateWordsForLanguage supplies the words for a language tag, and WriteDate joins the two into the
 * text compared. The first test sets one list of values against the expected wording of each
 * language, by position. The others cover the fallback to the English table, the Hebrew and French
 * Republican calendars, interpreted dates and Polish case forms.
 */
#include "i18n/localized_dates.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dates/gedcom_date.h"

namespace kinloom {
namespace {

// The same values in every language: a day, a month, "about", "between", a
// Julian date before the era and a French Republican day.
constexpr const char* kValues[] = {
    "15 MAR 1650",
    "MAR 1650",
    "ABT 1650",
    "BET AUG 1199 AND OCT 1199",
    "@#DJULIAN@ 15 MAR 44 BC",
    "@#DFRENCH R@ 2 PLUV 1",
    "FROM 1900 TO 5 MAR 1905",
};

// Comparing finished texts fixes word order, articles and endings along with the month names. The
// Republican value shows the conversion too: Pluviôse is the fifth month, so its first day is 120
// days after 22 September 1792, and 2 Pluviôse is 21 January 1793.
TEST(LocalizedDates, EachLanguageWritesItsOwnDates) {
  struct Language {
    const char* tag;
    // An entry's place in the list is what ties it to its value, so a value added to kValues needs
    // a text at the same place in every language.
    std::vector<std::string> want;  // for kValues, in order
  };
  const Language kLanguages[] = {
      {"de",
       {"15. März 1650", "März 1650", "um 1650", "zwischen August 1199 und Oktober 1199",
        "15. März 44 v. Chr. (julianisch)", "2. Pluviôse Jahr I (21. Januar 1793)",
        "von 1900 bis 5. März 1905"}},
      {"fr",
       {"15 mars 1650", "mars 1650", "vers 1650", "entre août 1199 et octobre 1199",
        "15 mars 44 av. J.-C. (julien)", "2 pluviôse an I (21 janvier 1793)",
        "de 1900 à 5 mars 1905"}},
      {"nl",
       {"15 maart 1650", "maart 1650", "omstreeks 1650", "tussen augustus 1199 en oktober 1199",
        "15 maart 44 v.Chr. (juliaans)", "2 pluviôse jaar I (21 januari 1793)",
        "van 1900 tot 5 maart 1905"}},
      {"es",
       {"15 de marzo de 1650", "marzo de 1650", "hacia 1650",
        "entre agosto de 1199 y octubre de 1199", "15 de marzo de 44 a. C. (juliano)",
        "2 de pluviôse de año I (21 de enero de 1793)", "desde 1900 hasta 5 de marzo de 1905"}},
      {"it",
       {"15 marzo 1650", "marzo 1650", "circa 1650", "tra agosto 1199 e ottobre 1199",
        "15 marzo 44 a.C. (giuliano)", "2 pluviôse anno I (21 gennaio 1793)",
        "da 1900 a 5 marzo 1905"}},
      {"pl",
       {"15 marca 1650", "marzec 1650", "ok. 1650", "między sierpień 1199 a październik 1199",
        "15 marca 44 p.n.e. (kalendarz juliański)", "2 pluviôse roku I (21 stycznia 1793)",
        "od 1900 do 5 marca 1905"}},
      {"pt",
       {"15 de março de 1650", "março de 1650", "cerca de 1650",
        "entre agosto de 1199 e outubro de 1199", "15 de março de 44 a.C. (juliano)",
        "2 de pluviôse de ano I (21 de janeiro de 1793)", "de 1900 a 5 de março de 1905"}},
      // A region's own month names come with its tag.
      {"de-AT",
       {"15. März 1650", "März 1650", "um 1650", "zwischen August 1199 und Oktober 1199",
        "15. März 44 v. Chr. (julianisch)", "2. Pluviôse Jahr I (21. Jänner 1793)",
        "von 1900 bis 5. März 1905"}},
  };
  for (const Language& language : kLanguages) {
    const DateWords words = DateWordsForLanguage(language.tag);
    // Stops the test before the loop below could index past the end of a list that is too short.
    ASSERT_EQ(language.want.size(), std::size(kValues));
    for (std::size_t k = 0; k < std::size(kValues); ++k) {
      SCOPED_TRACE(std::string(language.tag) + ": " + kValues[k]);
      EXPECT_EQ(WriteDate(ParseGedcomDate(kValues[k]), words), language.want[k]);
    }
  }
}

TEST(LocalizedDates, EnglishAndTheFallbackAreTheEnglishTable) {
  const DateWords& english = EnglishDateWords();
  // "da" and the empty tag stand for languages without a table of their own, which get the English
  // words.
  for (const char* tag : {"en", "en-US", "da", ""}) {
    SCOPED_TRACE(tag);
    const DateWords words = DateWordsForLanguage(tag);
    EXPECT_EQ(words.months, english.months);
    EXPECT_EQ(words.months_alone, english.months_alone);
    EXPECT_EQ(words.day_month_year, english.day_month_year);
    EXPECT_EQ(words.about, english.about);
    EXPECT_EQ(words.french_months, english.french_months);
    // The fields above are a selection, so the written dates are compared as well, to catch a
    // difference in the remaining words.
    for (const char* value : kValues) {
      EXPECT_EQ(WriteDate(ParseGedcomDate(value), words),
                WriteDate(ParseGedcomDate(value), english));
    }
  }
  // US English keeps the table's day-month-year order, not ICU's.
  EXPECT_EQ(WriteDate(ParseGedcomDate("22 SEP 1601"), DateWordsForLanguage("en-US")),
            "22 September 1601");
}

TEST(LocalizedDates, HebrewMonthsAndQualifiersFromTheCatalog) {
  const DateWords de = DateWordsForLanguage("de");
  EXPECT_EQ(WriteDate(ParseGedcomDate("@#DHEBREW@ 1 TSH 5785"), de),
            "1. Tischri 5785 (3. Oktober 2024)");
  // 5783 is a common year with a single Adar, so the month needs no number.
  EXPECT_EQ(WriteDate(ParseGedcomDate("@#DHEBREW@ 14 ADR 5783"), de),
            "14. Adar 5783 (7. März 2023)");
  // The phrase in brackets is the writer's own text and is kept as written; the date it was
  // interpreted as follows it, in the catalog's words.
  EXPECT_EQ(WriteDate(ParseGedcomDate("INT 1961 (drei Wochen zu früh)"), de),
            "drei Wochen zu früh (gedeutet als 1961)");
  // The sixth complementary day exists just in the leap years of the Republican calendar, of which
  // year III is one.
  EXPECT_EQ(WriteDate(ParseGedcomDate("@#DFRENCH R@ 6 COMP 3"), DateWordsForLanguage("fr")),
            "6 jour complémentaire an III (22 septembre 1795)");
  // A tag that ICU cannot read, whose language has a catalog.
  EXPECT_EQ(WriteDate(ParseGedcomDate("15 MAR 1650"), DateWordsForLanguage("de-!!")),
            "15. März 1650");
  // A Polish month alone is nominative, with its day genitive.
  const DateWords pl = DateWordsForLanguage("pl");
  // The choice of case follows from whether the date has a day, not from the qualifier: after the
  // same "przed" it is "styczeń" without a day and "stycznia" with one.
  EXPECT_EQ(WriteDate(ParseGedcomDate("BEF JAN 1700"), pl), "przed styczeń 1700");
  EXPECT_EQ(WriteDate(ParseGedcomDate("BEF 2 JAN 1700"), pl), "przed 2 stycznia 1700");
}

}  // namespace
}  // namespace kinloom
