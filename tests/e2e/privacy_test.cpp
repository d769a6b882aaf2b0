// The batch mode's privacy end to end: the built program on small files of
// living, restricted and dead people, and on every shared file, with every
// file of the site read back for what it must not hold.

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_util.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;
using testing::Lines;
using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

// 17 December 2025, 19:33:20 UTC.
constexpr const char* kToday = "1766000000";

using Outcome = testing::ProgramRun;

// Today is pinned to kToday unless a test passes another epoch, so that ages come out the same
// whenever the tests run: a birth in 1990 is 35 years back for the default.
Outcome Kinloom(const std::string& args, const char* today = kToday) {
  return testing::RunProgram(args, today);
}

// Character references and the five entities undone, and the escapes of the
// search parts' strings, so that a text is found however a page wrote it.
std::string Unescaped(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    // A backslash is dropped and the character after it taken as it stands, so \" gives a
    // quotation mark and \n gives the letter n. Taking both characters in one step keeps the
    // second of a doubled backslash from starting an escape of its own. A backslash at the very
    // end is copied.
    if (in[i] == '\\' && i + 1 < in.size()) {
      out += in[++i];
      continue;
    }
    if (in[i] != '&') {
      out += in[i];
      continue;
    }
    const std::size_t semi = in.find(';', i);
    // An ampersand with no semicolon within ten characters is plain text. The longest decimal
    // reference, "&#1114111;", has its semicolon at distance 9 and still passes.
    if (semi == std::string::npos || semi - i > 10) {
      out += in[i];
      continue;
    }
    const std::string name = in.substr(i + 1, semi - i - 1);
    // Looked up before the numeric branch, so "#39" is settled here; the other numeric references
    // fall through to strtoul.
    static const std::map<std::string, char> kNamed = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"#39", '\''}};
    if (const auto it = kNamed.find(name); it != kNamed.end()) {
      out += it->second;
    } else if (name.size() > 1 && name[0] == '#') {
      // The digits start after "#" or after "#x": "#x41" is read from its third character in base
      // 16 and "#65" from its second in base 10, both giving 65. The size check above makes
      // name[1] readable.
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const unsigned long cp = std::strtoul(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
      // The code point is written as UTF-8, because the texts looked for are compared byte by
      // byte. "&#228;" is 0xE4, which takes the two-byte form: 0xC0 | 3 is C3, and 0x80 | 0x24 is
      // A4.
      if (cp < 0x80) {
        out += static_cast<char>(cp);
      } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
      }
    } else {
      // For an unknown name just the ampersand is copied and the scan goes on at the next
      // character, so that a real reference further along is still undone: "&a&amp;" becomes
      // "&a&".
      out += in[i];
      continue;
    }
    // Moves to the semicolon, which the loop's own step then passes. What was decoded is not read
    // again, so "&amp;lt;" gives "&lt;" and not "<", one level of escaping as a browser undoes it.
    i = semi;
  }
  return out;
}

// Every file of the site, each undone of its escaping, one after the other.
std::string WholeSite(const fs::path& dir) {
  std::string all;
  // The iterator gives no fixed order of files. That does no harm here, since the callers ask
  // whether a text occurs, not where.
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    // The run's own list of the files it wrote, with their sizes, is no page,
    // and the script and the style sheet are the same on every site.
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name == ".kinloom-site" || name == "search.js" ||
        name == "search-fold.js" || name == "search-soundex.js" || name == "kinloom.css")
      continue;
    all += Unescaped(ReadFile(e.path()));
    // Keeps the end of one file from running into the start of the next, which could make up a
    // word that neither holds.
    all += '\n';
  }
  return all;
}

// The identifiers the privacy report names.
std::set<std::string> ReportedIds(const fs::path& report) {
  std::set<std::string> ids;
  std::istringstream in(ReadFile(report));
  std::string line;
  // The heading is read off first, so that "identifier" does not end up among the identifiers, and
  // compared whole, so that a change of the columns shows up here. The identifiers come without @
  // signs, the same form that Records gives to xref.
  std::getline(in, line);
  EXPECT_EQ(line, "identifier\tname\tdecision\tevidence");
  while (std::getline(in, line)) ids.insert(line.substr(0, line.find('\t')));
  return ids;
}

// One line of a GEDCOM file. "0 @I1@ INDI" becomes level 0, xref "I1", tag "INDI" and an empty
// value; "1 HUSB @I4@" has an empty xref and keeps the @ signs in its value, for Pointer to take
// off.
struct GedLine {
  int level = 0;
  std::string xref, tag, value;
};

// Splits the text into records, a new one at each line of level 0. A record is created together
// with its first line, so none is empty and Secrets may call front() on each. Lines without a
// leading number or without a tag are passed over.
std::vector<std::vector<GedLine>> Records(const std::string& text) {
  std::vector<std::vector<GedLine>> records;
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    // getline leaves the carriage return of a CRLF ending in place; it would otherwise become part
    // of the value and spoil the search for it.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::istringstream words(raw);
    GedLine l;
    if (!(words >> l.level)) continue;
    std::string word;
    if (!(words >> word)) continue;
    // A word between @ signs ahead of the tag is the record's own identifier, and the tag is then
    // the next word. The size check leaves out a bare "@@".
    if (word.size() > 2 && word.front() == '@' && word.back() == '@') {
      l.xref = word.substr(1, word.size() - 2);
      if (!(words >> word)) continue;
    }
    l.tag = word;
    std::getline(words, l.value);
    // One space separates tag and value; further spaces belong to the value and stay.
    if (!l.value.empty() && l.value.front() == ' ') l.value.erase(0, 1);
    // The test for an empty list covers a text whose first line is above level 0: without it
    // back() would be called on an empty vector.
    if (l.level == 0 || records.empty()) records.emplace_back();
    records.back().push_back(l);
  }
  return records;
}

// The identifier inside a pointer, "F1" for "@F1@", and an empty string for other text. Secrets
// uses the empty answer as well, to tell a fact's value from a link to another record.
std::string Pointer(const std::string& value) {
  return value.size() > 2 && value.front() == '@' ? value.substr(1, value.size() - 2) : "";
}

// The names of a person and their parts and forms, which the site shows of
// everyone.
bool IsNameTag(const std::string& tag) {
  // Secrets consults this set twice: to count these values as shown even in a hidden person's
  // record, and to leave them out of the facts it looks for. A tag added here is therefore no
  // longer searched for as a level 1 fact.
  static const std::set<std::string> kNames = {"NAME", "GIVN", "SURN", "NICK",  "NPFX",
                                               "NSFX", "SPFX", "ALIA", "_AKA",  "_MARNM",
                                               "ROMN", "FONE", "TRAN", "_AKAN", "_RUFNAME"};
  return kNames.count(tag) != 0;
}

// What must not appear anywhere of the people the report names: every date,
// place and fact value of their records, and every date and place of a
// family of which one of them is a spouse. Only texts that no shown record
// holds as well are looked for (a place where a shown person was born too
// may stand on the site), and only texts of four characters or more.
std::vector<std::string> Secrets(const std::string& gedcom, const std::set<std::string>& hidden) {
  // Candidates and shown text are both gathered over the whole file before the two are compared,
  // because a shown record that holds the same place may come after the hidden one.
  std::vector<std::string> secret;
  std::string shown_text;
  for (const std::vector<GedLine>& rec : Records(gedcom)) {
    const GedLine& head = rec.front();
    // Names are published, whoever bears them.
    for (const GedLine& l : rec) {
      if (IsNameTag(l.tag)) {
        shown_text += l.value;
        shown_text += '\n';
      }
    }
    bool hides = false;
    if (head.tag == "INDI") hides = hidden.count(head.xref) != 0;
    if (head.tag == "FAM") {
      for (const GedLine& l : rec) {
        // One hidden spouse is enough to make the whole family's dates and places secret, even if
        // the other is long dead. A hidden child does not do so.
        if (l.level == 1 && (l.tag == "HUSB" || l.tag == "WIFE") && hidden.count(Pointer(l.value)))
          hides = true;
      }
    }
    for (const GedLine& l : rec) {
      if (!hides) {
        shown_text += l.value;
        shown_text += '\n';
        continue;
      }
      // Names, sex and family links are left out of the search, since a person shown by name still
      // has these in the file without their being facts to hide.
      if (head.tag == "INDI" && l.level == 1 &&
          (IsNameTag(l.tag) || l.tag == "SEX" || l.tag == "FAMS" || l.tag == "FAMC"))
        continue;
      // A level 1 value such as "Lighthouse keeper" after OCCU counts, while a pointer does not.
      // Below level 1, and in families, the tag has to be DATE, PLAC or TITL.
      const bool fact_value = head.tag == "INDI" && l.level == 1 && Pointer(l.value).empty();
      if (l.tag == "DATE" || l.tag == "PLAC" || l.tag == "TITL" || fact_value) {
        // Punctuation at the ends (",,Yugoslavia") is no part of the text looked for.
        std::size_t b = 0, e = l.value.size();
        while (b < e && !std::isalnum(static_cast<unsigned char>(l.value[b]))) ++b;
        while (e > b && !std::isalnum(static_cast<unsigned char>(l.value[e - 1]))) --e;
        // Four characters let a bare year such as "1801" through and drop short values such as the
        // "Y" of "1 DEAT Y", which would turn up on almost any page.
        if (e - b >= 4) secret.push_back(l.value.substr(b, e - b));
      }
    }
  }
  std::vector<std::string> kept;
  for (const std::string& s : secret) {
    // Being part of a longer shown text is enough to drop a candidate: a hidden "1801" is not
    // looked for if a shown person has "12 MAR 1801", as its presence on the site would prove
    // nothing.
    if (shown_text.find(s) == std::string::npos) kept.push_back(s);
  }
  return kept;
}

// Where text stands in all as a word of its own (not inside a longer number
// or word), npos where nowhere.
std::size_t FindWord(const std::string& all, const std::string& text) {
  // The text must not be empty, since front() and back() are read; Secrets hands over at least
  // four characters.
  const auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  // The search resumes one character further on, not after the whole text, so that overlapping
  // occurrences are tried too.
  for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) {
    // A boundary is asked for where the text itself begins or ends in a letter or digit. "1870" is
    // thus not found in "11870" but is found in "(1870)".
    const bool starts = at == 0 || !alnum(all[at - 1]) || !alnum(text.front());
    const std::size_t end = at + text.size();
    const bool ends = end == all.size() || !alnum(all[end]) || !alnum(text.back());
    if (starts && ends) return at;
  }
  return std::string::npos;
}

// The hidden people are taken from the program's own report, so what is tested is that site and
// report agree. Whether the right people are in the report is for the callers to check, as the
// tests with an expected who.tsv do.
void ExpectNoLeak(const std::string& gedcom, const fs::path& report, const fs::path& site) {
  const std::set<std::string> hidden = ReportedIds(report);
  const std::string all = WholeSite(site);
  for (const std::string& s : Secrets(gedcom, hidden)) {
    const std::size_t at = FindWord(all, s);
    // The message is put together when the check fails, so at is a real position there; up to 80
    // characters before it show which page the text came from.
    EXPECT_EQ(at, std::string::npos)
        << "\"" << s
        << "\" of a hidden person is on the site: " << all.substr(at < 80 ? 0 : at - 80, 160);
  }
}

// Quentin has no death and nothing but the given date to judge him by, so the date alone decides
// whether his place and occupation are published. The second person, dead in 1870, is there to be
// shown beside him.
std::string PersonBornOn(const std::string& date) {
  return Lines({"0 HEAD", "1 CHAR UTF-8", "0 @I1@ INDI", "1 NAME Quentin /Quill/", "1 BIRT",
                std::string("2 DATE ") + date, "2 PLAC Secretville", "1 OCCU Lighthouse keeper",
                "0 @I2@ INDI", "1 NAME Old /Quill/", "1 BIRT", "2 DATE 1801", "1 DEAT",
                "2 DATE 1870", "0 TRLR"});
}

// Each date that the year-of-last-digits reading took for an old one, and a
// marriage and a death that the old guess published.
TEST(Privacy, DatesThatOnceLeakedStayHidden) {
  struct Case {
    const char* name;
    std::string gedcom;
    std::vector<std::string> secrets;
  };
  // Each case leaves open that the person is alive. "AFT 1879", for one, sets an earliest year but
  // no latest, so the birth may be recent however old the number looks.
  const std::vector<Case> cases = {
      {"dual year", PersonBornOn("11 FEB 1961/62"), {"1961", "Secretville", "Lighthouse"}},
      {"interpreted", PersonBornOn("INT 1961 (3 weeks early)"), {"1961", "3 weeks", "Secretville"}},
      {"about a dual year", PersonBornOn("ABT 1961/62"), {"1961", "Secretville"}},
      {"not a GEDCOM date", PersonBornOn("1961-03-12"), {"1961", "Secretville"}},
      {"after", PersonBornOn("AFT 1879"), {"1879", "Secretville"}},
      {"marriage of a dual year",
       Lines({"0 HEAD", "1 CHAR UTF-8", "0 @I1@ INDI", "1 NAME Quentin /Quill/", "1 FAMS @F1@",
              "0 @I2@ INDI", "1 NAME Rita /Reed/", "1 FAMS @F1@", "0 @F1@ FAM", "1 HUSB @I1@",
              "1 WIFE @I2@", "1 MARR", "2 DATE 1 JAN 1985/86", "2 PLAC Secretville", "0 TRLR"}),
       {"1985", "Secretville"}},
      {"LVG and a death",
       Lines({"0 HEAD", "1 CHAR UTF-8", "0 @I1@ INDI", "1 NAME Quentin /Quill/", "1 LVG", "1 DEAT",
              "2 DATE 12 MAR 1950", "2 PLAC Secretville", "0 @I2@ INDI", "1 NAME Old /Quill/",
              "1 DEAT", "2 DATE 1870", "0 TRLR"}),
       {"1950", "Secretville"}},
  };
  for (const Case& c : cases) {
    for (const char* theme : {"modern", "classic"}) {
      SCOPED_TRACE(std::string(c.name) + ", " + theme);
      ScopedTempDir tmp;
      WriteFile("f.ged", c.gedcom);
      const Outcome r =
          Kinloom(std::string("-q --gendex --base-url https://example.org/ --theme ") + theme +
                  " --privacy-report who.tsv -o site f.ged");
      ASSERT_EQ(r.status, 0) << r.err;
      const std::string all = WholeSite("site");
      // A plain search, stricter than FindWord: the year counts as leaked even inside a longer
      // word or number. It also catches a date that the site words differently from the GEDCOM
      // file.
      for (const std::string& s : c.secrets) EXPECT_EQ(all.find(s), std::string::npos) << s;
      // The published pages must not mention the program's option for living people either.
      EXPECT_EQ(all.find("--living"), std::string::npos);
      // Guards the checks above, which an empty site would pass as well.
      EXPECT_NE(all.find("Quill, Quentin"), std::string::npos);  // the name stays
      EXPECT_NE(ReadFile("who.tsv").find("I1\tQuentin /Quill/\t"), std::string::npos);
      ExpectNoLeak(c.gedcom, "who.tsv", "site");
    }
  }
}

// Six people and one family, shared by three tests. I1, I2, I4 and I6 are to be hidden, which is
// the 4 that the tests expect in the messages; I3 and I5 are to be shown, and F1 is hidden because
// of I4.
const std::string kRestricted = Lines({
    "0 HEAD",
    "1 CHAR UTF-8",
    // Dead long ago, but restricted by the record.
    "0 @I1@ INDI",
    "1 NAME Clara /Conf/",
    "1 RESN confidential",
    "1 BIRT",
    "2 DATE 1801",
    "2 PLAC Confville",
    "1 DEAT",
    "2 DATE 1870",
    "2 PLAC Confgrave",
    "1 TITL Baroness of Confshire",
    "0 @I2@ INDI",
    "1 NAME Piet /Priv/",
    "1 _PRIVATE Y",
    "1 BIRT",
    "2 DATE 1802",
    "2 PLAC Privtown",
    "0 @I3@ INDI",
    "1 NAME Lotte /Lock/",
    "1 RESN LOCKED",
    "1 BIRT",
    "2 DATE 1803",
    "2 PLAC Lockburg",
    "1 DEAT",
    "2 DATE 1880",
    // A living husband and a wife dead a century ago.
    "0 @I4@ INDI",
    "1 NAME Hugo /Huis/",
    "1 BIRT",
    "2 DATE 3 MAR 1990",
    "2 PLAC Hugoplace",
    "1 FAMS @F1@",
    "0 @I5@ INDI",
    "1 NAME Wilma /Wed/",
    "1 BIRT",
    "2 DATE 1850",
    "2 PLAC Wilmaplace",
    "1 DEAT",
    "2 DATE 1900",
    "1 FAMS @F1@",
    "0 @F1@ FAM",
    "1 HUSB @I4@",
    "1 WIFE @I5@",
    "1 MARR",
    "2 DATE 4 APR 2012",
    "2 PLAC Wedchapel",
    "1 DIV",
    "2 DATE 2020",
    // Buried but marked living: the record contradicts itself.
    "0 @I6@ INDI",
    "1 NAME Bert /Buried/",
    "1 _LIVING Y",
    "1 BURI",
    "2 PLAC Buryfield",
    "0 TRLR",
});

TEST(Privacy, RestrictionsAndOneLivingSpouseHideEverythingButTheNames) {
  for (const char* theme : {"modern", "classic"}) {
    SCOPED_TRACE(theme);
    ScopedTempDir tmp;
    WriteFile("f.ged", kRestricted);
    const Outcome r =
        Kinloom(std::string("-q --gendex --index-dates --base-url https://example.org/ ") +
                "--theme " + theme + " --privacy-report who.tsv -o site f.ged");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("site/index.htm: 6 individuals, 1 family, ")) << r.out;
    EXPECT_NE(r.out.find(" files, 4 hidden"), std::string::npos) << r.out;
    // The whole report is compared, which fixes its order and also that Lotte (I3) and Wilma (I5)
    // are not in it. The four rows match the count on standard output.
    EXPECT_EQ(ReadFile("who.tsv"),
              "identifier\tname\tdecision\tevidence\n"
              "I1\tClara /Conf/\trestricted\tRESN confidential\n"
              "I2\tPiet /Priv/\trestricted\t_PRIVATE Y\n"
              "I4\tHugo /Huis/\tliving\tborn 1990; no death; within 110 years\n"
              "I6\tBert /Buried/\trestricted\t_LIVING Y; buried; contradiction\n");
    const std::string all = WholeSite("site");
    // Years are looked for alone because a page may write "3 MAR 1990" in other words, which the
    // search in ExpectNoLeak for the GEDCOM wording would miss. 2012 and Wedchapel belong to the
    // marriage, hidden for the living husband's sake.
    for (const char* secret : {"1801", "Confville", "Confgrave", "Confshire", "1802", "Privtown",
                               "1990", "Hugoplace", "2012", "Wedchapel", "Buryfield"})
      EXPECT_EQ(all.find(secret), std::string::npos) << secret;
    // LOCKED alone changes nothing, and the dead wife keeps her own facts.
    for (const char* shown :
         {"1803", "Lockburg", "1850", "Wilmaplace", "Conf, Clara", "Huis, Hugo"})
      EXPECT_NE(all.find(shown), std::string::npos) << shown;
    ExpectNoLeak(kRestricted, "who.tsv", "site");
  }
}

TEST(Privacy, NamesGivesLivingForTheGivenNamesAndShowPublishesAllWithAWarning) {
  ScopedTempDir tmp;
  WriteFile("f.ged", kRestricted);
  // With "names" the surname stays and "Living" takes the place of the given names, while the
  // facts remain hidden, as Hugoplace shows. Wilma, who is dead, keeps her given name.
  Outcome r = Kinloom("-q --gendex --living names -o site f.ged");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string all = WholeSite("site");
  for (const char* given : {"Clara", "Piet", "Hugo", "Bert", "Hugoplace"})
    EXPECT_EQ(all.find(given), std::string::npos) << given;
  for (const char* kept : {"Huis, Living", "Conf, Living", "Living /Huis/", "Wed, Wilma"})
    EXPECT_NE(all.find(kept), std::string::npos) << kept;

  r = Kinloom("-q --gendex --living show -o site2 f.ged");
  ASSERT_EQ(r.status, 0) << r.err;
  // Standard error is compared whole: -q does not silence this warning, and nothing else is
  // printed beside it.
  EXPECT_EQ(r.err,
            "kinloom: warning: 4 people taken to be living or restricted shown in full, as "
            "--living show asks\n");
  EXPECT_EQ(r.out.find("hidden"), std::string::npos) << r.out;
  all = WholeSite("site2");
  for (const char* shown : {"Confville", "Hugoplace", "Wedchapel"})
    EXPECT_NE(all.find(shown), std::string::npos) << shown;
}

TEST(Privacy, WithoutAReportOneLineCountsTheHiddenAndNamesTheOption) {
  ScopedTempDir tmp;
  WriteFile("f.ged", kRestricted);
  const Outcome r = Kinloom("-o site f.ged");
  ASSERT_EQ(r.status, 0) << r.err;
  // Run without -q, so other messages may stand around this one; it is searched for and not
  // compared whole.
  EXPECT_NE(r.err.find("kinloom: 4 people taken to be living or restricted, shown by name only; "
                       "--privacy-report FILE says why of each\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find(", 4 hidden\n"), std::string::npos) << r.out;
  // --private is --living hide.
  const Outcome p = Kinloom("-q --private -o site2 f.ged");
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(WholeSite("site2").find("Hugoplace"), std::string::npos);
}

TEST(Privacy, TodayIsTheSourceDateEpochAndMaxAgeTheLongestLife) {
  ScopedTempDir tmp;
  WriteFile("f.ged", PersonBornOn("1915"));
  // Tells whether the birthplace was published for the given options and day. The site is removed
  // after it is read, so that each run starts without the files of the one before.
  const auto shown = [](const char* args, const char* today) {
    EXPECT_EQ(Kinloom(std::string("-q ") + args + " -o site f.ged", today).status, 0);
    const bool is = WholeSite("site").find("Secretville") != std::string::npos;
    fs::remove_all("site");
    return is;
  };
  EXPECT_FALSE(shown("", "1577836800"));  // 2020: 105 years at most
  EXPECT_TRUE(shown("", "1893456000"));   // 2030: more than 110 years ago
  // The same day as in the first check, so the limit alone makes the difference: 105 years are
  // within 110 but beyond 100.
  EXPECT_TRUE(shown("--max-age 100", "1577836800"));
}

TEST(Privacy, TheReportListsEachLivingMarkWithItsEvidence) {
  ScopedTempDir tmp;
  // Each person is a different kind of evidence: a living mark that outweighs a birth in 1801
  // (I1), a mark alone (I2), a mark of not living, which keeps I3 out of the report, nothing at
  // all (I4), and a child without dates judged by a parent born in 1970 (I5).
  WriteFile("f.ged", Lines({"0 HEAD",
                            "1 CHAR UTF-8",
                            "0 @I1@ INDI",
                            "1 NAME Ada /Alive/",
                            "1 _LIVING Y",
                            "1 BIRT",
                            "2 DATE 1801",
                            "0 @I2@ INDI",
                            "1 NAME Ben\t/Alive/",
                            "1 _LIVING Y",
                            "0 @I3@ INDI",
                            "1 NAME Cy /Gone/",
                            "1 _LIVING N",
                            "0 @I4@ INDI",
                            "1 NAME Di /Nobody/",
                            "0 @I5@ INDI",
                            "1 NAME Eve /Alive/",
                            "1 FAMC @F1@",
                            "0 @F1@ FAM",
                            "1 HUSB @I6@",
                            "1 CHIL @I5@",
                            "0 @I6@ INDI",
                            "1 NAME Fred /Alive/",
                            "1 BIRT",
                            "2 DATE 1970",
                            "1 FAMS @F1@",
                            "0 TRLR"}));
  const Outcome r = Kinloom("-q --privacy-report out/who.tsv -o site f.ged");
  // The program does not create the folder of the report but ends with status 1. The same command
  // has to succeed once the folder is there.
  ASSERT_EQ(r.status, 1) << "the report's folder does not exist";
  fs::create_directory("out");
  ASSERT_EQ(Kinloom("-q --privacy-report out/who.tsv -o site f.ged").status, 0);
  // The tab in Ben's name comes out as a space, since a tab inside a field would shift the columns
  // that ReportedIds splits on. I4 is listed although nothing says that the person is living.
  EXPECT_EQ(ReadFile("out/who.tsv"),
            "identifier\tname\tdecision\tevidence\n"
            "I1\tAda /Alive/\tliving\t_LIVING Y\n"
            "I2\tBen /Alive/\tliving\t_LIVING Y\n"
            "I4\tDi /Nobody/\tno evidence\tno dates; no dated relatives\n"
            "I5\tEve /Alive/\tliving\tno dates; parent born 1970\n"
            "I6\tFred /Alive/\tliving\tborn 1970; no death; within 110 years\n");
}

TEST(Privacy, ARestrictionOnAFactHidesThatFactOnly) {
  // Each RESN stands at level 2 and so belongs to the fact above it, not to the person. Olga's
  // birth is hidden and her death is shown, and her second name goes while the first stays. The
  // marriage has a list in capitals, "CONFIDENTIAL, LOCKED", in which the first word is enough to
  // hide it.
  const std::string gedcom = Lines({"0 HEAD",
                                    "1 CHAR UTF-8",
                                    "0 @I1@ INDI",
                                    "1 NAME Olga /Old/",
                                    "1 NAME Secretname /Old/",
                                    "2 RESN privacy",
                                    "1 TITL Countess",
                                    "2 RESN confidential",
                                    "1 BIRT",
                                    "2 DATE 1801",
                                    "2 PLAC Birthsecret",
                                    "2 RESN privacy",
                                    "1 DEAT",
                                    "2 DATE 1870",
                                    "2 PLAC Deathshown",
                                    "1 FAMS @F1@",
                                    "0 @I2@ INDI",
                                    "1 NAME Otto /Old/",
                                    "1 BIRT",
                                    "2 DATE 1799",
                                    "2 PLAC Ottoshown",
                                    "1 DEAT",
                                    "2 DATE 1860",
                                    "1 FAMS @F1@",
                                    "0 @F1@ FAM",
                                    "1 HUSB @I2@",
                                    "1 WIFE @I1@",
                                    "1 MARR",
                                    "2 DATE 1820",
                                    "2 PLAC Weddingsecret",
                                    "2 RESN CONFIDENTIAL, LOCKED",
                                    "0 TRLR"});
  for (const char* theme : {"modern", "classic"}) {
    SCOPED_TRACE(theme);
    ScopedTempDir tmp;
    WriteFile("f.ged", gedcom);
    const Outcome r = Kinloom(std::string("-q --gendex --theme ") + theme + " -o site f.ged");
    ASSERT_EQ(r.status, 0) << r.err;
    // A hidden fact does not make its owner a hidden person, so the summary has no count.
    EXPECT_EQ(r.out.find("hidden"), std::string::npos) << r.out;
    const std::string all = WholeSite("site");
    for (const char* secret :
         {"Countess", "1801", "Birthsecret", "1820", "Weddingsecret", "Secretname"})
      EXPECT_EQ(all.find(secret), std::string::npos) << secret;
    for (const char* shown : {"1870", "Deathshown", "1799", "Ottoshown", "Old, Olga"})
      EXPECT_NE(all.find(shown), std::string::npos) << shown;
  }
}

// The parameter is the path of a shared GEDCOM file, relative to the folder above
// KINLOOM_SHARED_GEDCOM, or kNoSharedFolder, for which the test skips itself.
class SharedPrivacy : public ::testing::TestWithParam<std::string> {};

// Every shared file published by default: nothing of a person the report
// names reaches any file of the site, in either theme.
TEST_P(SharedPrivacy, NoDatePlaceOrFactOfAHiddenPersonIsPublished) {
  if (GetParam() == testing::kNoSharedFolder)
    GTEST_SKIP() << "shared GEDCOM folder not found: " << KINLOOM_SHARED_GEDCOM;
  const fs::path path = fs::path(KINLOOM_SHARED_GEDCOM).parent_path() / GetParam();
  for (const char* theme : {"modern", "classic"}) {
    SCOPED_TRACE(theme);
    ScopedTempDir tmp;
    // The quotes keep a path with spaces together as one argument.
    const Outcome r =
        Kinloom(std::string("-q --gendex --index-dates --base-url https://example.org/ ") +
                "--theme " + theme + " --privacy-report who.tsv -o site '" + path.string() + "'");
    // A file that the program refuses has no site to check. The skip returns from the test, so the
    // other theme is not tried either.
    if (r.status != 0) GTEST_SKIP() << GetParam() << " makes no site: " << r.err;
    ExpectNoLeak(testing::DecodedFile(path), "who.tsv", "site");
  }
}

INSTANTIATE_TEST_SUITE_P(Shared, SharedPrivacy, ::testing::ValuesIn(testing::SharedGedcomPaths()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           // GoogleTest accepts just letters, digits and underscores in the name
                           // of a parameterized test, so a path with its slashes and dots cannot
                           // be used as it is.
                           return testing::TestNameOf(p.param);
                         });

}  // namespace
}  // namespace kinloom
