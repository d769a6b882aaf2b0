/*
 * Renders person and source pages from small GEDCOM texts and compares the HTML with exact
 * fragments. Each test builds a FileSite, asks it for a page or builds one from its store and
 * links, and searches the result. ExpectAll and ExpectNone look anywhere in the text, so tests
 * that care about order or place compare positions instead. The full record in kLouis serves the
 * tests that need many sections at once; the others write just the lines they are about. The last
 * test hands whole documents to an external HTML checker.
 */
#include "theme/person_page.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assets.h"
#include "test_util.h"
#include "theme/page_site.h"

namespace kinloom {
namespace {

using testing::FileSite;
using testing::Lines;

// Louis with every section of a page: three generations above him, a
// sibling, a wife, a son and a grandson.
const std::string kLouis = Lines({
    "0 HEAD",
    "1 GEDC",
    "2 VERS 5.5.1",
    "0 @I1@ INDI",
    "1 NAME Louis /de Bourbon/",
    "2 TYPE birth",
    "2 NPFX King",
    "2 GIVN Louis",
    "2 NICK Sun King",
    "2 SURN Bourbon",
    "2 NSFX XIV",
    "2 ROMN Ryui /Burubon/",
    "3 TYPE romaji",
    "2 TRAN Людовик /Бурбон/",
    "3 LANG ru",
    "2 TRAN Louis /English/",
    "3 LANG English",
    "1 NAME Louis /le Grand/",
    "2 TYPE aka",
    "1 NAME Frère /Louis/",
    "2 TYPE Religious",
    "1 NAME Le /Dieudonné/",
    "2 TYPE other",
    "1 _MARNM Louis /Habsburg/",
    "1 _AKA Dieudonne",
    "1 ALIA Le Roi-Soleil",
    "1 TITL King of France",
    "2 DATE FROM 1643 TO 1715",
    "1 SEX M",
    "1 BIRT",
    "2 DATE 5 SEP 1638",
    "2 PLAC , , Saint-Germain-en-Laye, , Yvelines",
    "3 MAP",
    "4 LATI N48.8989",
    "4 LONG E2.0938",
    "2 SOUR @S1@",
    "3 PAGE folio 12",
    "3 QUAY 3",
    "3 DATA",
    "4 DATE 6 SEP 1638",
    "4 TEXT Baptised the next day",
    "3 NOTE Seen in the register",
    "1 DEAT",
    "2 DATE 1 SEP 1715",
    "2 PLAC Versailles",
    "2 CAUS Gangrene",
    "2 AGE 76y",
    "3 PHRASE in his 77th year",
    "1 BURI",
    "2 DATE 9 SEP 1715",
    "2 PLAC Saint-Denis",
    "2 ADDR Basilique de Saint-Denis",
    "3 CONT 1 rue de la Légion d'Honneur",
    "2 AGNC Grand Chamberlain",
    "1 RELI Catholic",
    "1 OCCU King",
    "2 DATE 14 MAY 1643",
    "1 EVEN Coronation at Reims",
    "2 TYPE Coronation",
    "2 DATE 7 JUN 1654",
    "2 SOUR Gazette de France, 1654",
    "1 NOTE The longest reign",
    "2 CONC  of any monarch.",
    "1 ASSO @I7@",
    "2 RELA Witness",
    "1 FAMC @F0@",
    "2 PEDI adopted",
    "1 FAMS @F1@",
    "0 @I2@ INDI",
    "1 NAME Louis /XIII/",
    "1 BIRT",
    "2 DATE 27 SEP 1601",
    "1 DEAT",
    "2 DATE 14 MAY 1643",
    "1 FAMS @F0@",
    "1 FAMC @F9@",
    "0 @I3@ INDI",
    "1 NAME Anne /of Austria/",
    "1 FAMS @F0@",
    "0 @I4@ INDI",
    "1 NAME Maria Theresa /of Spain/",
    "1 FAMS @F1@",
    "0 @I5@ INDI",
    "1 NAME Louis /le Grand Dauphin/",
    "1 BIRT",
    "2 DATE 1 NOV 1661",
    "1 FAMC @F1@",
    "1 FAMS @F2@",
    "0 @I6@ INDI",
    "1 NAME Louis /of Burgundy/",
    "1 FAMC @F2@",
    "0 @I7@ INDI",
    "1 NAME Philippe /of Orleans/",
    "1 FAMC @F0@",
    "0 @I8@ INDI",
    "1 NAME Henri /IV/",
    "1 FAMS @F9@",
    "1 FAMC @F8@",
    "0 @I10@ INDI",
    "1 NAME Antoine /de Bourbon/",
    "1 FAMS @F8@",
    "1 FAMC @F7@",
    "0 @I11@ INDI",
    "1 NAME Charles /de Vendome/",
    "1 FAMS @F7@",
    "0 @F0@ FAM",
    "1 HUSB @I2@",
    "1 WIFE @I3@",
    "1 CHIL @I1@",
    "1 CHIL @I7@",
    "0 @F1@ FAM",
    "1 HUSB @I1@",
    "1 WIFE @I4@",
    "1 CHIL @I5@",
    "1 MARR",
    "2 DATE 9 JUN 1660",
    "2 PLAC Saint-Jean-de-Luz",
    "1 NOTE A family note",
    "0 @F2@ FAM",
    "1 HUSB @I5@",
    "1 CHIL @I6@",
    "0 @F9@ FAM",
    "1 HUSB @I8@",
    "1 CHIL @I2@",
    "0 @F8@ FAM",
    "1 HUSB @I10@",
    "1 CHIL @I8@",
    "0 @F7@ FAM",
    "1 HUSB @I11@",
    "1 CHIL @I10@",
    "0 @S1@ SOUR",
    "1 TITL Registre de Saint-Germain,",
    "2 CONT 1638/1639",
    "1 AUTH Curé de Saint-Germain",
    "1 PUBL Manuscript",
    "1 ABBR RSG",
    "1 TEXT Le cinquième jour",
    "1 REPO @R1@",
    "2 CALN GG 12",
    "1 NOTE Microfilmed in 1970",
    "0 @R1@ REPO",
    "1 NAME Archives des Yvelines",
    "1 ADDR 2 avenue de Lunca",
    "2 CITY Montigny",
    "0 TRLR",
});

// Checks presence only: the parts may stand in any order. The expectations are not fatal, so one
// run names every part that is missing.
void ExpectAll(const std::string& html, const std::vector<std::string>& parts) {
  for (const std::string& p : parts) EXPECT_NE(html.find(p), std::string::npos) << p;
}
// A part passes here if its exact spelling is absent, so it must be written as the page would
// write it, markup and escapes included.
void ExpectNone(const std::string& html, const std::vector<std::string>& parts) {
  for (const std::string& p : parts) EXPECT_EQ(html.find(p), std::string::npos) << p;
}

TEST(PersonPage, ShowsEverySection) {
  const FileSite site(kLouis);
  const RecordPage page = site.Person("I1");
  EXPECT_EQ(page.title, "Louis de Bourbon (1638–1715)");
  // The PLAC payload has empty parts between its commas; they are dropped, and the two named parts
  // are joined by a single comma.
  EXPECT_EQ(page.description,
            "Louis de Bourbon, born 5 September 1638 in Saint-Germain-en-Laye, Yvelines; died 1 "
            "September 1715 in Versailles.");
  // The age is worked out from the dates: from 5 September 1638 to 1 September 1715 is four days
  // short of 77 years, hence "aged 76". The AGE line in the file is shown separately, with its
  // phrase in brackets.
  const std::string& b = page.body;
  // Some fragments show how lines are joined. CONC adds its text without a break, so the note
  // reads "reign of any monarch"; CONT becomes a br in the address but a space in the source
  // title. LANG ru gives a lang attribute, while LANG English appears in the label alone. N48.8989
  // and E2.0938 turn into plain positive numbers in the map link. The birth's citation is footnote
  // 1 and the coronation's is footnote 2.
  ExpectAll(b, {
                   // names
                   "<span class=\"kl-name\">Louis de Bourbon</span> "
                   "<span class=\"kl-name-type\">(birth name)</span>",
                   "<dt>prefix</dt><dd>King</dd>",
                   "<dt>nickname</dt><dd>Sun King</dd>",
                   "<dt>suffix</dt><dd>XIV</dd>",
                   "romanised (romaji): ",
                   "Ryui Burubon",
                   "(also known as)",
                   "Frère Louis</span> "
                   "<span class=\"kl-name-type\">(Religious)",
                   "Le Dieudonné</span> "
                   "<span class=\"kl-name-type\">(other name)",
                   "translation (ru): <span class=\"kl-name\" lang=\"ru\">Людовик Бурбон",
                   "translation (English): <span class=\"kl-name\">Louis English",
                   "Philippe of Orleans</a>, Witness",
                   "Louis Habsburg</span> "
                   "<span class=\"kl-name-type\">(married name)",
                   "Dieudonne",
                   "also known as <span class=\"kl-name\">Le Roi-Soleil",
                   "King of France</span> <span class=\"kl-date\">from 1643 to 1715</span>",
                   // facts, with place, map, age, details
                   "<a class=\"kl-map\" href=\"https://www.openstreetmap.org/?mlat=48.8989&amp;"
                   "mlon=2.0938#map=12/48.8989/2.0938\">Saint-Germain-en-Laye, Yvelines</a>",
                   "<span class=\"kl-date\">1 September 1715</span>, <span class=\"kl-place\">"
                   "Versailles</span>, <span class=\"kl-age\">aged 76</span>",
                   "<li>Cause: Gangrene</li>",
                   "<li>Age: 76 years (in his 77th year)</li>",
                   "<li>Address: Basilique de Saint-Denis<br>1 rue de la Légion d'Honneur</li>",
                   "<li>Agency: Grand Chamberlain</li>",
                   "<span class=\"kl-fact-label\">Religion</span> "
                   "<span class=\"kl-fact-value\">Catholic</span>",
                   "<span class=\"kl-fact-label\">Coronation</span> "
                   "<span class=\"kl-fact-value\">Coronation at Reims</span>, "
                   "<span class=\"kl-date\">7 June 1654</span>, <span class=\"kl-age\">",
                   "<span class=\"kl-fact-label\">Marriage</span> with <a href=\"../../people/",
                   "<p>The longest reign of any monarch.</p>",
                   // citations as footnotes
                   "<sup class=\"kl-ref\"><a href=\"#kl-cite-1\" id=\"kl-ref-1\">1</a></sup>",
                   "<li id=\"kl-cite-1\"><cite><a href=\"../../sources/",
                   "/s1.htm\">Registre de Saint-Germain, 1638/1639</a></cite>, folio 12 "
                   "<span class=\"kl-quality\">(direct and primary evidence)</span> recorded "
                   "<span class=\"kl-date\">6 September 1638</span>",
                   "<p>Baptised the next day</p>",
                   "<p>Seen in the register</p>",
                   "<li id=\"kl-cite-2\"><span class=\"kl-source-text\">Gazette de France, 1654",
                   // family
                   "<h3>Parents <span class=\"kl-relationship\">(adopted)</span></h3>",
                   "father: <a href=\"../../people/",
                   "i2.htm\">Louis XIII</a> "
                   "<span class=\"kl-years\">(1601–1643)</span>",
                   "<h4>Siblings</h4>",
                   "Philippe of Orleans",
                   "<h3>Spouse: <a",
                   "Maria Theresa of Spain",
                   "<ul class=\"kl-family-facts\"><li>Marriage "
                   "<span class=\"kl-date\">9 June 1660</span>",
                   "<p>A family note</p>",
                   "<h4>Children</h4>",
                   "Louis le Grand Dauphin</a> <span class=\"kl-years\">(1661–)</span>",
                   // the tree: three generations up, two down
                   "<h3>Ancestors</h3>",
                   "Antoine de Bourbon",
                   "Louis of Burgundy",
               });
  // Great-great-grandparents are beyond the chart.
  ExpectNone(b, {"Charles de Vendome", "<script", "@S1@"});
}

TEST(PersonPage, FactsInDateOrderUndatedLastInFileOrder) {
  // The lines are deliberately out of date order, with a second birth that is earlier than the
  // first. The age rests on the first BIRT: about 1650 to 1700 gives 49 or 50, whereas the birth
  // of 1649 would give 50 or 51.
  const FileSite site(Lines({"0 @I1@ INDI",
                             "1 NAME Ann /Roe/",
                             "1 RESI Undated first",
                             "1 DEAT",
                             "2 DATE 1700",
                             "1 BIRT",
                             "2 DATE ABT 1650",
                             "1 OCCU Undated second",
                             "2 PLAC , ,",
                             "1 BIRT",
                             "2 DATE 12 MAR 1649",
                             "1 CENS",
                             "2 DATE BET 1680 AND 1690",
                             "1 EVEN Never parsed",
                             "2 TYPE Oddity",
                             "2 DATE sometime",
                             "1 FAMS @F1@",
                             "0 @F1@ FAM",
                             "1 WIFE @I1@",
                             "1 MARR",
                             "2 DATE 1 JAN 1675",
                             "1 DIV",
                             "2 DATE 31 FEB 1690",
                             "0 TRLR"}));
  std::vector<DateProblem> unread;
  // A copy, since links() returns a const reference and the test adds a callback of its own. The
  // copied callbacks still point into site, which must therefore outlive them.
  PersonLinks links = site.links();
  links.unread_date = [&unread](DateProblem p) { unread.push_back(p); };
  // Built by hand because site.Person would use the site's own links, without the unread_date
  // callback.
  const std::string b =
      PersonPageContent(ExtractPerson(site.store().Find("I1"), site.store().Lookup()), links, true)
          .body;
  // Dates that do not parse are shown as written and told once each, though
  // the divorce is shown twice (with the facts and with the family).
  EXPECT_EQ(unread, (std::vector<DateProblem>{DateProblem::kNotADate, DateProblem::kImpossible}));
  // Expected sequence on the page. "ABT 1650" sorts after 12 March 1649, and the range from 1680
  // to 1690 comes before 1700. "sometime" cannot be parsed, so it ranks with the undated facts and
  // keeps its place in the file behind them. The 1700 entry includes its opening span, so that the
  // same digits elsewhere do not match.
  const std::vector<std::string> order = {"12 March 1649",
                                          "about 1650",
                                          "1 January 1675",
                                          "between 1680 and 1690",
                                          "<span class=\"kl-date\">1700",
                                          "Undated first",
                                          "Undated second",
                                          "sometime"};
  // Each search starts where the previous one matched, so a fact that comes too early is not
  // found.
  std::size_t last = 0;
  for (const std::string& s : order) {
    const std::size_t at = b.find(s, last);
    // Fatal, because after a miss the next search would start from npos and every later entry
    // would fail as well.
    ASSERT_NE(at, std::string::npos) << s << " after position " << last;
    last = at;
  }
  // A place of empty parts is no place.
  EXPECT_NE(b.find("Undated second</span></li>"), std::string::npos);
  // The first birth in the file gives the age.
  EXPECT_NE(b.find("aged 49 or 50"), std::string::npos);
}

TEST(PersonPage, StatedAgesInWords) {
  // The AGE payload stands on the left, the words on the page on the right. "1m 2w 1d" covers
  // singular and plural, and "> 60y" and "<1y" cover the signs with and without a space. "about
  // 40" and a bare "40" name no unit, so they come back as written.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"76y 3m", "76 years 3 months"},
      {"> 60y", "more than 60 years"},
      {"<1y", "less than 1 year"},
      {"1m 2w 1d", "1 month 2 weeks 1 day"},
      {"CHILD", "a child"},
      {"STILLBORN", "stillborn"},
      {"about 40", "about 40"},
      {"40", "40"},
  };
  for (const auto& [age, words] : cases) {
    const FileSite site(Lines({"0 @I1@ INDI", "1 DEAT", "2 AGE " + age, "0 TRLR"}));
    // The closing tag belongs to the match: without it, "40" would also be satisfied by "40
    // years".
    EXPECT_NE(site.Person("I1").body.find("<li>Age: " + words + "</li>"), std::string::npos) << age;
  }
}

TEST(PersonPage, TreeNeedsNoIdentifierAndEndsOnLoops) {
  // A person without identifier, whose father is his own grandson's son: a
  // loop that a bad file can hold.
  const FileSite site(
      Lines({"0 INDI", "1 NAME Nameless /One/", "1 FAMC @F1@", "0 @I2@ INDI", "1 NAME Ann /Two/",
             "1 FAMS @F1@", "1 FAMC @F2@", "0 @I3@ INDI", "1 NAME Bob /Three/", "1 FAMS @F2@",
             "1 FAMC @F1@", "0 @F1@ FAM", "1 WIFE @I2@", "1 CHIL @I3@", "0 @F2@ FAM", "1 HUSB @I3@",
             "1 CHIL @I2@", "0 TRLR"}));
  // The person has no xref to look up, so the record is found by its kind. The loop has no end
  // check and relies on the text holding an INDI.
  std::size_t nameless = 0;
  while (site.index().kind(nameless) != RecordKind::kIndi) ++nameless;
  // Read takes a position in the index, which every record has, whereas Find takes an identifier.
  const PersonRecord p = ExtractPerson(site.store().Read(nameless), site.store().Lookup());
  const std::string b = PersonPageContent(p, site.links(), true).body;
  // The walk goes from the nameless person to Ann through F1, from Ann to Bob through F2, and from
  // Bob back to F1 and Ann. Both must appear before the repeat ends it.
  ExpectAll(b, {"<h3>Ancestors</h3>", "Ann Two</a>", "Bob Three</a>"});
  const std::size_t tree = b.find("<h3>Ancestors</h3>");
  // The first match after the heading is also the last on the page, so Ann stands in the tree
  // exactly once.
  EXPECT_EQ(b.find("Ann Two", tree), b.rfind("Ann Two"));
}

TEST(PersonPage, NotesKeepLinesAndLinkOnlyWebAddresses) {
  // The header says 7.0, the version that has SNOTE records and a MIME type on notes. The three
  // notes are plain text, HTML and a shared record.
  const FileSite site(Lines(
      {"0 HEAD", "1 GEDC", "2 VERS 7.0", "0 @I1@ INDI", "1 NAME Ann /Roe/",
       "1 NOTE First line, see https://example.org/a?b=1&c=2.", "2 CONT second line", "2 CONT",
       "2 CONT New paragraph: http://x.test/\"onmouseover=alert(1)", "2 CONT javascript:alert(1)",
       "1 NOTE <p>Fine &amp; <script>alert(1)</script><b>bold</b></p>", "2 MIME text/html",
       "1 SNOTE @N1@", "0 @N1@ SNOTE A shared <i>note</i>", "0 TRLR"}));
  const std::string b = site.Person("I1").body;
  // The full stop after the first address stays outside the link, and its ampersand is escaped in
  // both the href and the text. A CONT line gives a br, an empty CONT starts a new paragraph, and
  // a double quote ends the second address. In the HTML note the script goes together with its
  // content: otherwise alert(1) would stand between "Fine &amp;" and "bold". The shared note is
  // not HTML, so its tags are shown as text.
  ExpectAll(b, {"<p>First line, see <a href=\"https://example.org/a?b=1&amp;c=2\">"
                "https://example.org/a?b=1&amp;c=2</a>.<br>second line</p>"
                "<p>New paragraph: <a href=\"http://x.test/\">http://x.test/</a>"
                "&quot;onmouseover=alert(1)<br>javascript:alert(1)</p>",
                "Fine &amp; bold", "A shared &lt;i&gt;note&lt;/i&gt;"});
  ExpectNone(b, {"<script", "<b>", "<i>", "href=\"javascript"});
}

TEST(PersonPage, WebAddressesInNotes) {
  struct Case {
    std::string note;
    std::string link;  // the address linked; empty: none
  };
  // Where an address ends. The bracket in "x_(1)" is kept because it was opened within the
  // address, while the one after "/y" closes a bracket before it and is left out with the full
  // stop. "%20" is a valid escape and stays; "%zz" is not, so the address stops at "100". A brace
  // ends it too. The last three cases give no link: there is no host, the scheme starts inside a
  // word, or the scheme is neither http nor https.
  const std::vector<Case> cases = {
      {"(see https://example.org/x_(1).)", "https://example.org/x_(1)"},
      {"(at https://example.org/y).", "https://example.org/y"},
      {"at http://a.test/b%20c?d=e#f, then", "http://a.test/b%20c?d=e#f"},
      {"bad escape http://a.test/100%zz", "http://a.test/100"},
      {"braces http://a.test/{x}", "http://a.test/"},
      {"no host http:// and https://.", ""},
      {"inside a word xhttp://a.test", ""},
      {"other schemes ftp://a.test javascript:alert(1) data:text/html,x", ""},
  };
  for (const Case& c : cases) {
    const FileSite site(Lines({"0 @I1@ INDI", "1 NAME Ann /Roe/", "1 NOTE " + c.note, "0 TRLR"}));
    const std::string b = site.Person("I1").body;
    // The record has one note and no place, so no map link can be mistaken for the note's.
    // Relative links do not start with http and are passed over.
    const std::size_t href = b.find("<a href=\"http");
    if (c.link.empty()) {
      EXPECT_EQ(href, std::string::npos) << c.note;
    } else {
      // The visible text must equal the href. The expected addresses hold no character that HTML
      // escapes, so they can be compared as they are.
      EXPECT_NE(b.find("<a href=\"" + c.link + "\">" + c.link + "</a>"), std::string::npos)
          << c.note << "\n"
          << b;
    }
  }
}

TEST(PersonPage, HostileTextIsInert) {
  // Markup goes into each kind of field that reaches the page: name, note, date, place,
  // coordinates, fact value and source pointer. In the note, the comma after \x1b also ends the
  // hex escape; a hex digit there would become part of it.
  const FileSite site(
      Lines({"0 @I1@ INDI", "1 NAME <script>alert(\"x\")</script> /O'Hara\"/",
             "1 NOTE bell\a, tab\v, escape\x1b, end", "1 BIRT", "2 DATE <b>1900</b>",
             "2 PLAC \"><img src=x onerror=alert(1)>", "3 MAP", "4 LATI N1\"><x", "4 LONG E1",
             "1 OCCU <iframe>", "2 SOUR @\"S@", "0 TRLR"}));
  const RecordPage page = site.Person("I1");
  // Title and description carry text from the file as well, so they are searched together with the
  // body.
  const std::string all = page.title + page.description + page.body;
  ExpectNone(all, {"<script", "<img", "<iframe", "<b>", "<x", "\"O", "\a", "\v", "\x1b"});
  // Control characters vanish without leaving a space, so "bell\a, tab" reads "bell, tab".
  EXPECT_NE(all.find("bell, tab, escape, end"), std::string::npos);
  // The slash in the closing script tag is read as the mark that opens the surname, which is why a
  // space stands between "&lt;" and "script" in the expected name.
  ExpectAll(all, {"&lt;script&gt;alert(&quot;x&quot;)&lt; script&gt; O'Hara&quot;",
                  "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"});
}

TEST(PersonPage, PrivatePersonShowsNamesAndFamilyOnly) {
  // Not const, because Hide changes the site.
  FileSite site(kLouis);
  // Two separate switches are tested: Hide makes the father private on Louis's page, and the false
  // passed to Person makes Louis himself private.
  site.Hide("I2");
  const RecordPage page = site.Person("I1", false);
  EXPECT_EQ(page.title, "Louis de Bourbon");
  EXPECT_EQ(page.description, "Louis de Bourbon.");
  const std::string& b = page.body;
  // Names, relatives and the tree stay. The son is neither hidden nor the subject of the page, so
  // his years are still given.
  ExpectAll(b, {"Louis de Bourbon", "Louis le Grand", "Le Roi-Soleil", "Louis XIII</a>",
                "Maria Theresa of Spain",
                "Louis le Grand Dauphin</a> "
                "<span class=\"kl-years\">(1661–)</span>",
                "<h3>Ancestors</h3>"});
  // No date, place, fact, note or citation of Louis may appear, and the marriage is left out
  // although the wife is named. The title "King of France" goes too, while his other names remain.
  ExpectNone(b, {"1638", "1715", "Versailles", "Saint-Germain", "Gangrene", "aged",
                 "King of France", "Catholic", "Coronation", "Witness", "longest reign",
                 "family note", "Registre", "kl-cite", "kl-ref", "kl-date", "kl-place", "Marriage",
                 // the hidden father's years
                 "1601"});
}

TEST(SourcePage, ShowsTheRecordAndWhoCitesIt) {
  const FileSite site(kLouis);
  SourceCiters citers;
  // The dereference needs I1 to be an individual in the text; for a missing record the callback
  // returns nullopt.
  citers.people.push_back(*site.links().person("I1"));
  // Written by hand instead of looked up, with angle brackets in the label to show that a citer's
  // name is escaped.
  citers.families.push_back({"people/000/i1.htm", "Louis and Maria <Theresa>", "", true, "", {}});
  const RecordPage page = site.Source("S1", citers);
  EXPECT_EQ(page.title, "Registre de Saint-Germain, 1638/1639");
  EXPECT_EQ(page.description,
            "Source: Registre de Saint-Germain, 1638/1639, by Curé de Saint-Germain.");
  // The repository's name and address come from R1 through the REPO pointer, while the call number
  // is on the CALN line below that pointer in the source itself.
  ExpectAll(
      page.body,
      {"<dt>Author</dt><dd>Curé de Saint-Germain</dd>", "<dt>Publication</dt><dd>Manuscript</dd>",
       "<dt>Abbreviation</dt><dd>RSG</dd>", "<blockquote><p>Le cinquième jour</p></blockquote>",
       "<span class=\"kl-repository\">Archives des Yvelines</span><address>"
       "2 avenue de Lunca",
       "call number GG 12", "<p>Microfilmed in 1970</p>",
       "Louis de Bourbon</a> <span class=\"kl-years\">(1638–1715)</span>",
       "Louis and Maria &lt;Theresa&gt;"});
}

// The Nu HTML Checker on a page with every section, in a minimal document
// with the page's stylesheet.
TEST(PersonPage, PassesTheHtmlChecker) {
  // NODE_TOOLS overrides the default folder, which is given relative to the test data.
  const char* tools = std::getenv("NODE_TOOLS");
  const std::filesystem::path dir =
      tools != nullptr ? std::filesystem::path(tools)
                       : std::filesystem::path(KINLOOM_TEST_DATA) / "../../build/npm-tools";
  const std::filesystem::path vnu = dir / "node_modules/vnu-jar/build/dist/vnu.jar";
  // Only the exact value "true" counts as a CI run.
  const bool ci = std::getenv("CI") != nullptr && std::string(std::getenv("CI")) == "true";
  std::string missing;
  // The shell's own lookup, with its output discarded; a status other than 0 means that no java
  // command was found.
  if (std::system("command -v java > /dev/null 2>&1") != 0) missing = "Java is not installed";
  // Tested only if Java was found, so the first reason is the one reported.
  if (missing.empty() && !std::filesystem::exists(vnu)) missing = "no vnu.jar at " + vnu.string();
  if (!missing.empty()) {
    // On CI a missing tool fails the test, so the check cannot drop out unnoticed there; elsewhere
    // it is skipped with the reason.
    if (ci) FAIL() << missing;
    GTEST_SKIP() << missing;
  }
  const FileSite site(kLouis);
  testing::ScopedTempDir tmp;
  SourceCiters citers;
  citers.people.push_back(*site.links().person("I1"));
  // An open page, a private page and a source page, since each leaves out or adds different
  // markup.
  const RecordPage pages[] = {site.Person("I1"), site.Person("I1", false),
                              site.Source("S1", citers)};
  std::string files;
  for (std::size_t i = 0; i < std::size(pages); ++i) {
    const std::string name = "page" + std::to_string(i) + ".htm";
    // Title and description go in as they stand, so they must already be escaped, including double
    // quotes, as the description sits inside an attribute. The names are bare because the shell
    // command below uses them relative to the working directory.
    testing::WriteFile(name,
                       "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<title>" +
                           pages[i].title +
                           "</title><meta name=\"description\" "
                           "content=\"" +
                           pages[i].description + "\"><style>\n" +
                           std::string(Asset("person.css")) + "</style></head><body><main><h1>" +
                           pages[i].title + "</h1>" + pages[i].body + "</main></body></html>\n");
    files += " " + name;
  }
  // The quotes keep a path with spaces in one piece. With --Werror a warning fails the run as an
  // error does. Standard output is redirected first and standard error then joined to it, so both
  // end up in vnu.out.
  const std::string command = "java -Xss8m -jar '" + vnu.string() +
                              "' --Werror --also-check-css --no-langdetect --format gnu" + files +
                              " > vnu.out 2>&1";
  const int status = std::system(command.c_str());
  // The checker's messages are printed on failure, since the status alone does not tell which page
  // or element is at fault.
  EXPECT_EQ(status, 0) << testing::ReadFile("vnu.out");
}

}  // namespace
}  // namespace kinloom
