// The modern pages in each language of the catalogs: no English label is
// left on a person page, an index page, the surname list, a data page, the
// main page or the search page, and dates read as the language writes them.
// Each English label checked is first found on the English page, so that the
// list keeps up with the pages.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "i18n/localized_dates.h"
#include "i18n/message_catalog.h"
#include "test_util.h"
#include "theme/page_site.h"
#include "theme/person_page.h"

namespace kinloom {
namespace {

using testing::FileSite;
using testing::Lines;
using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

// Each tag here also needs an entry in kPersonDates and kSiteDates, which the tests read with
// at(), so a language added only here ends its test with an exception. The number of languages is
// repeated by hand as the 7 in the count that closes the test of a real file. The tag also serves
// as the name of the output folder in the tests that run the program.
const char* const kLanguages[] = {"de", "fr", "nl", "es", "it", "pl", "pt"};

// Labels that a language writes as English does, each as it stands in the
// page's markup.
const std::map<std::string, std::set<std::string>> kSameWords = {
    {"de", {"\">Text</h2>"}},
    {"fr",
     {">Index<", "\">Notes</h2>", ">Sources<", "<h3>Parents", ">Descendants<",
      "Cause: ", ">Publication<"}},
    {"nl", {">Index<"}},
};

// Every needle on the English page, none on the language's page but those
// the language shares with English.
void ExpectTranslated(const std::string& english, const std::string& page,
                      const std::string& language, const std::vector<std::string>& needles) {
  // Languages without an entry, such as es or pl, get end() here and share no label with English.
  const auto same = kSameWords.find(language);
  for (const std::string& n : needles) {
    // This check comes before the skip below, so a shared label must stand on the English page
    // too. A label whose English wording has changed fails here instead of passing forever because
    // no page holds it any longer.
    EXPECT_NE(english.find(n), std::string::npos) << "not on the English page: " << n;
    // The whole needle is compared, markup included, so an entry of kSameWords must be spelled
    // exactly as in the label lists. For fr, "\">Notes</h2>" is skipped, while a bare "Notes" in
    // the map would excuse nothing.
    if (same != kSameWords.end() && same->second.count(n)) continue;
    // This is a plain, case-sensitive substring search over the page. Most needles therefore carry
    // a piece of markup or punctuation: ">Birth<" finds the label standing alone and not the same
    // letters inside a longer text.
    EXPECT_EQ(page.find(n), std::string::npos) << language << " still has: " << n;
  }
}

// One person with a label for every section of the page; what the file says
// is in Latin, so that no English word of its own is mistaken for a label.
const std::string kPerson = Lines({
    "0 HEAD",
    "1 GEDC",
    "2 VERS 7.0",
    "0 @I1@ INDI",
    "1 NAME Marcus /de Vallibus/",
    "2 TYPE BIRTH",
    "2 NPFX Dominus",
    "2 GIVN Marcus",
    "2 NICK Parvus",
    "2 SPFX de",
    "2 SURN Vallibus",
    "2 NSFX Senior",
    "2 TRAN Marco /Valle/",
    "3 LANG it",
    "1 NAME Marcus /Uxorius/",
    "2 TYPE MARRIED",
    "1 NAME Marcus /Fortis/",
    "2 TYPE AKA",
    "1 ALIA @I5@",
    "1 TITL Comes",
    "2 DATE 1680",
    "1 SEX M",
    "1 BIRT",
    "2 DATE 15 MAR 1650",
    "2 PLAC Roma",
    "2 SOUR @S1@",
    "3 PAGE folium 3",
    "3 QUAY 2",
    "3 EVEN BIRT",
    "4 ROLE CHIL",
    "3 DATA",
    "4 DATE 16 MAR 1650",
    "1 DEAT",
    "2 DATE ABT 1720",
    "2 AGE 70y 2m",
    "2 CAUS Febris",
    "1 BURI",
    "2 DATE BET AUG 1720 AND OCT 1720",
    "2 AGNC Fratres",
    "1 OCCU Faber",
    "2 DATE 1690",
    "1 NO DIV",
    "1 NOTE Nota bene",
    "1 SOUR @S1@",
    "1 ASSO @I4@",
    "2 ROLE FRIEND",
    "1 FAMC @F0@",
    "2 PEDI ADOPTED",
    "1 FAMS @F1@",
    "0 @I2@ INDI",
    "1 NAME Lucius /de Vallibus/",
    "1 FAMS @F0@",
    "0 @I3@ INDI",
    "1 NAME Julia /Claudia/",
    "1 FAMS @F0@",
    "0 @I4@ INDI",
    "1 NAME Gaius /de Vallibus/",
    "1 FAMC @F0@",
    "0 @I5@ INDI",
    "1 NAME Livia /Drusilla/",
    "1 FAMS @F1@",
    "0 @I6@ INDI",
    "1 NAME Titus /de Vallibus/",
    "1 FAMC @F1@",
    "0 @F0@ FAM",
    "1 HUSB @I2@",
    "1 WIFE @I3@",
    "1 CHIL @I1@",
    "1 CHIL @I4@",
    "0 @F1@ FAM",
    "1 HUSB @I1@",
    "1 WIFE @I5@",
    "1 CHIL @I6@",
    "1 MARR",
    "2 DATE 1675",
    "2 PLAC Ostia",
    "0 @S1@ SOUR",
    "1 TITL Liber baptizatorum",
    "1 AUTH Parochus",
    "1 PUBL Manu scriptum",
    "1 ABBR LB",
    "1 TEXT Die quinto decimo",
    "1 REPO @R1@",
    "2 CALN A 12",
    "1 NOTE Nota fontis",
    "0 @R1@ REPO",
    "1 NAME Archivum",
    "0 TRLR",
});

// The labels depend on lines of kPerson, so the two must change together. "70 years 2 months"
// comes from AGE 70y 2m, "translation (it)" from the TRAN with LANG it, "(role: " from the
// citation's ROLE, and "March", "about ", "between " and " and " from the dates. The last few have
// no markup around them and would match in any English sentence, which is why the fixture's own
// texts must stay free of English.
const std::vector<std::string> kPersonLabels = {"\">Names</h2>",
                                                "\">Facts and events</h2>",
                                                "\">Family</h2>",
                                                "<h3>Parents",
                                                "father: ",
                                                "mother: ",
                                                ">Siblings<",
                                                "<h3>Spouse: ",
                                                ">Children<",
                                                ">Associates<",
                                                ">Family tree<",
                                                ">Ancestors<",
                                                ">Descendants<",
                                                "\">Notes</h2>",
                                                ">Sources<",
                                                ">Cited for this person<",
                                                ">Titles<",
                                                "(birth name)",
                                                "(married name)",
                                                "(also known as)",
                                                ">prefix<",
                                                ">given<",
                                                ">nickname<",
                                                ">surname prefix<",
                                                ">surname<",
                                                ">suffix<",
                                                "translation (it)",
                                                "also known as <a",
                                                ">Birth<",
                                                ">Death<",
                                                ">Burial<",
                                                ">Occupation<",
                                                ">Marriage<",
                                                "No record of divorce",
                                                "Cause: ",
                                                "Age: ",
                                                "Agency: ",
                                                "70 years 2 months",
                                                "aged ",
                                                "(secondary evidence)",
                                                ", for the event",
                                                "(role: ",
                                                " recorded ",
                                                "back to the text",
                                                "</span> with ",
                                                "(adopted)",
                                                "March",
                                                "about ",
                                                "between ",
                                                " and "};

// The first eight come from the lines of record S1 and its link to R1. The last two need citing
// people and families, which the record does not hold; the test puts them into SourceCiters by
// hand.
const std::vector<std::string> kSourceLabels = {">Title<",
                                                ">Author<",
                                                ">Publication<",
                                                ">Abbreviation<",
                                                "\">Text</h2>",
                                                ">Repositories<",
                                                "call number ",
                                                "\">Notes</h2>",
                                                ">Cited for these people<",
                                                ">Cited for these families<"};

// The expected texts for BIRT 15 MAR 1650, DEAT ABT 1720 and BURI BET AUG 1720 AND OCT 1720 of
// kPerson: an exact day, an approximate year and a range of months. Between them they show the
// order of day and month, the qualifying word and both joining words of a range.
struct PageDates {
  std::string birth, death, burial;
};

// The person's dates as each language writes them.
const std::map<std::string, PageDates> kPersonDates = {
    {"de", {"15. März 1650", "um 1720", "zwischen August 1720 und Oktober 1720"}},
    {"fr", {"15 mars 1650", "vers 1720", "entre août 1720 et octobre 1720"}},
    {"nl", {"15 maart 1650", "omstreeks 1720", "tussen augustus 1720 en oktober 1720"}},
    {"es", {"15 de marzo de 1650", "hacia 1720", "entre agosto de 1720 y octubre de 1720"}},
    {"it", {"15 marzo 1650", "circa 1720", "tra agosto 1720 e ottobre 1720"}},
    {"pl", {"15 marca 1650", "ok. 1720", "między sierpień 1720 a październik 1720"}},
    {"pt", {"15 de março de 1650", "cerca de 1720", "entre agosto de 1720 e outubro de 1720"}},
};

// Calls the page builders directly, without running the program, so only the body and the
// description are checked here. The frame around a written page is left to the tests that run the
// binary.
TEST(Languages, PersonAndSourcePagesKeepNoEnglishLabel) {
  const FileSite site(kPerson);
  const PersonRecord person = ExtractPerson(site.store().Find("I1"), site.store().Lookup());
  const SourceRecord source = ExtractSource(site.store().Find("S1"), site.store().Lookup());
  // One person and one family are enough to bring up both headings of citing records. The family's
  // text joins the names with the Latin "et", in keeping with the fixture, so that it adds no
  // English word.
  SourceCiters citers;
  citers.people.push_back(*site.links().person("I1"));
  citers.families.push_back({"people/000/i1.htm", "Marcus et Livia", "", true, "", {}});
  // Without date words and a catalog the builders write English. These two pages are built once,
  // before the loop, and serve as the reference for each language.
  const RecordPage english = PersonPageContent(person, site.links(), true);
  const RecordPage english_source = SourcePageContent(source, citers, site.links());
  for (const char* language : kLanguages) {
    // ExpectTranslated reports from the same few lines for each language, so the trace is what
    // tells which one failed when the English page lacks a label.
    SCOPED_TRACE(language);
    const Catalog catalog = ForLanguage(language);
    // The date words are taken from the same catalog that gives the labels, and both are handed to
    // the builders. Passing only one of them would leave a page half in English.
    const DateWords words = DateWordsFor(catalog);
    const RecordPage page = PersonPageContent(person, site.links(), true, words, catalog);
    ExpectTranslated(english.body, page.body, language, kPersonLabels);
    ExpectTranslated(english.description, page.description, language, {"born ", "died "});
    const PageDates& dates = kPersonDates.at(language);
    // The date is looked for together with its span, so the whole text between the tags must
    // match. For de the death must read <span class="kl-date">um 1720</span>; a translated word
    // beside a leftover English one would not pass.
    for (const std::string& date : {dates.birth, dates.death, dates.burial}) {
      EXPECT_NE(page.body.find("<span class=\"kl-date\">" + date + "</span>"), std::string::npos)
          << date;
    }
    // The description is plain text for a meta tag, so the same date is expected there without the
    // span.
    EXPECT_NE(page.description.find(dates.birth), std::string::npos) << page.description;
    // The citation in kPerson names its event with 3 EVEN BIRT, and the page must show a word for
    // it. The search minds case, so a label such as "Birth" would not trip it.
    EXPECT_EQ(page.body.find("BIRT"), std::string::npos) << "the cited event's tag";

    // Built from the same source and citers as the English one, so that the language is the only
    // difference between the two.
    const RecordPage source_page = SourcePageContent(source, citers, site.links(), words, catalog);
    ExpectTranslated(english_source.body, source_page.body, language, kSourceLabels);
    ExpectTranslated(english_source.description, source_page.description, language,
                     {"Source: ", ", by "});
  }
}

// A small file for the site's own pages: a family with dates, a person
// without a surname, a surname beginning with no letter.
const std::string kFamily = Lines({
    "0 HEAD",
    "1 CHAR UTF-8",
    "0 @I1@ INDI",
    "1 NAME Marcus /Vallis/",
    "1 SEX M",
    "1 FAMC @F0@",
    "1 BIRT",
    "2 DATE 15 MAR 1650",
    "2 PLAC Roma",
    "1 DEAT",
    "2 DATE ABT 1720",
    "1 FAMS @F1@",
    "0 @I2@ INDI",
    "1 NAME Livia /Drusa/",
    "1 SEX F",
    "1 FAMS @F1@",
    "0 @I3@ INDI",
    "1 NAME Titus /Vallis/",
    "1 FAMC @F1@",
    "0 @I4@ INDI",
    "1 NAME Nemo",
    "0 @I5@ INDI",
    "1 NAME Iulius /Ælius/",
    "0 @I6@ INDI",
    "1 NAME Lucius /Vallis/",
    "1 FAMS @F0@",
    "0 @I7@ INDI",
    "1 NAME Julia /Claudia/",
    "1 FAMS @F0@",
    "0 @F0@ FAM",
    "1 HUSB @I6@",
    "1 WIFE @I7@",
    "1 CHIL @I1@",
    "0 @F1@ FAM",
    "1 HUSB @I1@",
    "1 WIFE @I2@",
    "1 CHIL @I3@",
    "1 MARR",
    "2 DATE BET AUG 1675 AND OCT 1675",
    "0 @SUBM1@ SUBM",
    "1 NAME Scriba",
    "0 TRLR",
});

// The status stays -1 until a run has set it, so a result that was never filled in cannot pass for
// success.
struct KinloomRun {
  int status = -1;
  std::string err;
};

KinloomRun RunKinloom(const std::string& args) {
  const std::string command = std::string("SOURCE_DATE_EPOCH=1700000000 '") + KINLOOM_BINARY +
                              "' " + args +
                              " 2> stderr.txt > /dev/null < /dev/null; echo $? > status.txt";
  // The shell's own result is that of the last command, the echo, so 0 here says only that the
  // shell ran and wrote the file. The program's exit status travels through status.txt, which
  // avoids decoding what std::system returns.
  EXPECT_EQ(std::system(command.c_str()), 0);
  // std::stoi stops at the newline that echo adds. It throws when the file holds no number.
  return KinloomRun{std::stoi(ReadFile("status.txt")), ReadFile("stderr.txt")};
}

// Labels of the frame, looked for on each page of kSitePages in addition to that page's own list.
const std::vector<std::string> kFrameLabels = {"Skip to the content",
                                               "aria-label=\"Surnames by first letter\"",
                                               ">Search for a name<", ">Search</button>"};

// The file is named from the root of a site, so the same entry serves for the English folder and
// for the folder of each language.
struct SitePage {
  std::string file;
  std::vector<std::string> labels;
};

// The entries lean on kFamily and on the options of the run. Vallis gives idxv.htm, Nemo and Ælius
// give the two kinds of entry on idx0.htm, and the gender rows need --gender. "15 MAR 1650", "ABT
// 1720" and "BET AUG 1675" are dates as the file writes them: the English data page keeps that
// form, and a translated page must not. The " to 1720." of index.htm is the end of the span from
// the birth in 1650 to the death in 1720.
const SitePage kSitePages[] = {
    {"idxv.htm",
     {"Surnames beginning with V", "Index of ", "the people whose surnames", "Made with "}},
    {"idx0.htm",
     {"<title>People without a surname", "<h1>People without a surname", "No surname",
      "begin with no letter", ">Other</a>", "Made with "}},
    {"surname.htm",
     {"<title>Surname list", ">Surname</th>", ">People</th>", ">(none)<", "Every surname of",
      "colspan=\"2\">Other</th>", "Made with "}},
    {"dat0.htm",
     {">Birth<", ">Death<", ">Gender<", ">Male<", ">Female<", ">Father<", ">Mother<",
      "Family with ", ">Marriage<", ">Spouse<", ">Children<", "Family group entries", "15 MAR 1650",
      "ABT 1720", "BET AUG 1675", "Made with "}},
    {"index.htm",
     {"There are ",
      " individuals and ",
      " representing ",
      " surnames in this",
      " database, with ",
      " place and ",
      " sources, from the year ",
      " to 1720.",
      "Submitted by ",
      "These pages were produced on",
      ">Index<",
      "Everybody is listed",
      ">surname list<",
      "People without a surname are listed under",
      ">Other</a> by their given names",
      "begin with no letter of A to Z",
      "a genealogy of",
      " people\"",
      "Nov 14",
      "Made with "}},
    {"search.htm",
     {"<title>Search", "Searching by name needs JavaScript", "Find a person through",
      ">surname list<", ">another character<", "Similar spellings of surnames", "Show the next 100",
      "Find a person of this site by name", "Made with "}},
};

// How each language writes the run's date and the data page's dates.
const std::map<std::string, std::vector<std::string>> kSiteDates = {
    {"de",
     {"14. November 2023 22:13:20", "15. März 1650", "um 1720",
      "zwischen August 1675 und Oktober 1675"}},
    {"fr",
     {"14 novembre 2023 22:13:20", "15 mars 1650", "vers 1720", "entre août 1675 et octobre 1675"}},
    {"nl",
     {"14 november 2023 22:13:20", "15 maart 1650", "omstreeks 1720",
      "tussen augustus 1675 en oktober 1675"}},
    {"es",
     {"14 de noviembre de 2023 22:13:20", "15 de marzo de 1650", "hacia 1720",
      "entre agosto de 1675 y octubre de 1675"}},
    {"it",
     {"14 novembre 2023 22:13:20", "15 marzo 1650", "circa 1720",
      "tra agosto 1675 e ottobre 1675"}},
    {"pl",
     {"14 listopada 2023 22:13:20", "15 marca 1650", "ok. 1720",
      "między sierpień 1675 a październik 1675"}},
    {"pt",
     {"14 de novembro de 2023 22:13:20", "15 de março de 1650", "cerca de 1720",
      "entre agosto de 1675 e outubro de 1675"}},
};

// Writes the English site once, then one site for each language from the same file and options,
// and compares them page by page. The option string begins with a space because it is appended
// straight after the output folder or the language.
TEST(Languages, SitePagesKeepNoEnglishLabel) {
  ScopedTempDir dir;
  WriteFile("family.ged", kFamily);
  const std::string options = " --gender --index-dates family.ged";
  ASSERT_EQ(RunKinloom("-o en" + options).status, 0);
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    const KinloomRun run =
        RunKinloom(std::string("-o ") + language + " --lang " + language + options);
    // A run that failed leaves no pages to read, so the test stops here and shows what the program
    // said.
    ASSERT_EQ(run.status, 0) << run.err;
    // A language with a catalog must run quietly. The warning for one without is the subject of a
    // later test.
    EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    std::string dated;
    for (const SitePage& p : kSitePages) {
      SCOPED_TRACE(p.file);
      const std::string english = ReadFile(std::string("en/") + p.file);
      const std::string page = ReadFile(std::string(language) + "/" + p.file);
      EXPECT_NE(page.find(std::string("<html lang=\"") + language + "\">"), std::string::npos);
      ExpectTranslated(english, page, language, kFrameLabels);
      ExpectTranslated(english, page, language, p.labels);
      // The run's date and the dates of the people stand on different pages, so the pages are
      // joined and each expected date may turn up on any of them.
      dated += page;
    }
    for (const std::string& date : kSiteDates.at(language)) {
      EXPECT_NE(dated.find(date), std::string::npos) << date;
    }
    // The search script's messages come in the page, as JSON.
    const std::string search = ReadFile(std::string(language) + "/search.htm");
    // Only the beginning of the block is fixed: its id, its type and "plural" as the first key.
    // The check after it makes sure that the script's English message has not come along
    // untranslated.
    EXPECT_NE(search.find("<script id=\"searchWords\" type=\"application/json\">{\"plural\":\""),
              std::string::npos);
    EXPECT_EQ(search.find("No name matches"), std::string::npos);
  }
  // English pages hand the script nothing: its own words are English.
  EXPECT_EQ(ReadFile("en/search.htm").find("searchWords"), std::string::npos);
}

// The person pages the site writes are in the site's language, frame and all.
TEST(Languages, WrittenPersonPagesKeepNoEnglishLabel) {
  // Unlike the first test, this one reads a person page as the program wrote it, so the labels are
  // looked for in the frame as well as in the body. A frame label that contains one of the person
  // labels would show up here.
  ScopedTempDir dir;
  WriteFile("person.ged", kPerson);
  // Some people of the fixture have neither a birth nor a death, so the run asks for the living to
  // be shown and does not lean on the default.
  ASSERT_EQ(RunKinloom("-o en --living show person.ged").status, 0);
  const auto person_page = [](const std::string& site) {
    // The pages lie in folders below people, not directly in it, hence the recursive walk. The
    // iterator throws if the site has no such folder.
    for (const auto& e : std::filesystem::recursive_directory_iterator(site + "/people")) {
      if (e.is_regular_file()) return ReadFile(e.path());
    }
    return std::string();
  };
  const std::string english = person_page("en");
  // An empty string means that no page was found. Stopping here gives one clear failure in place
  // of one for each label.
  ASSERT_FALSE(english.empty());
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    ASSERT_EQ(RunKinloom(std::string("-o ") + language + " --lang " + language +
                         " --living show person.ged")
                  .status,
              0);
    const std::string page = person_page(language);
    ExpectTranslated(english, page, language, kPersonLabels);
    ExpectTranslated(english, page, language, {"Skip to the content", "Made with "});
  }
}

// A real file's pages: each label the fixture's pages check, wherever the
// English page of the file shows it.
TEST(Languages, ARealFilesPagesKeepNoEnglishLabel) {
  const std::filesystem::path file = std::filesystem::path(KINLOOM_SHARED_GEDCOM) / "bourbon.ged";
  // The shared files need not be present, so their absence skips the test and does not fail it.
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no shared file " << file;
  ScopedTempDir dir;
  // The single quotes are for the shell that RunKinloom goes through: they keep a path with spaces
  // in one piece.
  const std::string options = " --gender --index-dates '" + file.string() + "'";
  ASSERT_EQ(RunKinloom("-o en" + options).status, 0);
  // Labels the English page does not show are passed over below, so the loop alone could succeed
  // without having compared anything. This count guards against that.
  std::size_t checked = 0;
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    ASSERT_EQ(RunKinloom(std::string("-o ") + language + " --lang " + language + options).status,
              0);
    for (const SitePage& p : kSitePages) {
      SCOPED_TRACE(p.file);
      // The file's first letter page in place of the fixture's.
      const std::string name = p.file == "idxv.htm" ? "idxa.htm" : p.file;
      // The set of pages depends on the surnames in the file. One with no entry for the page of
      // other surnames, for example, need not have idx0.htm.
      if (!std::filesystem::exists("en/" + name)) continue;
      const std::string english = ReadFile("en/" + name);
      // Only labels found on this English page are kept. "Surnames beginning with V" drops out on
      // idxa.htm, and the English check inside ExpectTranslated is then met by construction,
      // leaving the check of the translated page to do the work.
      std::vector<std::string> shown;
      for (const std::vector<std::string>* list : {&kFrameLabels, &p.labels}) {
        for (const std::string& n : *list) {
          if (english.find(n) != std::string::npos) shown.push_back(n);
        }
      }
      checked += shown.size();
      ExpectTranslated(english, ReadFile(std::string(language) + "/" + name), language, shown);
    }
  }
  // More than 280 labels over seven languages, that is more than 40 for each on average. Labels
  // that a language shares with English are included, as they are counted before ExpectTranslated
  // skips them.
  EXPECT_GT(checked, 7u * 40);
}

// What only a long list or a file of other shapes shows: the jump rows, the
// headings of the other letter's page as it holds either kind of entry or
// both, and the counts of a file dated in one year.
TEST(Languages, JumpRowsAndOtherHeadingsKeepNoEnglishLabel) {
  ScopedTempDir dir;
  std::string lines = "0 HEAD\n1 CHAR UTF-8\n";
  // 201 is one more than the 200 people a page may list before it gets jump links. The remainder
  // of k spreads both groups over two letters: Sanders and Smith differ in the second letter of
  // the surname, Anna and Bruno in the first letter of the given name, so each jump row has more
  // than one target.
  for (int k = 0; k < 201; ++k) {
    lines += "0 @I" + std::to_string(k) + "@ INDI\n1 NAME Al /" + (k % 2 ? "Sanders" : "Smith") +
             "/\n0 @N" + std::to_string(k) + "@ INDI\n1 NAME " + (k % 2 ? "Anna" : "Bruno") + "\n";
  }
  // The surname 1848 begins with no letter and so joins the people without a surname on idx0.htm,
  // which brings up the heading that names both. Its birth is the only date in the file, hence "in
  // the year 1700." in place of a span. In odd.ged the same surname stands alone, for the heading
  // that names other surnames only.
  WriteFile("long.ged", lines + "0 @I999@ INDI\n1 NAME Al /1848/\n1 BIRT\n2 DATE 1700\n0 TRLR\n");
  WriteFile("odd.ged", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Al /1848/\n0 TRLR\n");
  struct Site {
    std::string file;
    std::vector<SitePage> pages;
  };
  // The dash in "<title>Other surnames –" ends the heading, so the needle cannot match the longer
  // title that goes on with "and people without a surname".
  const Site kSites[] = {
      {"long.ged",
       {{"idxs.htm", {"aria-label=\"Surnames by their second letter\""}},
        {"idx0.htm",
         {"<title>Other surnames and people without a surname",
          "<h1>Other surnames and people without a surname</h1>",
          "aria-label=\"People without a surname by the first letter of their given names\""}},
        {"index.htm", {", in the year 1700."}}}},
      {"odd.ged", {{"idx0.htm", {"<title>Other surnames –", "<h1>Other surnames</h1>"}}}},
  };
  for (const Site& site : kSites) {
    SCOPED_TRACE(site.file);
    // Both files are written into the same folders, en and one for each language. The pages of one
    // file must therefore be compared before the loop moves on to the next.
    ASSERT_EQ(RunKinloom("-o en " + site.file).status, 0);
    for (const char* language : kLanguages) {
      SCOPED_TRACE(language);
      const std::string lang = language;
      ASSERT_EQ(RunKinloom("-o " + lang + " --lang " + lang + " " + site.file).status, 0);
      for (const SitePage& p : site.pages) {
        SCOPED_TRACE(p.file);
        ExpectTranslated(ReadFile("en/" + p.file), ReadFile(lang + "/" + p.file), language,
                         p.labels);
      }
    }
  }
}

// With no catalog for sv the run still succeeds. The root element keeps the language asked for,
// while the body is marked as English, so that a browser or a screen reader treats the words as
// what they are.
TEST(Languages, ATagWithoutCatalogFallsBackToEnglishWithOneWarning) {
  ScopedTempDir dir;
  WriteFile("family.ged", kFamily);
  const KinloomRun run = RunKinloom("-o sv --lang sv family.ged");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string warning =
      "kinloom: warning: --lang sv: no translation for this language; "
      "the pages' words are English, marked lang=\"en\"\n";
  EXPECT_NE(run.err.find(warning), std::string::npos) << run.err;
  // The search starts after the end of the expected message, since that message contains the word
  // "warning" itself. Anything found beyond it would be a second warning.
  EXPECT_EQ(run.err.find("warning", run.err.find(warning) + warning.size()), std::string::npos)
      << run.err;
  for (const char* file : {"index.htm", "idxv.htm", "dat0.htm", "surname.htm", "search.htm"}) {
    SCOPED_TRACE(file);
    const std::string page = ReadFile(std::string("sv/") + file);
    EXPECT_NE(page.find("<html lang=\"sv\">"), std::string::npos);
    EXPECT_NE(page.find("<body lang=\"en\">\n<a class=\"kl-skip\" href=\"#Main\">Skip to the "
                        "content</a>"),
              std::string::npos);
  }
  // A region of a language with a catalog, and English in any region, need
  // no warning.
  for (const char* tag : {"de-CH", "en-GB"}) {
    // de-CH takes the German catalog and en-GB needs none, so neither may warn. The missing lang
    // on the body shows that the words are in the language the root element names.
    const KinloomRun quiet =
        RunKinloom(std::string("-o ") + tag + " --lang " + tag + " family.ged");
    ASSERT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err.find("warning"), std::string::npos) << tag << ": " << quiet.err;
    EXPECT_EQ(ReadFile(std::string(tag) + "/index.htm").find("<body lang"), std::string::npos);
  }
}

}  // namespace
}  // namespace kinloom
