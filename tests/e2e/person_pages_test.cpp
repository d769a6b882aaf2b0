// The person and source pages of a modern site, run as a user runs the
// program: every name, fact, note and citation of a small fixture on its
// person's page, every source with the people and families citing it, the
// private form under --private, none of them in the classic theme, and
// addresses that stay when the file grows at the top.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process/person_addresses.h"
#include "test_util.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;
using testing::Lines;
using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

// Returns what std::system reports, so callers compare it with 0 only. Input comes from /dev/null,
// so a prompt meets end of file instead of waiting. The arguments enter the shell line as they
// are, and a path that may hold blanks must bring its own quotes. Each run overwrites out.txt and
// err.txt.
int RunKinloom(const std::string& args) {
  const std::string command =
      std::string("'") + KINLOOM_BINARY + "' -q " + args + " > out.txt 2> err.txt < /dev/null";
  return std::system(command.c_str());
}

// Asks the program's own function for the address, so the tests follow the address scheme instead
// of repeating it. Pass the uid for a person whose record has one, or the result names another
// page.
std::string PageOf(std::string_view xref, std::string_view uid = {}) {
  return PersonPagePath({uid, xref, 0});
}

// Every file of the site by its path from the root.
std::set<std::string> SiteFiles(const fs::path& dir) {
  // The paths use forward slashes, which the prefix tests for people/ and search-p rely on. A
  // missing folder makes the iterator throw.
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) files.insert(e.path().lexically_relative(dir).generic_string());
  }
  return files;
}

// Only I1 has a _UID, so both ways of naming a page occur. Angle brackets in the nickname and the
// shared note test escaping, and the empty middle part of the birth place tests that it is
// dropped. S1 is cited by I1's birth, by the marriage and by I4's record itself. I4, born in 1990
// with no death, holds the texts that the private test searches for, so those texts must not
// appear in any other record.
const std::string kFamily = Lines({
    "0 HEAD",
    "1 GEDC",
    "2 VERS 5.5.1",
    "1 CHAR UTF-8",
    "0 @I1@ INDI",
    "1 NAME Louis /de Bourbon/",
    "2 GIVN Louis",
    "2 NICK Le Roi <Soleil>",
    "1 NAME Louis-Dieudonné /de France/",
    "2 TYPE birth",
    "1 _UID 7D1E2A30-0000-4000-8000-00000000A001",
    "1 SEX M",
    "1 BIRT",
    "2 DATE 5 SEP 1638",
    "2 PLAC Saint-Germain-en-Laye, , Yvelines",
    "2 SOUR @S1@",
    "3 PAGE f. 12",
    "3 QUAY 3",
    "1 BURI",
    "2 DATE 9 SEP 1715",
    "2 PLAC Basilique de Saint-Denis",
    "2 NOTE Buried among his ancestors",
    "1 RESI Versailles",
    "2 DATE ABT 1682",
    "1 DEAT",
    "2 DATE 1 SEP 1715",
    "1 NOTE @N1@",
    "1 FAMS @F1@",
    "0 @I2@ INDI",
    "1 NAME Marie-Thérèse /d'Autriche/",
    "1 SEX F",
    "1 BIRT",
    "2 DATE 10 SEP 1638",
    "1 FAMS @F1@",
    "0 @I3@ INDI",
    "1 NAME Louis /de France/",
    "1 BIRT",
    "2 DATE 1 NOV 1661",
    "1 FAMC @F1@",
    "0 @I4@ INDI",
    "1 NAME Anne /Alive/",
    "1 BIRT",
    "2 DATE 1 JAN 1990",
    "2 PLAC Secretville",
    "1 NOTE private words",
    "1 SOUR @S1@",
    "0 @F1@ FAM",
    "1 HUSB @I1@",
    "1 WIFE @I2@",
    "1 CHIL @I3@",
    "1 MARR",
    "2 DATE 9 JUN 1660",
    "2 PLAC Saint-Jean-de-Luz",
    "2 SOUR @S1@",
    "0 @N1@ NOTE The reign lasted <b>72</b> years, see",
    "1 CONT https://example.org/reign",
    "0 @S1@ SOUR",
    "1 TITL Registres paroissiaux",
    "1 AUTH Le curé",
    "1 REPO @R1@",
    "0 @R1@ REPO",
    "1 NAME Archives départementales",
    "0 TRLR",
});

TEST(PersonPages, ShowEverythingOfThePersonAndLinkTheirSources) {
  ScopedTempDir tmp;
  WriteFile("family.ged", kFamily);
  // With --living show Anne is treated like the others, so the source page and the sitemap are
  // expected to include her.
  ASSERT_EQ(RunKinloom("--living show --base-url https://example.org/ -o site family.ged"), 0)
      << ReadFile("err.txt");
  // The UID names the page, the identifier where there is none.
  const std::string louis = PageOf("I1", "7D1E2A30-0000-4000-8000-00000000A001");
  ASSERT_TRUE(fs::exists("site/" + louis)) << louis;
  const std::string page = ReadFile("site/" + louis);
  EXPECT_NE(page.find("<title>Louis de Bourbon (1638–1715) – family</title>"), std::string::npos)
      << page.substr(0, 600);
  EXPECT_NE(page.find("<link rel=\"canonical\" href=\"https://example.org/" + louis + "\">"),
            std::string::npos);
  EXPECT_NE(page.find("<link rel=\"stylesheet\" href=\"../../kinloom.css\">"), std::string::npos);
  // These are the texts as displayed, not as recorded: ABT 1682 becomes "about 1682", 5 SEP 1638
  // gets its full month, and markup characters appear as entities.
  for (const char* shown :
       {"Louis-Dieudonné de France", "Le Roi &lt;Soleil&gt;", "5 September 1638",
        "Saint-Germain-en-Laye, Yvelines", "Basilique de Saint-Denis", "Buried among his ancestors",
        "Versailles", "about 1682", "Saint-Jean-de-Luz", "9 June 1660", "&lt;b&gt;72&lt;/b&gt;",
        "href=\"https://example.org/reign\"", "f. 12", "Registres paroissiaux",
        "Marie-Thérèse d'Autriche"}) {
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  }
  // Completes the entity check above: the escaped form could be present while the raw tag also
  // slipped through in another place.
  EXPECT_EQ(page.find("<b>72"), std::string::npos);
  // Other people are linked from the page's folder.
  EXPECT_NE(page.find("href=\"../../" + PageOf("I2") + "\""), std::string::npos);
  EXPECT_NE(page.find("href=\"../../" + PageOf("I3") + "\""), std::string::npos);

  // The source page lists who cites it: a person, and a family by its spouses.
  const std::string source_file = SourcePagePath({"", "S1", 0});
  // The two kinds of citation take different routes: Louis cites the source through his birth, and
  // the couple through the marriage of their family record.
  const std::string source = ReadFile("site/" + source_file);
  EXPECT_NE(source.find("Registres paroissiaux"), std::string::npos);
  EXPECT_NE(source.find("Archives départementales"), std::string::npos);
  EXPECT_NE(source.find("href=\"../../" + louis + "\""), std::string::npos);
  EXPECT_NE(source.find("Louis de Bourbon and Marie-Thérèse d'Autriche"), std::string::npos);
  EXPECT_NE(source.find("Anne Alive"), std::string::npos);

  // The index line: the name to the page, the years, the family group.
  const std::string index = ReadFile("site/idxd.htm");
  // The index stands at the site's root, so its link is the bare address without the ../../ that
  // person pages need. The name is turned round at the surname, "de Bourbon, Louis".
  EXPECT_NE(index.find("<li><a href=\"" + louis +
                       "\">de Bourbon, Louis</a> (1638–1715) "
                       "<a class=\"kl-group\" href=\"dat0.htm#"),
            std::string::npos)
      << index;
  const std::string sitemap = ReadFile("site/sitemap.xml");
  for (const std::string& f : {louis, PageOf("I2"), PageOf("I3"), PageOf("I4"), source_file})
    EXPECT_NE(sitemap.find("https://example.org/" + f + "</loc>"), std::string::npos) << f;
  // The search results lead to the person pages.
  std::string parts;
  // The search data may be spread over several files, so they are joined before looking for the
  // entry.
  for (const std::string& f : SiteFiles("site")) {
    if (f.rfind("search-p", 0) == 0) parts += ReadFile("site/" + f);
  }
  EXPECT_NE(parts.find(PageOf("I3").substr(7, PageOf("I3").size() - 11) + ","), std::string::npos)
      << parts;
}

// Anne's page must still exist at her usual address, with her name but no years in the title.
// Louis de France has a birth in 1661 and no recorded death, and must still be shown in full.
TEST(PersonPages, TheLivingGetThePrivateFormUnderPrivate) {
  ScopedTempDir tmp;
  WriteFile("family.ged", kFamily);
  ASSERT_EQ(RunKinloom("--private --base-url https://example.org/ -o site family.ged"), 0)
      << ReadFile("err.txt");
  const std::string anne = ReadFile("site/" + PageOf("I4"));
  ASSERT_FALSE(anne.empty());
  EXPECT_NE(anne.find("<title>Anne Alive – family</title>"), std::string::npos);
  // Joins the whole site, so a private detail left in the index, the search data or a source page
  // is caught as well as one on her own page.
  std::string everything;
  for (const std::string& f : SiteFiles("site")) everything += ReadFile("site/" + f);
  for (const char* secret : {"1990", "Secretville", "private words"})
    EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
  // Her page is written but not announced. The same address is required in the sitemap under
  // --living show.
  EXPECT_EQ(ReadFile("site/sitemap.xml").find(PageOf("I4")), std::string::npos);
  // The dead keep everything.
  EXPECT_NE(ReadFile("site/" + PageOf("I3")).find("1 November 1661"), std::string::npos);
}

TEST(PersonPages, TheClassicThemeWritesNone) {
  ScopedTempDir tmp;
  WriteFile("family.ged", kFamily);
  ASSERT_EQ(RunKinloom("--theme classic -o site family.ged"), 0) << ReadFile("err.txt");
  EXPECT_FALSE(fs::exists("site/people"));
  EXPECT_FALSE(fs::exists("site/sources"));
}

// The <h1> of every person page, by its address.
std::map<std::string, std::string> PersonPages(const fs::path& site) {
  std::map<std::string, std::string> pages;
  for (const std::string& f : SiteFiles(site)) {
    if (f.rfind("people/", 0) != 0) continue;
    const std::string page = ReadFile(site / f);
    const std::size_t at = page.find("<h1>");
    // The cut keeps the opening tag, so <h1>Ann</h1> gives <h1>Ann; this does no harm, as both
    // sites are cut alike. On a page without a heading, at is npos and substr throws, which fails
    // the test.
    pages[f] = page.substr(at, page.find("</h1>", at) - at);
  }
  return pages;
}

// If addresses were numbered by position in the file, records added at the top would shift them.
// Comparing headings as well as addresses catches the case where an old address survives but now
// shows another person.
TEST(PersonPages, AddressesStayWhenACoupleIsAddedAtTheTop) {
  const fs::path file = fs::path(KINLOOM_SHARED_GEDCOM) / "bourbon.ged";
  if (!fs::exists(file)) GTEST_SKIP() << "shared GEDCOM file not found: " << file;
  ScopedTempDir tmp;
  std::string text = ReadFile(file);
  ASSERT_EQ(RunKinloom("-o before '" + file.string() + "'"), 0) << ReadFile("err.txt");
  // The first level 0 line with an identifier is the first record after the header. The match
  // begins at the line break before it, so inserting one character later puts the new records on
  // lines of their own.
  const std::size_t first_record = text.find("\n0 @");
  ASSERT_NE(first_record, std::string::npos);
  text.insert(first_record + 1, Lines({"0 @NEW1@ INDI", "1 NAME Adam /Added/", "1 FAMS @NEWF@",
                                       "0 @NEW2@ INDI", "1 NAME Eve /Added/", "1 FAMS @NEWF@",
                                       "0 @NEWF@ FAM", "1 HUSB @NEW1@", "1 WIFE @NEW2@"}));
  WriteFile("grown.ged", text);
  ASSERT_EQ(RunKinloom("-o after grown.ged"), 0) << ReadFile("err.txt");
  const auto before = PersonPages("before");
  const auto after = PersonPages("after");
  // Guards against an empty or tiny result, for which the loop below would prove little.
  ASSERT_GT(before.size(), 100u);
  EXPECT_EQ(after.size(), before.size() + 2);
  for (const auto& [address, heading] : before) {
    const auto it = after.find(address);
    // Must be an assertion that stops the test, since the next line dereferences the iterator.
    ASSERT_NE(it, after.end()) << address << " moved";
    EXPECT_EQ(it->second, heading) << address;
  }
}

}  // namespace
}  // namespace kinloom
