/*
 * Checks the search index from its smallest parts up to the files a site gets. The first tests
 * hold the string escaping, word splitting, year reading, posting lists and file names against
 * fixed tables. The fixture then fills the global tables with people by hand, has WriteSearch
 * write into a temporary "site" folder, and compares the resulting bytes. The last test runs the
 * page's own folding script under node and matches its query forms with the words stored for a
 * name. Expected values are exact text, so a change of the index format must be made here and in
 * the page's scripts together.
 */
#include "search/search.h"

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assets.h"
#include "core/kinloom.h"
#include "page_script.h"
#include "test_util.h"
#include "text/escape.h"
#include "utils/strings.h"

namespace kinloom {
namespace {

using testing::ReadFile;

TEST(SearchJsString, NothingCanEndTheStringOrTheScript) {
  const struct {
    std::string_view in, out;
  } cases[] = {
      {"M\xC3\xBCller", "M\xC3\xBCller"},
      {"<img src=x onerror=alert(1)>", "\\u003cimg src=x onerror=alert(1)\\u003e"},
      {"</script><!-- -->", "\\u003c/script\\u003e\\u003c!-- --\\u003e"},
      {"a\"b'c`d${e}", "a\\\"b\\u0027c\\u0060d${e}"},
      {"back\\slash & co", "back\\\\slash \\u0026 co"},
      {"line\xE2\x80\xA8par\xE2\x80\xA9", "line\\u2028par\\u2029"},
      {"tab\there\nnl\x7f", "tab\\u0009here\\u000anl\\u007f"},
      {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendJsString(out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

// The order of the words counts, since whole vectors are compared. A form equal to one already
// there is not repeated, so "Anna Anna" gives one word, while "Müller" gives "muller" and then
// "mueller".
TEST(SearchWords, KeyWordsThenFoldedWordsThatDiffer) {
  const struct {
    std::string_view name;
    std::vector<std::string> words;
  } cases[] = {
      {"Muller", {"muller"}},
      {"M\xC3\xBCller", {"muller", "mueller"}},
      {"MU\xCC\x88LLER", {"muller", "mueller"}},  // decomposed on input
      {"\xC5\xBB"
       "ak",
       {"zak"}},
      // Greek: the tonos dropped, as the page folds "ελενη" and "Ελένη" alike.
      {"\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7",
       {"elene", "\xCE\xB5\xCE\xBB\xCE\xB5\xCE\xBD\xCE\xB7"}},
      {"\xD0\x92\xD0\xBB\xD0\xB0\xD0\xB4\xD0\xB8\xD0\xBC\xD0\xB8\xD1\x80",
       {"vladimir", "\xD0\xB2\xD0\xBB\xD0\xB0\xD0\xB4\xD0\xB8\xD0\xBC\xD0\xB8\xD1\x80"}},
      {"\xE6\x88\x90\xE5\x90\x89\xE6\x80\x9D\xE6\xB1\x97",
       {"cheng", "ji", "si", "han", "\xE6\x88\x90\xE5\x90\x89\xE6\x80\x9D\xE6\xB1\x97"}},
      {"Gro\xC3\x9F", {"gross"}},
      {"O'Brien-Smith 2nd", {"o", "brien", "smith", "2nd"}},
      {"Anna Anna", {"anna"}},
      {"<img src=x>", {"img", "src", "x"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(IndexedWords(c.name), c.words) << c.name;
}

// A run must be three or four digits long as a whole: the 12 of "12 MAR 1850" is passed over, and
// "12345" gives nothing rather than its first four digits.
TEST(SearchYears, FirstRunOfThreeOrFourDigits) {
  const struct {
    std::string_view date, year;
  } cases[] = {
      {"12 MAR 1850", "1850"},
      {"ABT 850", "850"},
      {"BET 1840 AND 1850", "1840"},
      {"1750/51", "1750"},
      {"@#DJULIAN@ 3 JAN 1700", "1700"},
      {"MAR 12345", ""},
      {"", ""},
      {"unknown", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(YearOf(c.date), c.year) << c.date;
}

// The reading that assets/search.js does, for checking the code both ways.
std::vector<std::uint32_t> DecodePostings(std::string_view s) {
  // A character's position here is its value, 0 to 63: the low five bits carry data and 32 says
  // that another character follows.
  constexpr std::string_view digits =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";
  std::vector<std::uint32_t> ids;
  std::size_t pos = 0;
  const auto next = [&] {
    std::uint64_t v = 0, c = 0;
    do {
      // Using at() makes a number cut off at the end of the string throw instead of reading past
      // it.
      c = digits.find(s.at(pos++));
      v = v * 32 + (c & 31);
    } while (c >= 32);
    return v;
  };
  // Starting at -1 keeps the gap at 1 or more even for id 0, which is therefore written as "2":
  // gap 1, doubled, with no run.
  std::int64_t last = -1;
  while (pos < s.size()) {
    const std::uint64_t v = next();
    const std::int64_t first = last + static_cast<std::int64_t>(v / 2);
    // An odd number announces a run, whose length less two is the next number; an even one stands
    // for a single id. "31" reads as 3, gap 1 with a run, then 1, a run of three: ids 0, 1 and 2.
    const std::int64_t end = first + (v % 2 ? static_cast<std::int64_t>(next()) + 2 : 1);
    for (std::int64_t n = first; n < end; ++n) ids.push_back(static_cast<std::uint32_t>(n));
    last = end - 1;
  }
  return ids;
}

TEST(SearchPostings, GapsAndRuns) {
  EXPECT_EQ(EncodePostings({}), "");
  EXPECT_EQ(EncodePostings({0}), "2");
  EXPECT_EQ(EncodePostings({0, 1, 2}), "31");   // a run of three from gap 1
  EXPECT_EQ(EncodePostings({40}), "YI");        // 82 = 2 * 32 + 18
  EXPECT_EQ(EncodePostings({5, 7, 8}), "C50");  // gap 6, then gap 2 and a run of two
  // The fixed seed and the plain remainder, in place of a library distribution, give the same
  // lists on each platform.
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    std::vector<std::uint32_t> ids;
    std::uint32_t n = 0;
    for (int k = 0; k < 300; ++k) {
      // Odd rounds step by 1 to 3, which makes many runs; even rounds step by up to 200000, which
      // needs numbers of several characters. A step is at least 1, so the ids rise strictly as the
      // gaps require.
      n += 1 + random() % (round % 2 ? 3 : 200000);
      ids.push_back(n);
    }
    ASSERT_EQ(DecodePostings(EncodePostings(ids)), ids);
  }
}

// A character outside ASCII becomes its code point in lower-case hex between two underscores, so
// ü, U+00FC, gives "_fc_".
TEST(SearchFileNames, KeysAsFileNames) {
  EXPECT_EQ(KeyFileName("mu"), "mu");
  EXPECT_EQ(KeyFileName("m\xC3\xBC"), "m_fc_");
  EXPECT_EQ(KeyFileName("\xE6\x88\x90\xE5\x90\x89"), "_6210__5409_");
  // The literal is in two pieces because a hex escape takes in all hex digits after it, and the
  // "1" would otherwise join \x80.
  EXPECT_EQ(KeyFileName("\xF0\x9F\x98\x80"
                        "1"),
            "_1f600_1");
}

class WriteSearchTest : public ::testing::Test {
 protected:
  // The member dir_ is built before SetUp runs, so "site" is created inside the temporary
  // directory and goes away with it.
  void SetUp() override {
    ResetRun();
    std::filesystem::create_directory("site");
  }
  // A listed person; names and dates are plain text, stored in page form.
  Individual& Add(std::string_view surname, std::string_view given, std::string_view born = "",
                  std::string_view died = "", char deceased = 'Y') {
    Individual p;
    p.tag = 'I';
    p.valid = 'Y';
    p.deceased = deceased;
    // Taken before the push, the size is the person's own position. A page of -1 later marks
    // someone who is not listed.
    p.index = static_cast<std::int32_t>(ged.individual.size());
    p.page = p.index;
    p.surname = testing::AddNamePart(surname, Utf8Html);
    p.given_names = testing::AddNamePart(given, Utf8Html);
    p.birth_date = Utf8Html(born);
    p.death_date = Utf8Html(died);
    std::string key(surname);
    for (char& c : key) c = AsciiUpper(c);
    p.sort_key = allocstr(key);
    // As the name step marks the letter pages in use.
    const bool letter = !key.empty() && key[0] >= 'A' && key[0] <= 'Z';
    // Slots 0 to 25 are the letters A to Z; slot 26 takes an empty surname or one that starts with
    // anything else.
    ged.alpha_usage[letter ? static_cast<std::size_t>(key[0] - 'A') : 26] = 1;
    ged.individual.push_back(p);
    // Nothing sorts this list here, so people are numbered in the order they are added, and the
    // expected ids depend on it.
    ged.individual_sort.push_back(p.index);
    ged.SortCtr = static_cast<long>(ged.individual_sort.size());
    // Callers finish with the reference before the next Add, which may move the table's elements.
    return ged.individual.back();
  }
  std::string File(std::string_view name) { return ReadFile(std::filesystem::path("site") / name); }
  // The word files' calls, whichever files hold them.
  std::string Words() {
    std::string all;
    for (const std::string& n : IndexFiles()) {
      if (n.starts_with("search-w-")) all += File(n);
    }
    return all;
  }
  std::vector<std::string> IndexFiles() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("site")) {
      const std::string n = e.path().filename().string();
      // The scripts beside the index are the page's own.
      if (n.starts_with("search-") && n != "search-fold.js" && n != "search-soundex.js")
        names.push_back(n);
    }
    // A directory is read in no fixed order, so the names are sorted to be comparable with a
    // written list.
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::ScopedTempDir dir_;
};

TEST_F(WriteSearchTest, PeopleWordsAndTheIndex) {
  Individual& adams = Add("Adams", "Anna Maria", "3 MAR 1850", "1920");
  adams.birth_place = Utf8Html("Saint-Denis, France");
  Add("M\xC3\xBCller", "Anna", "ABT 1801").birth_place = Utf8Html("Linz");
  Add("M\xC3\xBCller", "Hans").birth_place = Utf8Html("Linz");
  Add("Muller", "Zo\xC3\xAB", "", "1 JAN 1999");
  // "/Lǐ/ Yuān": what follows the surname is the title's part.
  Add("L\xC7\x90", "").title = Utf8Html("Yu\xC4\x81n");
  Add("", "Victoria").title = Utf8Html("Queen & Empress");
  Individual& unlisted = Add("Nobody", "Notshown");
  unlisted.page = -1;
  // Add has marked the letter N for a person who is then unlisted. Without taking the mark back,
  // the page would have cause to link to that letter.
  ged.alpha_usage['N' - 'A'] = 0;  // nobody listed under N
  SearchSettings settings;
  // Only the body is written, without the frame, so search.htm below holds just what the search
  // step itself made.
  settings.write_page = [](const FramedPage& page, std::string_view body) {
    testing::WriteFile("site/" + page.file, body);
  };
  WriteSearch("site", testing::BatchModel(), settings);

  // "n" is 6 although seven people were added, as the unlisted one is left out. The keys are the
  // first two characters of the words, and of the surname codes, which carry a "=" in front.
  EXPECT_EQ(
      File("search-index.js"),
      "kinloomSearchData(\"i\",\"\",{\"n\":6,\"c\":2048,\"e\":20,\"b\":32,\"l\":512,\"k\":[\"18\","
      "\"19\",\"=0\",\"=6\",\"=8\",\"ad\",\"an\",\"de\",\"em\",\"fr\",\"ha\",\"li\",\"ma\","
      "\"mu\",\"qu\",\"sa\",\"vi\",\"yu\",\"zo\"],\"f\":[0]});\n");
  // So few words share one file, named by its first key.
  EXPECT_EQ(IndexFiles(), (std::vector<std::string>{"search-index.js", "search-l0.js",
                                                    "search-p0.js", "search-w-18.js"}));
  // Each name after the first shares its start with the one before: the
  // first character says how many UTF-16 units. The birth places go by their
  // number, the commonest first; nobody's name has a stray comma.
  EXPECT_EQ(File("search-p0.js"),
            "kinloomSearchData(\"p\",\"0\",[\"00,1850,1920,1,Adams, Anna Maria\","
            "\"01,1801,,0,M\xC3\xBCller, Anna\",\"82,,,0,Hans\",\"13,,1999,,uller, Zo\xC3\xAB\","
            "\"04,,,,L\xC7\x90, Yu\xC4\x81n\",\"05,,,,Victoria Queen \\u0026 Empress\"]);\n");
  // Linz is the birth place of two people and so gets number 0, the fourth field of their records
  // above.
  EXPECT_EQ(File("search-l0.js"),
            "kinloomSearchData(\"l\",\"0\",[\"Linz\",\"Saint-Denis, France\"]);\n");
  // Müller's people 1 and 2 and Muller's 3 are one run under "muller"; the
  // German spelling is Müller's alone.
  EXPECT_NE(
      Words().find("kinloomSearchData(\"w\",\"mu\",[\"mueller\",\"50\",\"muller\",\"51\"]);\n"),
      std::string::npos);
  // "30" is gap 1 with a run, then a run of two: people 0 and 1.
  EXPECT_NE(Words().find("kinloomSearchData(\"w\",\"an\",[\"anna\",\"30\"]);\n"),
            std::string::npos);
  // Years, the words of places and titles, and the surnames' codes.
  EXPECT_NE(Words().find("kinloomSearchData(\"w\",\"18\",[\"1801\",\"4\",\"1850\",\"2\"]);\n"),
            std::string::npos);
  EXPECT_NE(Words().find("kinloomSearchData(\"w\",\"sa\",[\"saint\",\"2\"]);\n"),
            std::string::npos);
  // "A" is 10, a gap of 5 from -1, so person 4; the "C" of the next check is 12 and gives person
  // 5.
  EXPECT_NE(Words().find("kinloomSearchData(\"w\",\"yu\",[\"yuan\",\"A\"]);\n"), std::string::npos);
  EXPECT_NE(Words().find("kinloomSearchData(\"w\",\"qu\",[\"queen\",\"C\"]);\n"),
            std::string::npos);
  // Both spellings of the surname share one sound code, so its list covers people 1 to 3.
  EXPECT_NE(Words().find("\"=689000\",\"51\""), std::string::npos);
  for (const char* script : {"search.js", "search-fold.js", "search-soundex.js"}) {
    EXPECT_EQ(File(script), Asset(script));
  }

  const std::string page = File("search.htm");
  EXPECT_NE(page.find("<a href=\"surname.htm\">surname list</a>"), std::string::npos);
  // The links follow the marked slots: A, L and M, then idx0.htm for Victoria, who has no surname.
  EXPECT_NE(page.find("<a href=\"idxa.htm\">A</a>, <a href=\"idxl.htm\">L</a>, <a "
                      "href=\"idxm.htm\">M</a> or <a href=\"idx0.htm\">another character</a>."),
            std::string::npos);
  EXPECT_NE(page.find("<script src=\"search.js\"></script>"), std::string::npos);
}

TEST_F(WriteSearchTest, PartsOfAFixedNumberOfPeople) {
  static_assert(kSearchChunk == 2048, "the expected bytes below count on it");
  // 4102 people fill parts 0 and 1 and leave six for part 2, so there must be no part 3.
  for (int k = 0; k < 2 * kSearchChunk + 6; ++k) Add("Smith", "Given" + std::to_string(k));
  // Part 1 opens with person 2048, "1KW" in base 36, after a 0 for nothing shared. The next name
  // shares the 15 units of "Smith, Given204", written F, and adds only "9".
  WriteSearch("site", testing::BatchModel());
  EXPECT_TRUE(std::filesystem::exists("site/search-p2.js"));
  EXPECT_FALSE(std::filesystem::exists("site/search-p3.js"));
  // The front coding starts again in each part.
  EXPECT_TRUE(
      File("search-p1.js")
          .starts_with(
              "kinloomSearchData(\"p\",\"1\",[\"01KW,,,,Smith, Given2048\",\"F1KX,,,,9\","));
  // In "3aW4" the 3 is gap 1 with a run, and "aW4" is 4 * 1024 + 0 * 32 + 4 = 4100, two less than
  // the 4102 people.
  EXPECT_NE(Words().find("kinloomSearchData(\"w\",\"sm\",[\"smith\",\"3aW4\"]);\n"),
            std::string::npos);
}

TEST_F(WriteSearchTest, HostileNamesStayData) {
  Add("<img src=x onerror=alert(1)>", "</script><!--");
  Add("\"q'uo`te${x}", "back\\slash \xE2\x80\xA8 line");
  WriteSearch("site", testing::BatchModel());
  for (const std::string& name : IndexFiles()) {
    const std::string bytes = File(name);
    // The double quote and the backslash are not in this set because the files need them for their
    // own strings and escapes.
    EXPECT_EQ(bytes.find_first_of("<>&'`"), std::string::npos) << name;
    EXPECT_EQ(bytes.find("\xE2\x80\xA8"), std::string::npos) << name;
  }
  // The name must still be there in escaped form, so dropping it would not pass.
  EXPECT_NE(File("search-p0.js").find("\\u003cimg src=x onerror=alert(1)\\u003e, \\u003c/script"),
            std::string::npos);
}

TEST_F(WriteSearchTest, PrivateSitesHoldNoYearOfTheLiving) {
  settings.Eclipse_yn = 'Y';
  Add("Alive", "Ann", "1 JAN 1971", "", 'N').birth_place = Utf8Html("Springfield");
  Add("Dead", "Don", "1 JAN 1871", "1941");
  // Someone whose deceased mark is 0 is not treated as living here: the year 1872 is expected to
  // stay.
  Add("Unknown", "Una", "1 JAN 1872", "", 0);
  WriteSearch("site", testing::BatchModel());
  const std::string people = File("search-p0.js");
  EXPECT_NE(people.find("\"00,,,,Alive, Ann\""), std::string::npos);
  EXPECT_NE(people.find(",1871,1941,"), std::string::npos);
  EXPECT_NE(people.find(",1872,,"), std::string::npos);
  // Nothing of a hidden person but the name: no year, no place.
  for (const std::string& name : IndexFiles()) {
    EXPECT_EQ(File(name).find("1971"), std::string::npos) << name;
    // Leaving off the first letter lets one search catch both the place as written and its
    // lower-case index word.
    EXPECT_EQ(File(name).find("pringfield"), std::string::npos) << name;
  }
  // Without --private the same person's years are there.
  ResetRun();
  // The old files go first, so that the check below can only read what the second run wrote.
  std::filesystem::remove_all("site");
  std::filesystem::create_directory("site");
  Add("Alive", "Ann", "1 JAN 1971", "", 'N');
  WriteSearch("site", testing::BatchModel());
  EXPECT_NE(File("search-p0.js").find(",1971,,"), std::string::npos);
}

}  // namespace
}  // namespace kinloom

namespace kinloom {
namespace {

// What the page makes of a query word (assets/search-fold.js, as
// assets/search.js calls it) must find the words the index stores of the
// name: a query form is the start of a stored word.
TEST(SearchQueryForms, TheQueryFindsTheNameInAnyScript) {
  if (!testing::HaveNode()) GTEST_SKIP() << "node is not installed";
  const struct {
    std::string_view name, query;
    bool found;
  } cases[] = {
      {"\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7", "\xCE\xB5\xCE\xBB\xCE\xB5\xCE\xBD\xCE\xB7",
       true},
      {"\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7", "\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7",
       true},
      {"M\xC3\xBCller", "mueller", true},
      {"M\xC3\xBCller", "muller", true},
      {"Mueller", "m\xC3\xBCller", true},
      {"Gro\xC3\x9F", "gross", true},
      {"GROSS", "gro\xC3\x9F", true},
      {"\xC5\x81ukasz", "lukasz", true},
      {"Yu\xC4\x81n", "yuan", true},
      {"\xE6\x88\x90\xE5\x90\x89\xE6\x80\x9D\xE6\xB1\x97", "\xE6\x88\x90\xE5\x90\x89", true},
      {"\xD8\xA3\xD8\xAD\xD9\x85\xD8\xAF", "\xD8\xA3\xD8\xAD\xD9\x85\xD8\xAF", true},
      {"\xEF\xAC\x81nn", "finn", true},  // a ligature
      {"Michael", "michal", false},
      {"Michal", "michael", false},
  };
  std::vector<std::string> queries;
  for (const auto& c : cases) queries.emplace_back(c.query);
  const auto forms = testing::RunPageScript(
      {"search-fold.js"},
      "const fold = require('./search-fold.js');\n"
      "for (const w of lines) out.push(fold.forms(w.toLowerCase().normalize('NFC')).join(' '));\n",
      queries);
  // The loop below dereferences the result, so the test has to stop here if node failed.
  ASSERT_TRUE(forms.has_value());
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const std::vector<std::string> stored = IndexedWords(cases[k].name);
    bool found = false;
    const std::string& line = (*forms)[k];
    for (std::size_t start = 0; start < line.size();) {
      // The last form has no space after it; the minimum turns npos into the line's length, and
      // start then passes the end and stops the loop.
      const std::size_t end = std::min(line.find(' ', start), line.size());
      const std::string_view f = std::string_view(line).substr(start, end - start);
      // An empty form is the start of any word and would count as found everywhere. "michal" is
      // not the start of "michael", so that pair must miss.
      for (const std::string& w : stored) found = found || (!f.empty() && w.starts_with(f));
      start = end + 1;
    }
    EXPECT_EQ(found, cases[k].found)
        << cases[k].name << " / " << cases[k].query << ": " << (*forms)[k];
  }
}

}  // namespace
}  // namespace kinloom
