/*
 * Checks how BreakNames splits each NAME line into given names and surname, joins the suffix to
 * the title, builds the sort key, sets the valid mark and records which initials are in use.
 * GedcomFor turns a table of cases into GEDCOM text, and after loading and splitting, ExpectSplit
 * compares row i with individual i. The character set written into the header decides what becomes
 * of high bytes.
 */
#include "process/names.h"

#include <string>

#include <gtest/gtest.h>

#include "test_util.h"

namespace kinloom {
namespace {

using testing::Lines;
using testing::LoadGedcomText;

class NamesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRun(); }
};

// One individual per case, in slot order; nullptr means the line is left out.
struct NameCase {
  const char* name;
  const char* title;
  const char* given;
  const char* surname;
  // The upper-case surname, a space, then the upper-case given names. A surname that does not
  // begin with a letter, or is empty, gets a leading '~', which follows the letters in ASCII:
  // "John" alone becomes "~ JOHN".
  const char* sort_key;
  // The title after the suffix has been appended: "Dr." and " Jr." give "Dr. Jr.", while a suffix
  // without a title keeps its leading space.
  const char* new_title;
  // 'Y' for a name with text, 'N' when the NAME line is missing or empty.
  char valid;
};

// An empty name still writes a NAME line, whereas nullptr writes none, so the two ways of being
// nameless are tested apart. Ids are numbered from I0 in row order.
std::string GedcomFor(const NameCase* cases, std::size_t n, const char* char_set) {
  std::string text = Lines({"0 HEAD", std::string("1 CHAR ") + char_set});
  for (std::size_t i = 0; i < n; ++i) {
    text += "0 @I" + std::to_string(i) + "@ INDI\n";
    if (cases[i].name != nullptr) text += std::string("1 NAME ") + cases[i].name + "\n";
    if (cases[i].title != nullptr) text += std::string("1 TITL ") + cases[i].title + "\n";
  }
  return text + Lines({"0 @F1@ FAM", "0 TRLR"});
}

void ExpectSplit(const NameCase* cases, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const NameCase& c = cases[i];
    SCOPED_TRACE(c.name != nullptr ? c.name : "(no NAME line)");
    const Individual& p = ged.individual[i];
    EXPECT_EQ(Str(GivenNames(p).page), c.given);
    EXPECT_EQ(Str(Surname(p).page), c.surname);
    EXPECT_EQ(Str(p.sort_key), c.sort_key);
    // The title must be present even for someone with neither a TITL line nor a suffix; its text
    // is then empty.
    EXPECT_TRUE(p.title.present());
    EXPECT_EQ(Str(p.title), c.new_title);
    EXPECT_EQ(p.valid, c.valid);
  }
}

// A missing closing slash lets the surname run to the end of the line, and "//" counts as no
// surname at all.
TEST_F(NamesTest, SplitsGivenSurnameSuffixAndBuildsKey) {
  const NameCase kCases[] = {
      {"John /Smith/", nullptr, "John ", "Smith", "SMITH JOHN ", "", 'Y'},
      {"John /Smith/", "Dr.", "John ", "Smith", "SMITH JOHN ", "Dr.", 'Y'},
      {"John /Smith/ Jr.", "Dr.", "John ", "Smith", "SMITH JOHN ", "Dr. Jr.", 'Y'},
      {"John /Smith/ Jr.", nullptr, "John ", "Smith", "SMITH JOHN ", " Jr.", 'Y'},
      {"John /smith/", nullptr, "John ", "smith", "SMITH JOHN ", "", 'Y'},
      {"mary /JONES/", nullptr, "mary ", "JONES", "JONES MARY ", "", 'Y'},
      {"/Smith/", nullptr, "", "Smith", "SMITH ", "", 'Y'},
      {"John", nullptr, "John", "", "~ JOHN", "", 'Y'},
      {"John /Smith", "Dr.", "John ", "Smith", "SMITH JOHN ", "Dr.", 'Y'},
      {"John //", nullptr, "John ", "", "~ JOHN ", "", 'Y'},
      {"John /'t Hooft/", nullptr, "John ", "'t Hooft", "~'T HOOFT JOHN ", "", 'Y'},
      {"John / Smith/", nullptr, "John ", " Smith", "~ SMITH JOHN ", "", 'Y'},
      {"Ann /Mc3/", nullptr, "Ann ", "Mc3", "MC3 ANN ", "", 'Y'},
      // The rest after the closing slash is the suffix, slashes and all.
      {"John /Smith/ Jr/Sr", nullptr, "John ", "Smith", "SMITH JOHN ", " Jr/Sr", 'Y'},
      // HTML for display, raw upper case for the key; the suffix joins the
      // already escaped title escaped too, and the title is not escaped twice.
      {"Ann & Bo /Lee & Co/ <III>", "Lord & Master", "Ann &amp; Bo ", "Lee &amp; Co",
       "LEE & CO ANN & BO ", "Lord &amp; Master &lt;III&gt;", 'Y'},
      {"Al /\"Q\"/ & Sons", nullptr, "Al ", "&quot;Q&quot;", "~\"Q\" AL ", " &amp; Sons", 'Y'},
      {"", "Sir", "", "", "~ ", "Sir", 'N'},
      {nullptr, nullptr, "", "", "~ ", "", 'N'},
      {nullptr, "Dr.", "", "", "~ ", "Dr.", 'N'},
  };
  const std::size_t n = std::size(kCases);
  LoadGedcomText(GedcomFor(kCases, n, "ASCII"));
  BreakNames();
  ExpectSplit(kCases, n);
}

// In ANSEL the mark comes before its letter, so byte \350 followed by 'U' becomes one entity. The
// key drops the mark and keeps the letter, but the raw surname then starts with a non-letter byte:
// "~UBER HANS " has the '~' and sets flag 26, while "MULLER JOZSEF " starts with a plain M and
// sets that letter's flag.
TEST_F(NamesTest, AnselDiacriticsAreEntitiesInHtmlAndDroppedFromKey) {
  const NameCase kCases[] = {
      {"Hans /\350Uber/", nullptr, "Hans ", "&Uuml;ber", "~UBER HANS ", "", 'Y'},
      {"J\342ozsef /M\350uller/ J\342ar", nullptr, "J&oacute;zsef ", "M&uuml;ller",
       "MULLER JOZSEF ", " J&aacute;r", 'Y'},
  };
  LoadGedcomText(GedcomFor(kCases, std::size(kCases), "ANSEL"));
  BreakNames();
  ExpectSplit(kCases, std::size(kCases));
  EXPECT_EQ(ged.alpha_usage[26], 1);
  EXPECT_EQ(ged.alpha_usage['M' - 'A'], 1);
}

// With ASCII declared, the high byte vanishes from the displayed names as well as from the key.
TEST_F(NamesTest, HighBytesAreDroppedOutsideAnsel) {
  const NameCase kCases[] = {
      {"Ren\351 /Dupr\351/", nullptr, "Ren ", "Dupr", "DUPR REN ", "", 'Y'},
  };
  LoadGedcomText(GedcomFor(kCases, std::size(kCases), "ASCII"));
  BreakNames();
  ExpectSplit(kCases, std::size(kCases));
}

TEST_F(NamesTest, AlphaUsageMarksInitialsOfNamedIndividualsOnly) {
  struct Case {
    const char* label;
    std::string gedcom;
    std::string want;  // the letters in use, '~' for flag 26
  };
  const Case kCases[] = {
      {"letters, and a nameless person sets nothing",
       Lines({"0 @I1@ INDI", "1 NAME ann /jones/", "0 @I2@ INDI", "1 NAME Zed /Zulu/",
              "0 @I3@ INDI", "0 @I4@ INDI", "1 NAME", "0 @I5@ INDI", "1 NAME Bob /smith/",
              "0 @F1@ FAM"}),
       "JSZ"},
      {"no surname and a non-letter surname use flag 26",
       Lines({"0 @I1@ INDI", "1 NAME John", "0 @I2@ INDI", "1 NAME Jan /'t Hooft/", "0 @F1@ FAM"}),
       "~"},
      {"nobody named", Lines({"0 @I1@ INDI", "0 @I2@ INDI", "1 NAME", "0 @F1@ FAM"}), ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // SetUp runs once for the whole test, so each case has to clear the previous one's individuals
    // itself.
    ResetRun();
    LoadGedcomText(c.gedcom);
    ged.alpha_usage.fill(1);  // a step that does not clear the flags first shows here
    BreakNames();
    std::string in_use;
    // Flags 0 to 25 stand for A to Z and flag 26 for everything else.
    for (std::size_t k = 0; k < 27; ++k) {
      EXPECT_TRUE(ged.alpha_usage[k] == 0 || ged.alpha_usage[k] == 1);
      if (ged.alpha_usage[k] == 1) in_use += k < 26 ? static_cast<char>('A' + k) : '~';
    }
    EXPECT_EQ(in_use, c.want);
  }
}

// The loader leaves a spare slot behind the last individual. It must keep valid at 0, not 'N', and
// receive neither key nor title, which tells it apart from a loaded but nameless person.
TEST_F(NamesTest, UnusedSlotIsLeftAlone) {
  LoadGedcomText(Lines({"0 @I1@ INDI", "1 NAME A /B/", "0 @F1@ FAM"}));
  BreakNames();
  const Individual& spare = ged.individual[1];
  EXPECT_EQ(spare.valid, 0);
  EXPECT_FALSE(spare.sort_key.present());
  EXPECT_FALSE(spare.title.present());
}

}  // namespace
}  // namespace kinloom
