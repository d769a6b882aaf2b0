// The modern theme through whole batch runs in process: the frame every page
// shares, what the options add or take away, privacy in what search engines
// show, the chosen colours, and the promise that a modern site keeps every
// file, identifier and link target of the classic site of the same file.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

// Before kinloom.h: its kVersion would otherwise be shadowed by the option
// parser's command kind of that name.
#include "assets.h"
#include "core/kinloom.h"
#include "diag/warnings.h"
#include "kinloom/batch.h"
#include "process/person_addresses.h"
#include "test_util.h"
#include "text/escape.h"
#include "theme/modern_site.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

// The status is -1 until RunBatch has returned one. The text holds what the run reported as
// warnings and errors.
struct SiteRun {
  int status = -1;
  std::string err;
};

// Runs one batch in this process with a fixed date and build, so that pages do not change from day
// to day. The options are taken by value: the title filled in here does not reach the caller's
// copy. Tests that set no title rely on "The Test Family" in the page titles. Paths are relative
// to the current directory, so a ScopedTempDir must be alive; standard output is collected but not
// returned.
SiteRun RunSite(BatchOptions o) {
  std::ostringstream out;
  std::ostringstream err;
  BatchEnv env;
  env.out = &out;
  env.err = &err;
  env.datestring = testing::kTestDate;
  env.build = testing::kTestBuild;
  if (o.title.empty()) o.title = "The Test Family";
  SiteRun r;
  r.status = RunBatch(o, env);
  r.err = err.str();
  return r;
}

// Reads only the files directly in the folder; pages of people and sources lie deeper and are left
// to AllPages. The keys are bare file names, which the tests put straight after a base URL.
std::map<std::string, std::string> Pages(const fs::path& dir, std::string_view suffix = ".htm") {
  std::map<std::string, std::string> pages;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    // The length is compared first because the subtraction below is unsigned and would wrap for a
    // name shorter than the suffix.
    if (name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      pages[name] = ReadFile(e.path());
  }
  return pages;
}

// Every page of the site, those of people and sources included, by their
// path from the site's root.
std::map<std::string, std::string> AllPages(const fs::path& dir) {
  std::map<std::string, std::string> pages;
  // The key is the path below the site with forward slashes on any platform, such as
  // people/000/i1.htm, so it can be compared with link targets and sitemap entries.
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file() && e.path().extension() == ".htm")
      pages[e.path().lexically_relative(dir).generic_string()] = ReadFile(e.path());
  }
  return pages;
}

// The page's text without its tags.
std::string WithoutTags(std::string_view html) {
  std::string text;
  bool in_tag = false;
  for (const char c : html) {
    // The order of the three steps matters. The opening bracket sets the flag before the copy and
    // the closing one clears it after, so neither is kept: "<b>Ann</b>" gives "Ann". Entities such
    // as &amp; stay encoded.
    if (c == '<') in_tag = true;
    if (!in_tag) text += c;
    if (c == '>') in_tag = false;
  }
  return text;
}

// The person page of the fixture's record with identifier xref.
std::string PageOf(std::string_view xref) {
  // The path is relative to the site's root, the form in which the index and data pages link it.
  return PersonPagePath({"", xref, 0});
}

// Lists files and folders alike, so people and sources appear by name. Names with a leading dot
// are left out, among them the marker .kinloom-site.
std::set<std::string> FileNames(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name[0] != '.') names.insert(name);
  }
  return names;
}

// Values of attr="..." in the page, decoded to plain text.
std::set<std::string> Attributes(const std::string& page, const std::string& attr) {
  std::set<std::string> values;
  const std::string open = attr + "=\"";
  for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
    // The attribute must follow a space or a line break. Otherwise asking for name would also
    // match the tail of a longer attribute such as data-name.
    if (at == 0 || (page[at - 1] != ' ' && page[at - 1] != '\n')) continue;
    const std::size_t from = at + open.size();
    const std::size_t to = page.find('"', from);
    if (to == std::string::npos) break;
    // Values are decoded so that the two themes compare by meaning and not by how each escapes. As
    // the result is a set, a link repeated on a page counts once.
    values.insert(PlainFromHtml(std::string_view(page).substr(from, to - from)));
  }
  return values;
}

// The search moves on by one character after each match, so overlapping matches would count too.
// The strings counted here are tags and words that cannot overlap themselves.
long Count(std::string_view text, std::string_view what) {
  long n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// Takes the first occurrence of the opening text and the first closing text after it. Without an
// opening the result is empty, which the tests use as a sign of absence; without a closing it runs
// to the end of the page.
std::string Between(const std::string& page, const std::string& open, const std::string& close) {
  const std::size_t a = page.find(open);
  if (a == std::string::npos) return {};
  const std::size_t b = page.find(close, a + open.size());
  return page.substr(a + open.size(),
                     b == std::string::npos ? std::string::npos : b - a - open.size());
}

// A family over three generations: parents born long ago, a son who is
// taken for living under --private, his wife, and a person without a name.
const std::string kFamily = testing::Lines({
    "0 HEAD",
    "1 CHAR UTF-8",
    "0 @I1@ INDI",
    "1 NAME John /Smith/",
    "1 SEX M",
    "1 BIRT",
    "2 DATE 1 JAN 1850",
    "2 PLAC Boston",
    "1 DEAT",
    "2 DATE 3 MAR 1910",
    "1 FAMS @F1@",
    "0 @I2@ INDI",
    "1 NAME Mary /Jones/",
    "1 SEX F",
    "1 BIRT",
    "2 DATE 1855",
    "1 DEAT",
    "1 FAMS @F1@",
    "0 @I3@ INDI",
    "1 NAME Ann /Smith/",
    "1 BIRT",
    "2 DATE 1880",
    "1 DEAT",
    "1 FAMC @F1@",
    "0 @I4@ INDI",
    "1 NAME Zoë /Żak/",
    "1 SEX M",
    "1 BIRT",
    "2 DATE 14 FEB 1990",
    "2 PLAC Gdańsk",
    "1 FAMC @F1@",
    "1 FAMS @F2@",
    "0 @I5@ INDI",
    "1 NAME Eve /O'Neill/",
    "1 BIRT",
    "2 DATE 2 MAY 1991",
    "2 PLAC Cork",
    "1 FAMS @F2@",
    "0 @I6@ INDI",
    "1 SEX F",
    "0 @I7@ INDI",
    "1 NAME <img src=x onerror=alert(1)> /\"Quote&Co\"/",
    "0 @F1@ FAM",
    "1 HUSB @I1@",
    "1 WIFE @I2@",
    "1 MARR",
    "2 DATE 12 JUN 1878",
    "2 PLAC Salem",
    "1 CHIL @I3@",
    "1 CHIL @I4@",
    "0 @F2@ FAM",
    "1 HUSB @I4@",
    "1 WIFE @I5@",
    "1 MARR",
    "2 DATE 5 JUL 2015",
    "2 PLAC Dublin",
    "0 TRLR",
});

// The temporary directory is a member, so it exists before SetUp writes family.ged and lasts until
// the test body is done. Each test thus starts with the fixture file and no site.
class ModernSiteTest : public ::testing::Test {
 protected:
  // Only the input and the output folder are set, so a test that changes nothing else checks the
  // defaults.
  BatchOptions Options(const std::string& out = "site") {
    BatchOptions o;
    o.file = "family.ged";
    o.output = out;
    return o;
  }
  void SetUp() override { WriteFile("family.ged", kFamily); }
  ScopedTempDir dir_;
};

// The tag de-CH must come through to the page unshortened, although its catalog is the one for de.
TEST_F(ModernSiteTest, EveryPageHasTheFrame) {
  BatchOptions o = Options();
  o.lang = "de-CH";
  const SiteRun r = RunSite(o);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto pages = Pages("site");
  ASSERT_GE(pages.size(), 5u);
  for (const auto& [name, page] : pages) {
    SCOPED_TRACE(name);
    // rfind with position 0 looks only at the very start, so the result is 0 when the page begins
    // with this text. The same idiom tests prefixes elsewhere below.
    EXPECT_EQ(
        page.rfind("<!DOCTYPE html>\n<html lang=\"de-CH\">\n<head>\n<meta charset=\"utf-8\">\n", 0),
        0u);
    EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"),
              std::string::npos);
    EXPECT_EQ(page.find('\r'), std::string::npos);
    EXPECT_EQ(Count(page, "<h1>"), 1);
    EXPECT_EQ(Count(page, "<link rel=\"stylesheet\" href=\"kinloom.css\">"), 1);
    EXPECT_FALSE(Between(page, "<title>", "</title>").empty());
    EXPECT_FALSE(Between(page, "<meta name=\"description\" content=\"", "\">").empty());
    // One nav is right for this small family. A long index page has a second one, the row of jump
    // links.
    for (const char* landmark : {"<header>", "<nav ", "<main id=\"Main\">", "<footer>"})
      EXPECT_EQ(Count(page, landmark), 1) << landmark;
    EXPECT_NE(page.find("<a class=\"kl-skip\" href=\"#Main\">"), std::string::npos);
    // The search field: a GET form to search.htm, its input named q and labelled.
    EXPECT_NE(page.find("action=\"search.htm\" method=\"get\""), std::string::npos);
    EXPECT_NE(page.find("<label class=\"kl-hidden\" for=\"Q\">"), std::string::npos);
    EXPECT_NE(page.find("<input id=\"Q\" name=\"q\" type=\"search\""), std::string::npos);
    // Style comes from the stylesheet alone; anchors are identifiers.
    for (const char* banned :
         {" style=", "<style", "<center", "<font", "bgcolor", "<a name=", "<br>\n<br>"})
      EXPECT_EQ(page.find(banned), std::string::npos) << banned;
    // Neither noindex nor a base URL was asked for, and each of these two tags depends on one of
    // them.
    EXPECT_EQ(page.find("<meta name=\"robots\""), std::string::npos);
    EXPECT_EQ(page.find("rel=\"canonical\""), std::string::npos);
  }
  // Without chosen colours or a background the stylesheet is the two assets joined in this order,
  // with nothing after them.
  EXPECT_EQ(ReadFile("site/kinloom.css"),
            std::string(Asset("kinloom.css")) + std::string(Asset("person.css")));
  EXPECT_FALSE(fs::exists("site/sitemap.xml"));
  EXPECT_FALSE(fs::exists("site/robots.txt"));
}

TEST_F(ModernSiteTest, TitlesAndDescriptionsSayWhatEachPageHolds) {
  BatchOptions o = Options();
  // The four entries then fall on two data pages, which is the least that can show whether their
  // titles differ.
  o.per_page = 2;
  ASSERT_EQ(RunSite(o).status, 0);
  const auto pages = Pages("site");
  // at() throws when the page was not written, so a missing page does not pass for an empty title.
  const auto title = [&](const char* f) { return Between(pages.at(f), "<title>", "</title>"); };
  const auto description = [&](const char* f) {
    return Between(pages.at(f), "<meta name=\"description\" content=\"", "\">");
  };
  EXPECT_EQ(title("index.htm"), "The Test Family");
  // The bytes E2 80 93 are the UTF-8 form of the en dash that separates the page's own title from
  // the site's.
  EXPECT_EQ(title("surname.htm"), "Surname list \xE2\x80\x93 The Test Family");
  EXPECT_EQ(title("idxs.htm"), "Surnames beginning with S \xE2\x80\x93 The Test Family");
  // The page holds both kinds of entry: a surname that begins with a quotation mark, and I6, who
  // has no name at all.
  EXPECT_EQ(title("idx0.htm"),
            "Other surnames and people without a surname \xE2\x80\x93 The Test Family");
  // Żak is filed under plain Z, so the accented letter gets no page of its own.
  EXPECT_NE(description("idxz.htm").find("begin with Z"), std::string::npos);
  EXPECT_NE(description("index.htm").find("7 individuals and 2 families"), std::string::npos);
  // Each data page names its first and last entry, so that no two read alike.
  std::set<std::string> titles;
  for (const auto& [name, page] : pages) {
    if (name.rfind("dat", 0) != 0) continue;
    const std::string t = Between(page, "<title>", "</title>");
    EXPECT_TRUE(titles.insert(t).second) << t;
    const std::string first = WithoutTags(Between(page, "<h2>", "</h2>"));
    // Both sides still carry their entities, so the heading with its tags removed must be the
    // exact beginning of the title.
    EXPECT_EQ(t.rfind(first, 0), 0u) << t;
    EXPECT_NE(Between(page, "<meta name=\"description\" content=\"", "\">").find(first),
              std::string::npos);
  }
  EXPECT_EQ(titles.size(), 2u);  // 4 entries, 2 a page
}

TEST_F(ModernSiteTest, LetterBarCountsPeopleOnTheMainPageOnly) {
  ASSERT_EQ(RunSite(Options()).status, 0);
  const auto pages = Pages("site");
  const std::string main_bar = Between(pages.at("index.htm"), "<nav ", "</nav>");
  // S counts John and Ann Smith, J counts Mary Jones, and Other counts the quoted surname and the
  // person without a name. One person is written in the singular.
  EXPECT_NE(main_bar.find("<a href=\"idxs.htm\" title=\"2 people\">S</a>"), std::string::npos);
  EXPECT_NE(main_bar.find("<a href=\"idxj.htm\" title=\"1 person\">J</a>"), std::string::npos);
  EXPECT_NE(main_bar.find("<a href=\"idx0.htm\" title=\"2 people\">Other</a>"), std::string::npos);
  EXPECT_EQ(main_bar.find("idxa.htm"), std::string::npos);  // no A in use
  for (const auto& [name, page] : pages) {
    if (name == "index.htm") continue;
    const std::string bar = Between(page, "<nav ", "</nav>");
    EXPECT_NE(bar.find("<a href=\"idxs.htm\">S</a>"), std::string::npos) << name;
    // The other pages carry the same bar without counts, so the entry for S is the bare link.
    EXPECT_EQ(bar.find("title="), std::string::npos) << name;
  }
}

TEST_F(ModernSiteTest, OptionsAddOrLeaveOutTheirParts) {
  BatchOptions o = Options();
  // The space in the base URL is deliberate: the address is expected in the canonical link, the
  // sitemap and robots.txt just as it was given.
  o.base_url = "https://example.org/our family/";
  o.no_search = true;
  o.living = "show";  // every person page is in the sitemap
  ASSERT_EQ(RunSite(o).status, 0);
  const auto pages = Pages("site");
  for (const auto& [name, page] : pages) {
    // With no_search the field disappears from every page, and the search page is neither written
    // nor listed in the sitemap.
    EXPECT_EQ(page.find("kl-search"), std::string::npos) << name;
    EXPECT_NE(
        page.find("<link rel=\"canonical\" href=\"https://example.org/our family/" + name + "\">"),
        std::string::npos)
        << name;
  }
  const std::string sitemap = ReadFile("site/sitemap.xml");
  EXPECT_EQ(sitemap.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n",
                          0),
            0u);
  // Every page, each person's and each source's too.
  const auto all = AllPages("site");
  EXPECT_GT(all.size(), pages.size());
  // The number of entries and the presence of each page are checked together, so the sitemap can
  // neither lack a page nor list one too many.
  EXPECT_EQ(Count(sitemap, "<url><loc>https://example.org/our family/"),
            static_cast<long>(all.size()));
  for (const auto& [name, page] : all)
    EXPECT_NE(sitemap.find("/" + name + "</loc>"), std::string::npos) << name;
  EXPECT_EQ(sitemap.find("search.htm"), std::string::npos);  // no search page to list
  EXPECT_EQ(ReadFile("site/robots.txt"),
            "User-agent: *\nDisallow:\n\nSitemap: https://example.org/our family/sitemap.xml\n");

  BatchOptions hidden = Options("hidden");
  // noindex without a base URL puts the robots tag on each page and writes neither sitemap.xml nor
  // robots.txt. The search field of the site itself is not affected.
  hidden.noindex = true;
  ASSERT_EQ(RunSite(hidden).status, 0);
  for (const auto& [name, page] : Pages("hidden")) {
    EXPECT_NE(page.find("<meta name=\"robots\" content=\"noindex\">"), std::string::npos) << name;
    EXPECT_NE(page.find("kl-search"), std::string::npos) << name;
  }
  EXPECT_FALSE(fs::exists("hidden/sitemap.xml"));
  EXPECT_FALSE(fs::exists("hidden/robots.txt"));
}

// Option texts are kept as given and escaped by the page form that writes
// them, so markup in them stays text in both themes.
TEST_F(ModernSiteTest, OptionTextsStayTextInBothThemes) {
  // The expected texts are already escaped. They are the same for both themes, since the escaping
  // must not depend on which page form writes the text.
  struct Case {
    const char* theme;
    const char* title;  // as the pages must show it
    const char* owner;
  };
  for (const Case& c :
       {Case{"modern", "A &amp; B &lt;i&gt;", "&lt;b&gt;Ann&lt;/b&gt; &amp; Co"},
        Case{"classic", "A &amp; B &lt;i&gt;", "&lt;b&gt;Ann&lt;/b&gt; &amp; Co"}}) {
    SCOPED_TRACE(c.theme);
    BatchOptions o = Options(std::string("site-") + c.theme);
    o.theme = c.theme;
    o.title = "A & B <i>";
    o.owner = "<b>Ann</b> & Co";
    // The quotation mark would end the href attribute if it were written as it is, so it has to
    // arrive as &quot;.
    o.email = "ann\"@x.org";
    o.homepage = "https://x.org/?a=1&b=2";
    ASSERT_EQ(RunSite(o).status, 0);
    const std::string main = ReadFile(o.output + "/index.htm");
    EXPECT_NE(main.find(c.title), std::string::npos) << main;
    EXPECT_NE(main.find(c.owner), std::string::npos) << main;
    EXPECT_NE(main.find("mailto:ann&quot;@x.org"), std::string::npos) << main;
    EXPECT_NE(main.find("https://x.org/?a=1&amp;b=2"), std::string::npos) << main;
    // The title appears beyond the main page, so each page is searched for markup that came
    // through unescaped.
    for (const auto& [name, page] : Pages(o.output)) {
      EXPECT_EQ(page.find("<b>Ann"), std::string::npos) << name;
      EXPECT_EQ(page.find("B <i>"), std::string::npos) << name;
    }
  }
}

TEST_F(ModernSiteTest, PrivateRunNamesNoLivingDatesOrPlacesToSearchEngines) {
  // The run combines the options that write the most about people: dates in the index, a sitemap
  // and, with one entry a page, a title and a description for each family group.
  BatchOptions o = Options();
  o.is_private = true;
  o.index_dates = true;
  o.base_url = "https://example.org/";
  o.per_page = 1;
  ASSERT_EQ(RunSite(o).status, 0);
  // The person pages of the living too, in their private form.
  const auto pages = AllPages("site");
  // The texts of all pages are put into one string, so that each secret is looked for once. Title,
  // description and main part are taken for themselves, because a search engine shows the first
  // two and indexes the third.
  std::string shown;
  for (const auto& [name, page] : pages) {
    shown += Between(page, "<title>", "</title>");
    shown += Between(page, "<meta name=\"description\" content=\"", "\">");
    shown += Between(page, "<main id=\"Main\">", "</main>");
  }
  shown += ReadFile("site/sitemap.xml");
  // These belong to Zoë, born in 1990 in Gdańsk, to Eve, born in 1991 in Cork, and to their
  // marriage in 2015 in Dublin. "Gda" stops before the accented letter, so the place is found
  // however that letter is written.
  for (const char* secret : {"1990", "Gda", "1991", "Cork", "2015", "Dublin"})
    EXPECT_EQ(shown.find(secret), std::string::npos) << secret;
  // Where a date would stand, nothing stands.
  EXPECT_EQ(shown.find("--living-"), std::string::npos);
  EXPECT_NE(shown.find("1 JAN 1850, Boston"), std::string::npos);  // the dead keep theirs
  EXPECT_NE(shown.find("Żak, Zoë"), std::string::npos);            // names stay
}

TEST_F(ModernSiteTest, NamesFromTheFileStayText) {
  ASSERT_EQ(RunSite(Options()).status, 0);
  for (const auto& [name, page] : Pages("site")) {
    // The fixture has no pictures, so an img tag could only come from the name of I7.
    EXPECT_EQ(page.find("<img"), std::string::npos) << name;
    EXPECT_EQ(page.find("\"Quote&Co\""), std::string::npos) << name;
  }
  EXPECT_NE(ReadFile("site/idx0.htm")
                .find("&quot;Quote&amp;Co&quot;, &lt;img src=x onerror=alert(1)&gt;"),
            std::string::npos);
}

TEST_F(ModernSiteTest, DataPagesShowEntriesAsTheClassicPagesDo) {
  BatchOptions o = Options();
  // The gender rows in the expected entry depend on this option.
  o.gender = true;
  ASSERT_EQ(RunSite(o).status, 0);
  const std::string page = ReadFile("site/dat0.htm");
  // Mary heads entry 0 and shows her husband and Ann in full; Zoë is shown
  // with his wife.
  const std::string mary = Between(
      page, "<article id=\"0\">\n<h2><a href=\"" + PageOf("I2") + "\">Jones, Mary</a></h2>\n",
      "</article>");
  // The opening text passed to Between includes the whole heading with its link. An empty result
  // therefore means that entry 0 is absent or headed differently, and the page is printed to show
  // which.
  ASSERT_FALSE(mary.empty()) << page;
  EXPECT_NE(
      mary.find("<h3>Family with Smith, John</h3>\n<dl>\n"
                "<dt>Marriage</dt><dd>12 JUN 1878, Salem</dd>\n"
                "<dt>Spouse</dt><dd><b><a href=\"" +
                PageOf("I1") +
                "\">Smith, John</a></b>\n<dl>\n"
                "<dt>Birth</dt><dd>1 JAN 1850, Boston</dd>\n<dt>Death</dt><dd>3 MAR 1910</dd>\n"
                "<dt>Gender</dt><dd>Male</dd>\n</dl>\n</dd>\n"),
      std::string::npos)
      << mary;
  EXPECT_NE(mary.find("<li><b><a href=\"" + PageOf("I3") + "\">Smith, Ann</a></b>"),
            std::string::npos);
  // Zoë is a child in this entry but has a family group of his own, so here he is a link to that
  // group and not written out.
  EXPECT_NE(mary.find("<li><a href=\"dat0.htm#"), std::string::npos);
  EXPECT_NE(page.find("<b><a href=\"" + PageOf("I4") + "\">Żak, Zoë</a></b>"), std::string::npos);
  EXPECT_NE(page.find("<dt>Father</dt><dd><a href=\"dat0.htm#0\">Smith, John</a></dd>"),
            std::string::npos);
  // I6 has no NAME line and still gets a heading with words to click on.
  EXPECT_NE(page.find("\">(no name)</a></h2>"), std::string::npos);
}

TEST_F(ModernSiteTest, ChosenColoursBecomeThePaletteAndLowContrastIsWarned) {
  BatchOptions o = Options();
  // The four places are background, text, link and visited link, as the expected lines of the
  // stylesheet show.
  o.colors_given = true;
  o.colors[0] = "FFFFFF";
  o.colors[1] = "777777";  // 4.48:1
  o.colors[2] = "0000EE";
  o.colors[3] = "551A8B";
  o.background = "bg \"1\".jpg";
  WriteFile(o.background, "image");
  const SiteRun r = RunSite(o);
  ASSERT_EQ(r.status, 0);
  // Only the grey text is too faint; the blue links pass, so there is one warning. The ratio is
  // about 4.478, and the message cuts it to 4.47 without rounding.
  EXPECT_EQ(Count(r.err, "contrast"), 1) << r.err;
  EXPECT_NE(r.err.find("text #777777 on background #FFFFFF has a contrast of 4.47:1"),
            std::string::npos)
      << r.err;
  const std::string css = ReadFile("site/kinloom.css");
  EXPECT_EQ(css.rfind(Asset("kinloom.css"), 0), 0u);
  // Only the first asset is cut off, so the person styles still stand in front of the chosen
  // palette in this string.
  const std::string own = css.substr(Asset("kinloom.css").size());
  for (const char* line :
       {"  color-scheme: light;\n", "  --kl-bg: #FFFFFF;\n", "  --kl-text: #777777;\n",
        "  --kl-link: #0000EE;\n", "  --kl-vlink: #551A8B;\n",
        "  --kl-image: url(\"kinloom-background.jpg\");\n"})
    EXPECT_NE(own.find(line), std::string::npos) << line;
  // The image goes by its fixed name in the site, and the name it had outside must not reach a
  // page.
  for (const auto& [name, page] : Pages("site"))
    EXPECT_EQ(page.find("bg "), std::string::npos) << name;
}

TEST_F(ModernSiteTest, MainPageShowsTheFilesNoteAndSubmitterNameAndFigures) {
  // The header of kFamily is dropped at its first person and replaced by one with a note and a
  // submitter. U2 is chosen because the header points to it, although U1 comes first in the file.
  WriteFile("described.ged", testing::Lines({
                                 "0 HEAD",
                                 "1 CHAR UTF-8",
                                 "1 SUBM @U2@",
                                 "1 NOTE The descendants of <John> & Mary,",
                                 "2 CONC  from Boston",
                                 "2 CONT",
                                 "2 CONT Second paragraph",
                                 "2 CONT line two",
                                 "0 @U1@ SUBM",
                                 "1 NAME Not /Chosen/",
                                 "0 @U2@ SUBM",
                                 "1 NAME Ann /Archivist/",
                                 "1 ADDR 7 Secret Lane",
                                 "2 CONT Hidden Town",
                                 "1 PHON +1 555 0100",
                                 "1 EMAIL ann@private.example",
                                 "1 WWW https://private.example/",
                                 "0 @S1@ SOUR",
                                 "1 TITL Parish book",
                                 "0 @S2@ SOUR",
                                 "0 @N1@ NOTE A note record",
                             }) + kFamily.substr(kFamily.find("0 @I1@")));
  BatchOptions o = Options();
  o.living = "show";  // the figures count what everyone shows
  o.file = "described.ged";
  ASSERT_EQ(RunSite(o).status, 0);
  const std::string page = ReadFile("site/index.htm");
  // CONC continues the line without adding a space, so the blank in front of "from" belongs to the
  // data. An empty CONT parts two paragraphs, and a CONT with text becomes a line break within
  // one.
  EXPECT_NE(page.find("<div class=\"kl-file-note\">\n<p>The descendants of &lt;John&gt; &amp; "
                      "Mary, from Boston</p>\n<p>Second paragraph<br>\nline two</p>\n</div>\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<p class=\"kl-submitter\">Submitted by Ann Archivist.</p>"),
            std::string::npos);
  // Of the submitter only the name is shown, without the slashes around the surname. Address,
  // phone, mail and web page stay off, and so does the title of a source.
  for (const char* never :
       {"Secret", "Hidden Town", "555", "ann@private", "private.example", "Not Chosen", "Parish"})
    EXPECT_EQ(page.find(never), std::string::npos) << never;
  // The surnames are Smith, Jones, Żak, O'Neill and the quoted one. The places are Boston, Salem,
  // Gdańsk, Cork and Dublin. The years run from John's birth in 1850 to the marriage of 2015.
  EXPECT_NE(page.find("<p class=\"kl-counts\">There are 7 individuals and 2 families "
                      "representing 5 surnames in this database, with 5 places and 2 sources, "
                      "from the year 1850 to 2015.</p>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("People without a surname are listed under <a href=\"idx0.htm\">Other</a>"),
            std::string::npos);
  // The credit is the short line of every page.
  EXPECT_EQ(Between(page, "<footer>\n", "</footer>"), std::string("<p>Made with <a href=\"") +
                                                          kHomepage + "\">KINLOOM</a> version " +
                                                          kVersion + ".</p>\n");

  // The privacy hides the years and places of the living from the figures too.
  o.living = "hide";
  // With the living hidden, only Boston and Salem remain as places, and the last year is that of
  // John's death in 1910.
  ASSERT_EQ(RunSite(o).status, 0);
  EXPECT_NE(ReadFile("site/index.htm")
                .find("with 2 places and 2 sources, from the year 1850 to 1910.</p>"),
            std::string::npos)
      << ReadFile("site/index.htm");
}

TEST_F(ModernSiteTest, MainPageSpanOfYearsReadsEveryFormOfDate) {
  struct Case {
    const char* date;
    const char* span;  // as the counts line ends; "" without one
  };
  // Each date is the only one in its file, so the span shows how that form alone is read. A range
  // gives both its ends, as BET 1 JAN 1801 AND 1900 gives 1801 to 1900. The double year 1699/00
  // counts as 1700, and the words in brackets after INT 1850 are passed over, so 1999 does not
  // appear. Forms that cannot be read surely add nothing, and the line ends in a plain full stop.
  const Case kCases[] = {
      {"12 JUN 1878", ", in the year 1878."},
      {"abt 1850", ", in the year 1850."},
      {"BET 1 JAN 1801 AND 1900", ", from the year 1801 to 1900."},
      {"FROM 534 TO 1992", ", from the year 534 to 1992."},
      {"1699/00", ", in the year 1700."},
      {"@#DJULIAN@ 1 JAN 1700", ", in the year 1700."},
      {"45 BC", ", in the year 45 BC."},
      {"JAN 45", ", in the year 45."},
      {"INT 1850 (maybe 1999)", ", in the year 1850."},
      {"2 TVT 5758", "."},  // a Hebrew year is no year of the era
      {"@#DHEBREW@ 5758", "."},
      {"14/11/1931", "."},  // a guess is no date
      {"Deceased", "."},
      {"1 JAN 1850 IF", "."},
      {"12345", ", in the year 12345."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.date);
    WriteFile("dated.ged", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /B/\n1 BIRT\n2 DATE " +
                               std::string(c.date) + "\n0 TRLR\n");
    BatchOptions o = Options();
    o.living = "show";
    o.file = "dated.ged";
    ASSERT_EQ(RunSite(o).status, 0);
    const std::string counts =
        Between(ReadFile("site/index.htm"), "<p class=\"kl-counts\">", "</p>");
    // "0 sources" is nine characters long, and these files have no source records, so the rest of
    // the line is exactly what is said of the years.
    EXPECT_EQ(counts.substr(counts.find("0 sources") + 9), c.span) << counts;
  }
}

TEST_F(ModernSiteTest, MainPageWithoutNoteOrSubmitterSaysNothingOfThem) {
  BatchOptions o = Options();
  // The places of people taken for living count as well, which gives all five of the fixture.
  o.living = "show";
  ASSERT_EQ(RunSite(o).status, 0);
  const std::string page = ReadFile("site/index.htm");
  EXPECT_EQ(page.find("kl-file-note"), std::string::npos);
  EXPECT_EQ(page.find("Submitted by"), std::string::npos);
  EXPECT_NE(page.find("with 5 places and 0 sources"), std::string::npos) << page;
}

// n people a line each: "1 NAME " + name(k).
std::string People(long n, long from, const std::function<std::string(long)>& name) {
  // The records are numbered from the given start, so several calls for one file need ranges that
  // do not meet. The function gets k from 0, whatever the start is.
  std::string lines;
  for (long k = 0; k < n; ++k)
    lines += "0 @I" + std::to_string(from + k) + "@ INDI\n1 NAME " + name(k) + "\n";
  return lines;
}

TEST_F(ModernSiteTest, LongIndexPagesGetJumpLinks) {
  const char* kSurnames[] = {"Sanders", "Smith", "Smythe", "Stone", "S'Jacob"};
  const char* kGiven[] = {"Anna", "Bob", "bea", "Zed", "(Child)"};
  // The first two groups have 201 people each, one above the limit, and the third has 200, just at
  // it. The names repeat in fives. S'Jacob has an apostrophe where the second letter would be,
  // "bea" must join Bob under B in spite of its small letter, and "(Child)" begins with no letter.
  WriteFile("long.ged", "0 HEAD\n1 CHAR UTF-8\n" + People(201, 1, [&](long k) {
                          return "Al /" + std::string(kSurnames[k % 5]) + "/";
                        }) + People(201, 1000, [&](long k) {
                          return std::string(kGiven[k % 5]);
                        }) + People(200, 2000, [](long k) {
                          return "Al /Tan" + std::string(1, 'a' + k % 26) + "/";
                        }) + "0 TRLR\n");
  BatchOptions o = Options();
  o.file = "long.ged";
  ASSERT_EQ(RunSite(o).status, 0);
  const auto pages = Pages("site");

  // By the surnames' second letter, each target the group of its surnames.
  const std::string& s = pages.at("idxs.htm");
  EXPECT_NE(s.find("<h1>Surnames beginning with S</h1>\n<nav class=\"kl-jumps\" aria-label=\""
                   "Surnames by their second letter\">\n<ul>\n<li><a href=\"#JumpA\">Sa</a></li>\n"
                   "<li><a href=\"#JumpM\">Sm</a></li>\n<li><a href=\"#JumpT\">St</a></li>\n"
                   "</ul>\n</nav>\n"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("<div id=\"JumpM\">\n<h2 id=\"smith\">Smith</h2>"), std::string::npos);
  // Smythe still belongs to the group of Sm, so it has to come before the group of St opens.
  EXPECT_LT(s.find("<h2 id=\"smythe\">"), s.find("<div id=\"JumpT\">"));
  // S'Jacob, of no second letter, sorts first and goes in no group.
  EXPECT_LT(s.find("<h2 id="), s.find("<div id=\"JumpA\">"));
  EXPECT_EQ(Count(s, "<div id="), 3);
  // The groups are closed at the right places only if the numbers of opening and closing tags
  // agree.
  EXPECT_EQ(Count(s, "</div>"), Count(s, "<div"));

  // Without a surname, by the given names' first letter, under the heading
  // of what the page holds.
  const std::string& other = pages.at("idx0.htm");
  // No surname here begins with a sign or a digit, so the heading names only the people without
  // one.
  EXPECT_NE(other.find("<h1>People without a surname</h1>\n<nav class=\"kl-jumps\" "
                       "aria-label=\"People without a surname by the first letter of their given "
                       "names\">\n<ul>\n<li><a href=\"#JumpA\">A</a></li>\n"
                       "<li><a href=\"#JumpB\">B</a></li>\n<li><a href=\"#JumpZ\">Z</a></li>\n"),
            std::string::npos)
      << other;
  // "(Child)" fits no letter, so those people follow the main heading at once, before the first
  // letter's own heading.
  EXPECT_NE(other.find("<h2>No surname</h2>\n<ul class=\"kl-people\">\n<li>"), std::string::npos);
  EXPECT_NE(other.find("</ul>\n<h3 id=\"JumpB\">B</h3>\n<ul class=\"kl-people\">\n<li>"),
            std::string::npos);
  // Ending a list at each new letter must not leave an empty one behind. The three headings
  // counted next are those of A, B and Z.
  EXPECT_EQ(Count(other, "<ul class=\"kl-people\">\n</ul>"), 0);
  EXPECT_EQ(Count(other, "<h3 "), 3);

  // 200 people are not yet a long page.
  EXPECT_EQ(pages.at("idxt.htm").find("kl-jumps"), std::string::npos);
  EXPECT_EQ(pages.at("idxt.htm").find("Jump"), std::string::npos);
}

TEST_F(ModernSiteTest, WithABaseUrlEveryHeaderHoldsThePagesAddressForPaper) {
  BatchOptions o = Options();
  o.base_url = "https://example.org/tree/";
  ASSERT_EQ(RunSite(o).status, 0);
  for (const auto& [name, page] : Pages("site")) {
    // The address is the base URL with the page's own file name, so each page carries a different
    // one.
    EXPECT_NE(Between(page, "<header>", "</header>")
                  .find("<p class=\"kl-address\">https://example.org/tree/" + name + "</p>"),
              std::string::npos)
        << name;
  }
  // The second run goes into the same folder without a base URL, and the line has to be gone from
  // the pages it writes again.
  ASSERT_EQ(RunSite(Options()).status, 0);
  for (const auto& [name, page] : Pages("site"))
    EXPECT_EQ(page.find("kl-address"), std::string::npos) << name;
}

TEST_F(ModernSiteTest, SurnameListHasOneTableAndEveryHeaderLinksIt) {
  ASSERT_EQ(RunSite(Options()).status, 0);
  const auto pages = Pages("site");
  const std::string& list = pages.at("surname.htm");
  EXPECT_EQ(Count(list, "<table"), 1);
  EXPECT_EQ(Count(list, "<thead>"), 1);
  EXPECT_NE(list.find("<tbody>\n<tr class=\"kl-letter\"><th scope=\"rowgroup\" colspan=\"2\">S"
                      "</th></tr>\n<tr><th scope=\"row\"><a href=\"idxs.htm#smith\">Smith</a>"),
            std::string::npos)
      << list;
  EXPECT_EQ(Count(list, "<tbody>"), Count(list, "</tbody>"));
  // One body for each group of surnames: J, O, S, Z and Other. Each opens with a heading row that
  // spans both columns.
  EXPECT_EQ(Count(list, "<tbody>"), 5);
  for (const auto& [name, page] : pages) {
    EXPECT_NE(
        Between(page, "<header>", "</header>").find("<a href=\"surname.htm\">Surname list</a>"),
        std::string::npos)
        << name;
  }
}

// Reads the list of files that the site's marker keeps. Its first line is not an entry and is
// skipped; of the others only the part after the last space is kept, or the whole line if it has
// none.
std::set<std::string> MarkerFiles(const fs::path& site) {
  std::set<std::string> files;
  std::istringstream lines(ReadFile(site / ".kinloom-site"));
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) files.insert(line.substr(line.rfind(' ') + 1));
  return files;
}

// The stylesheet's own block, after the theme's.
std::string OwnCss(const fs::path& site) {
  // The result is empty when the run had neither colours nor a background. A stylesheet that does
  // not begin with the two assets is reported here, in the helper.
  const std::string css = ReadFile(site / "kinloom.css");
  const std::string theme = std::string(Asset("kinloom.css")) + std::string(Asset("person.css"));
  EXPECT_EQ(css.rfind(theme, 0), 0u);
  return css.substr(theme.size());
}

TEST_F(ModernSiteTest, BackgroundFromOutsideTheSiteIsCopiedAndNamedRelatively) {
  fs::create_directories("art");
  // The length is given because the data holds a zero byte, at which a plain C string would end.
  // Reading back the same seven bytes shows that the image is copied as binary. The capital suffix
  // becomes .jpg in the copy's name.
  WriteFile("art/Paper.JPG", std::string("\x89PNG\0\x01", 7));
  const std::string absolute = fs::absolute("art/Paper.JPG").string();
  // The same image is named once relative to the current directory and once in full, and both must
  // give the same site.
  for (const std::string& image : {std::string("art/Paper.JPG"), absolute}) {
    SCOPED_TRACE(image);
    BatchOptions o = Options();
    o.background = image;
    const SiteRun r = RunSite(o);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("background"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile("site/kinloom-background.jpg"), std::string("\x89PNG\0\x01", 7));
    EXPECT_EQ(MarkerFiles("site").count("kinloom-background.jpg"), 1u);
    const std::string own = OwnCss("site");
    EXPECT_NE(own.find("  --kl-image: url(\"kinloom-background.jpg\");\n"), std::string::npos)
        << own;
    // The stylesheet is published, so it must not tell where on the owner's disk the image came
    // from.
    EXPECT_EQ(own.find(dir_.path().string()), std::string::npos) << own;
    EXPECT_EQ(own.find("art"), std::string::npos) << own;
  }
  // The copy is the run's own: a run without the image takes it away.
  ASSERT_EQ(RunSite(Options()).status, 0);
  // The marker lists the copy as a file of the run, which is how the next run knows that it may be
  // removed.
  EXPECT_FALSE(fs::exists("site/kinloom-background.jpg"));
  EXPECT_EQ(ReadFile("site/kinloom.css"),
            std::string(Asset("kinloom.css")) + std::string(Asset("person.css")));
}

TEST_F(ModernSiteTest, BackgroundInsideTheSiteStaysTheOwnersAndIsNamedWhereItIs) {
  // The site has to exist before the owner's image can be put into it. The runs below then write
  // over that site and must leave the image alone.
  ASSERT_EQ(RunSite(Options()).status, 0);
  fs::create_directories("site/look");
  WriteFile("site/look/old \"1\"#.png", "owner's");
  // By its place in the site, and by its path from the current directory.
  for (const char* image : {"look/old \"1\"#.png", "site/look/old \"1\"#.png"}) {
    SCOPED_TRACE(image);
    BatchOptions o = Options();
    o.background = image;
    const SiteRun r = RunSite(o);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("background"), std::string::npos) << r.err;
    // The path is written for a URL: the space becomes %20, the quotes %22 and the hash sign %23,
    // as a bare hash would start a fragment. The slash stays. Both ways of naming the image lead
    // to this one path.
    EXPECT_NE(OwnCss("site").find("  --kl-image: url(\"look/old%20%221%22%23.png\");\n"),
              std::string::npos)
        << OwnCss("site");
    EXPECT_EQ(ReadFile("site/look/old \"1\"#.png"), "owner's");
    EXPECT_EQ(MarkerFiles("site").count("look/old \"1\"#.png"), 0u);
    // An image already within the site is used in place, so no second copy of it may appear.
    EXPECT_FALSE(fs::exists("site/kinloom-background.png"));
  }
}

TEST_F(ModernSiteTest, MissingBackgroundIsOneWarningAndNoImage) {
  BatchOptions o = Options();
  o.background = "nowhere/paper.jpg";
  const SiteRun r = RunSite(o);
  ASSERT_EQ(r.status, 0) << r.err;
  // The word stands twice in the one message, in the option's name and in "no background image".
  // More than two would mean a second warning.
  EXPECT_EQ(Count(r.err, "background"), 2) << r.err;
  EXPECT_NE(r.err.find("kinloom: warning: --background nowhere/paper.jpg: no such file in the "
                       "current directory or in site; the pages have no background image\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFile("site/kinloom.css"),
            std::string(Asset("kinloom.css")) + std::string(Asset("person.css")));
  for (const std::string& f : FileNames("site")) EXPECT_EQ(f.find("background"), std::string::npos);
}

TEST(ModernColours, ContrastRatiosAndWarnings) {
  // The ratio is that of the lighter to the darker luminance with 0.05 added to each, so black and
  // white give 1.05 / 0.05 = 21 and equal colours give 1. Capital and small hex digits mean the
  // same.
  EXPECT_NEAR(ContrastRatio("000000", "FFFFFF"), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio("ffffff", "FFFFFF"), 1.0, 1e-9);
  EXPECT_NEAR(ContrastRatio("767676", "FFFFFF"), 4.54, 0.01);
  EXPECT_NEAR(ContrastRatio("FF0000", "FFFFFF"), 4.0, 0.01);
  struct Case {
    const char* bg;
    const char* text;
    const char* link;
    long warnings;
    const char* first;
  };
  // Text and link are each compared with the background, so grey on the same grey warns twice. Red
  // on white has a ratio of about 3.998, and the message shows 3.99, since it cuts and does not
  // round up to a value that was not reached.
  const Case cases[] = {
      {"FFFFFF", "000000", "0000EE", 0, ""},
      {"FFFFFF", "000000", "FF0000", 1,
       "link #FF0000 on background #FFFFFF has a contrast of 3.99:1"},
      {"000000", "333333", "FFFF00", 1,
       "text #333333 on background #000000 has a contrast of 1.66:1"},
      {"808080", "808080", "808080", 2,
       "text #808080 on background #808080 has a contrast of 1.00:1"},
  };
  for (const Case& c : cases) {
    // The colours live in settings shared by the whole process. They are reset before each case,
    // and once more at the end so that no later test inherits them.
    ResetRun();
    settings.Colors_background = c.bg;
    settings.Colors_text = c.text;
    settings.Colors_link = c.link;
    std::ostringstream err;
    Warnings w(&err);
    WarnLowContrast(w);
    EXPECT_EQ(w.count("contrast"), c.warnings) << c.bg << c.text << c.link;
    EXPECT_NE(err.str().find(c.first), std::string::npos) << err.str();
  }
  ResetRun();
}

// Profiles of the comparison: the defaults; everything on but --noindex;
// one family group per page.
std::vector<BatchOptions> Profiles(const std::string& file) {
  std::vector<BatchOptions> profiles(3);
  for (BatchOptions& o : profiles) o.file = file;
  // The second profile turns on what could change addresses between the themes, including another
  // name for the main page. Its background is a bare file name, which ExpectSameAddresses creates
  // before the runs.
  BatchOptions& all = profiles[1];
  all.gendex = all.gender = all.index_dates = all.is_private = true;
  all.colors_given = true;
  all.colors[0] = "FFFFEE";
  all.background = "paper.jpg";
  all.main_page = "start";
  all.owner = "Owner Ünal";
  all.address = {"1 Main Street", "Zürich"};
  all.phone = "+41 1 234";
  all.email = "owner@example.org";
  all.homepage = "https://example.org/";
  all.base_url = "https://example.org/tree/";
  // One group a page gives the most data pages, and so the most links that cross from one to
  // another.
  profiles[2].per_page = 1;
  return profiles;
}

// Compares the modern and the classic site of the same file and settings:
// every classic file, identifier and link target is on the same modern
// page, and the modern site adds only its own files.
void ExpectSameAddresses(const BatchOptions& profile) {
  BatchOptions modern = profile;
  modern.output = "modern";
  modern.no_search = true;  // search.htm is the search's own; here the pages alone
  BatchOptions classic = profile;
  classic.output = "classic";
  classic.theme = "classic";
  // An image from outside the site, which the modern site copies in.
  if (!profile.background.empty()) WriteFile(profile.background, "image");
  const SiteRun c = RunSite(classic);
  const SiteRun m = RunSite(modern);
  // A file that one theme refuses must be refused by the other too. The comparison of pages makes
  // sense only after both have succeeded.
  ASSERT_EQ(m.status, c.status) << m.err << c.err;
  if (c.status != 0) return;  // refused alike

  const std::set<std::string> classic_files = FileNames("classic");
  std::set<std::string> added;
  for (const std::string& f : FileNames("modern")) {
    if (classic_files.count(f) == 0) added.insert(f);
  }
  // The folders of the person and source pages are the modern site's own.
  std::set<std::string> allowed = {"kinloom.css", "people", "sources"};
  if (!profile.base_url.empty()) allowed.insert({"sitemap.xml", "robots.txt"});
  if (!profile.background.empty()) allowed.insert("kinloom-background.jpg");
  // std::includes needs sorted ranges, which sets are. It only says that nothing else was added,
  // not that each allowed file is there, so the stylesheet is asked for separately below.
  EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), added.begin(), added.end()))
      << "added: " << ::testing::PrintToString(added);
  EXPECT_EQ(added.count("kinloom.css"), 1u);

  for (const auto& [name, classic_page] : Pages("classic")) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(fs::path("modern") / name));
    const std::string modern_page = ReadFile(fs::path("modern") / name);
    const std::set<std::string> ids = Attributes(modern_page, "id");
    // The classic pages mark places with name attributes and the modern ones with ids. An old link
    // with a fragment keeps working only if each name is found again as an id on the page of the
    // same name.
    for (const std::string& anchor : Attributes(classic_page, "name")) {
      EXPECT_EQ(ids.count(anchor), 1u) << "identifier " << anchor;
    }
    const std::set<std::string> links = Attributes(modern_page, "href");
    for (const std::string& target : Attributes(classic_page, "href")) {
      // The modern credit is one short line, without the authors' address.
      if (target == std::string("mailto:") + kAuthorEMail) continue;
      EXPECT_EQ(links.count(target), 1u) << "link " << target;
    }
    // Our own identifiers hold an upper-case letter, which no surname
    // identifier can.
    for (const std::string& id : ids) {
      // Identifiers fall into three kinds. Digits alone number a family group, a capital letter
      // marks the theme's own, such as Main or JumpM on idxs.htm, and the rest must be surname
      // anchors known from the classic page. A new identifier of the theme needs a capital letter
      // and a place in the check below.
      const bool numeric = id.find_first_not_of("0123456789") == std::string::npos;
      const bool own = id.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos;
      if (own) {
        // The jump targets of a long index page: "Jump" and one letter.
        const bool jump = id.size() == 5 && id.rfind("Jump", 0) == 0 && id[4] >= 'A' &&
                          id[4] <= 'Z' && name.rfind("idx", 0) == 0;
        EXPECT_TRUE(id == "Main" || id == "Q" || jump) << id;
      } else if (!numeric) {
        EXPECT_EQ(Attributes(classic_page, "name").count(id), 1u) << id;
      }
    }
  }
  // Each index line links the person's page, then the family group that
  // the classic index links.
  for (const auto& [name, page] : Pages("modern")) {
    // Eight characters beginning with idx fit the letter pages, such as idxs.htm.
    if (name.size() != 8 || name.rfind("idx", 0) != 0) continue;
    const long lines = Count(page, "<li><a href=\"people/");
    EXPECT_GT(lines, 0) << name;
    // Equal numbers show that each line has both links, the person's page first and the group
    // after it.
    EXPECT_EQ(Count(page, "<a class=\"kl-group\" href=\"dat"), lines) << name;
  }
  // Every link within the site reaches a file and an identifier in it, from
  // the folders of the person and source pages too.
  std::map<std::string, std::set<std::string>> ids_of;
  const auto all = AllPages("modern");
  // The identifiers of all pages are gathered before a link is followed, as a page may point to
  // one that comes later in the map.
  for (const auto& [name, page] : all) ids_of[name] = Attributes(page, "id");
  for (const auto& [name, page] : all) {
    const fs::path folder = fs::path(name).parent_path();
    for (const std::string& target : Attributes(page, "href")) {
      // A colon marks an address with a scheme, such as https or mailto, which leads out of the
      // site.
      if (target.find(':') != std::string::npos) continue;
      // A target that begins with the hash sign points into the same page. Otherwise the part
      // before it is resolved from the page's folder: from people/000/i1.htm, the target
      // ../../dat0.htm#0 gives dat0.htm and the identifier 0. Without a hash sign, substr takes
      // the whole target.
      const std::size_t hash = target.find('#');
      const std::string file =
          hash == 0 ? name : (folder / target.substr(0, hash)).lexically_normal().generic_string();
      if (file == "search.htm" || file == "kinloom.css" || file == "paper.jpg") continue;
      ASSERT_TRUE(fs::exists(fs::path("modern") / file)) << name << " -> " << target;
      if (hash != std::string::npos) {
        // A fragment on a file that is not a page fails as well, since the map then yields an
        // empty set.
        EXPECT_EQ(ids_of[file].count(target.substr(hash + 1)), 1u) << name << " -> " << target;
      }
    }
  }
}

TEST_F(ModernSiteTest, SameAddressesAsTheClassicSite) {
  for (const BatchOptions& p : Profiles("family.ged")) {
    ExpectSameAddresses(p);
    // Both folders are removed after each profile. Files left over from one run would otherwise be
    // counted as part of the next.
    fs::remove_all("modern");
    fs::remove_all("classic");
  }
}

// The parameter is the name of one shared GEDCOM file, so each file is a test of its own in the
// report.
class ModernRealFileTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ModernRealFileTest, SameAddressesAsTheClassicSite) {
  const fs::path path = fs::path(KINLOOM_SHARED_GEDCOM) / GetParam();
  // A missing file skips its test before a temporary directory is made or a site written.
  if (!fs::exists(path)) GTEST_SKIP() << "shared GEDCOM files not found at " << path;
  ScopedTempDir dir;
  for (const BatchOptions& p : Profiles(path.string())) {
    ExpectSameAddresses(p);
    fs::remove_all("modern");
    fs::remove_all("classic");
  }
}

INSTANTIATE_TEST_SUITE_P(Shared, ModernRealFileTest,
                         ::testing::ValuesIn(testing::SharedGedcomFiles()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           // GoogleTest accepts only letters, digits and underscores in the names
                           // of such tests, so a file name with a dot has to be converted first.
                           return testing::TestNameOf(p.param);
                         });

}  // namespace
}  // namespace kinloom
