/*
 * Feeds short GEDCOM texts through the two-pass loader and checks what lands in the global tables
 * of ged and on the console. Pass 1 counts records and finds the character set, the tables are
 * sized from those counts, and pass 2 fills them. Because ged is shared by all the tests, ResetRun
 * has to come before each load, also between loads within one test. The prescan test runs pass 1
 * alone on a temporary file.
 */
#include "load/loader.h"

#include <gtest/gtest.h>

#include "load/prescan.h"
#include "test_util.h"
#include "utils/strings.h"

namespace kinloom {
namespace {

using testing::ExpectFatal;
using testing::Joined;
using testing::Lines;
using testing::LoadGedcomText;

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRun(); }
};

// Records sit in file order from zero, so Indi(0) is the first INDI record whatever its identifier
// says.
const Individual& Indi(long i) {
  return ged.individual[static_cast<std::size_t>(i)];
}
const Family& Fam(long i) {
  return ged.family[static_cast<std::size_t>(i)];
}

TEST_F(LoaderTest, LoadsThePersonAndFamilyOfTheExample) {
  const std::string console = LoadGedcomText(
      Lines({"0 HEAD", "1 CHAR ANSEL", "0 @I1@ INDI", "1 NAME John /Smith/", "1 SEX M", "1 BIRT",
             "2 DATE 1 JAN 1900", "2 PLAC Boston", "1 FAMS @F1@", "0 @F1@ FAM", "1 HUSB @I1@",
             "1 MARR", "2 DATE 1925", "0 TRLR"}));
  // Each pass ends its progress output with a newline; a file this short earns no dots.
  EXPECT_EQ(console, "\n\n");
  // The tables hold one slot more than the records counted, so one person gives 2.
  EXPECT_EQ(ged.MAX_INDIVIDUALS, 2);
  EXPECT_EQ(ged.MAX_FAMILIES, 2);
  EXPECT_EQ(ged.char_set, 2);
  const Individual& p = Indi(0);
  EXPECT_EQ(p.valid, 'Y');
  EXPECT_EQ(p.tag, 'I');
  EXPECT_EQ(p.index, 0);
  EXPECT_EQ(Str(p.id), "I1");
  EXPECT_EQ(Str(p.name), "John /Smith/");
  EXPECT_EQ(p.sex, 'M');
  EXPECT_EQ(p.birth_flag, 'Y');
  EXPECT_EQ(Str(p.birth_date), "1 JAN 1900");
  EXPECT_EQ(Str(p.birth_place), "Boston");
  ASSERT_EQ(p.fams_count, 1);
  EXPECT_EQ(Str(Fams(p, 0)), "F1");
  EXPECT_EQ(p.page, -1);
  // A field without a line in the file is told apart by present(), and deceased stays 0 when the
  // file says neither living nor dead.
  EXPECT_FALSE(p.title.present());
  EXPECT_FALSE(p.famc.present());
  EXPECT_EQ(p.deceased, 0);
  const Family& f = Fam(0);
  EXPECT_EQ(f.valid, 'Y');
  EXPECT_EQ(f.tag, 'F');
  EXPECT_EQ(Str(f.id), "F1");
  EXPECT_EQ(Str(f.husband), "I1");
  EXPECT_FALSE(f.wife.present());
  EXPECT_EQ(f.married, 'Y');
  EXPECT_EQ(Str(f.marriage_date), "1925");
  EXPECT_EQ(f.child_count, 0);
  EXPECT_EQ(ged.NumIndivid, 1);
  EXPECT_EQ(ged.NumFamily, 1);
  EXPECT_EQ(ged.Lvg_Flags_Detected, 'N');
  // The spare slot is never filled.
  EXPECT_EQ(Indi(1).valid, 0);
  EXPECT_EQ(Indi(1).page, -1);
}

// In the first person the DATE at level 3 belongs to the SOUR below BIRT and is no birth date, and
// RESI ends the death event, so 1910 is no death date. HUSB means nothing in a person. The NAME of
// the submitter and the TITL of the source must not leak into the persons next to them.
TEST_F(LoaderTest, OnlyItsOwnRecordsAndLevelsCount) {
  LoadGedcomText(Lines({"0 @U1@ SUBM",
                        "1 NAME Jane Doe",
                        "0 @I1@ INDI",
                        "1 BIRT",
                        "2 SOUR @S1@",
                        "3 DATE 1901",
                        "1 DEAT",
                        "1 RESI",
                        "2 DATE 1910",
                        "1 HUSB @I9@",
                        "0 @S1@ SOUR",
                        "1 TITL Parish register",
                        "0 @I2@ INDI",
                        "1 NAME A /B/",
                        "1 NAME C /D/",
                        "1 FAMC @F1@",
                        "1 FAMC @F2@",
                        "1 TITL Dr. <x>",
                        "1 SEX",
                        "2 DATE 1 JAN 1900 <abt>",
                        "0 @I3@ INDI",
                        "1 SEX male",
                        "1 NAME Tom <Tim> /Lee/",
                        "1 BIRTH",
                        "2 DATE 1 JAN 1900 <abt>",
                        "2 PLACE Here",
                        "0 TRLR"}));
  const Individual& a = Indi(0);
  EXPECT_FALSE(a.name.present());
  EXPECT_FALSE(a.title.present());
  EXPECT_EQ(a.birth_flag, 'Y');
  EXPECT_FALSE(a.birth_date.present());
  EXPECT_EQ(a.deceased, 'Y');
  EXPECT_FALSE(a.death_date.present());
  const Individual& b = Indi(1);
  // Of repeated NAME and FAMC lines the last one is kept, yet famc_count still counts both FAMC
  // lines.
  EXPECT_EQ(Str(b.name), "C /D/");
  EXPECT_EQ(Str(b.famc), "F2");
  EXPECT_EQ(b.famc_count, 2);
  // Titles, dates and places have their angle brackets escaped while loading; names keep theirs,
  // as "Tom <Tim> /Lee/" shows below.
  EXPECT_EQ(Str(b.title), "Dr. &lt;x&gt;");
  EXPECT_EQ(b.sex, 0);
  EXPECT_FALSE(b.birth_date.present());  // the SEX line cleared the event context
  const Individual& c = Indi(2);
  // The first character of the value is stored as it stands, without changing its case: "male"
  // gives 'm'.
  EXPECT_EQ(c.sex, 'm');
  EXPECT_EQ(Str(c.name), "Tom <Tim> /Lee/");
  EXPECT_EQ(Str(c.birth_date), "1 JAN 1900 &lt;abt&gt;");
  EXPECT_EQ(Str(c.birth_place), "Here");
}

// The two persons carry the tags in opposite order, so neither kind of tag can win by rank: DEAT
// then LVG ends as 'N', LIVING then DEATH as 'Y'.
TEST_F(LoaderTest, LivingAndDeathLastOneWins) {
  LoadGedcomText(Lines({"0 @I1@ INDI", "1 DEAT", "1 LVG", "0 @I2@ INDI", "1 LIVING", "1 DEATH Y",
                        "0 @F1@ FAM", "0 TRLR"}));
  EXPECT_EQ(Indi(0).deceased, 'N');
  EXPECT_EQ(Indi(1).deceased, 'Y');
  EXPECT_EQ(ged.Lvg_Flags_Detected, 'Y');
}

// The flag belongs to the whole run, so a tag under a family raises it without marking a person as
// living.
TEST_F(LoaderTest, LvgInAFamilyStillCounts) {
  LoadGedcomText(Lines({"0 @I1@ INDI", "0 @F1@ FAM", "1 LVG", "0 TRLR"}));
  EXPECT_EQ(ged.Lvg_Flags_Detected, 'Y');
  EXPECT_EQ(Indi(0).deceased, 0);
}

TEST_F(LoaderTest, EventsOfTheOtherKindWarnAndStoreNothing) {
  const std::string console = LoadGedcomText(
      Lines({"0 @I1@ INDI", "1 MARR", "2 DATE 1925", "2 PLAC Rome", "1 NAME A /B/", "0 @F1@ FAM",
             "1 BIRT", "2 DATE 1900", "2 PLAC Here", "1 DEAT", "2 DATE 1950", "1 MARR",
             "2 DATE 1920", "2 PLAC Paris", "1 CHIL @I1@"}));
  // The first newline closes pass 1 and the last closes pass 2, so the warnings come from pass 2,
  // one for each misplaced event and none for its DATE or PLAC.
  EXPECT_EQ(console,
            "\nERROR Marriage for Non Family\nERROR Birth for Non Individual\n"
            "ERROR Death for Non Indivdual\n\n");
  EXPECT_EQ(Str(Indi(0).name), "A /B/");
  // The 1920 marriage follows refused events in the same family, so a refusal must not block the
  // next valid event or leave 1900 or 1950 behind.
  EXPECT_EQ(Str(Fam(0).marriage_date), "1920");
  EXPECT_EQ(Str(Fam(0).marriage_place), "Paris");
  EXPECT_EQ(Indi(0).birth_flag, 0);
  EXPECT_EQ(Fam(0).child_count, 1);
}

TEST_F(LoaderTest, ListsHaveNoFixedLimit) {
  std::string text = "0 @I1@ INDI\n";
  for (int k = 0; k < 25; ++k) text += "1 FAMS @F" + std::to_string(k) + "@\n";
  text += "0 @I2@ INDI\n0 @F0@ FAM\n";
  for (int k = 0; k < 40; ++k) text += "1 CHIL @C" + std::to_string(k) + "@\n";
  text += "0 @F1@ FAM\n1 CHIL @X@\n";
  LoadGedcomText(text);
  ASSERT_EQ(Indi(0).fams_count, 25);
  EXPECT_EQ(Str(Fams(Indi(0), 24)), "F24");
  ASSERT_EQ(Fam(0).child_count, 40);
  EXPECT_EQ(Str(Child(Fam(0), 0)), "C0");
  EXPECT_EQ(Str(Child(Fam(0), 39)), "C39");
  // The second family starts a list of its own; its single child must not run on from the 40
  // before it.
  ASSERT_EQ(Fam(1).child_count, 1);
  EXPECT_EQ(Str(Child(Fam(1), 0)), "X");
}

TEST_F(LoaderTest, DuplicateIdentifiersEndTheRun) {
  // The second text gives a person and a family the same identifier, so both kinds share one set
  // of keys. In the third an octal escape takes at most three digits, so "\3501" is one high byte
  // followed by the character '1', and both identifiers come down to "I1".
  const char* kFiles[] = {
      "0 @I1@ INDI\n0 @I1@ INDI\n0 @F1@ FAM\n", "0 @X1@ INDI\n0 @I2@ INDI\n0 @X1@ FAM\n",
      "0 @I\3501@ INDI\n0 @I1\351@ INDI\n0 @F1@ FAM\n",  // equal once the high bytes go
  };
  for (const char* text : kFiles) {
    SCOPED_TRACE(text);
    ResetRun();
    const Fatal f = ExpectFatal([text] { LoadGedcomText(text); });
    EXPECT_EQ(f.status, 1);
    EXPECT_EQ(Joined(f), "ERROR, duplicate key value in hash table!\n");
  }
}

// The end of the file has to close the last record just as a TRLR line would: I9 must be neither
// lost nor stored twice, which would make the count 1 or 3.
TEST_F(LoaderTest, LastRecordWithoutTrailerLoadsOnce) {
  LoadGedcomText("0 @F1@ FAM\n0 @I8@ INDI\n0 @I9@ INDI\n");
  EXPECT_EQ(ged.NumIndivid, 2);
  EXPECT_EQ(Str(Indi(1).id), "I9");
}

TEST_F(LoaderTest, PrescanCountsRecordLinesAndFindsTheCharacterSet) {
  struct Case {
    std::string text;
    long indi, fam;
    int char_set;
  };
  // A line counts when its level is 0 and its token begins with '@'; "INDI" anywhere in it makes a
  // person, otherwise "FAM" a family. So the note that mentions FAMILY counts as a family and "0
  // @INDI7@ FAM" as a person. The CHAR value must match exactly at level 1. An unknown value
  // leaves the earlier one standing, so ANSEL then UTF-8 stays 2, while ANSEL then ASCII becomes
  // 1.
  const Case kCases[] = {
      {Lines({"0 @I1@ INDI", "0 @F1@ FAM", "1 @I2@ INDI", "0 INDI"}), 1, 1, 0},
      {Lines({"0 @N1@ NOTE see FAMILY", "0 @INDI7@ FAM"}), 1, 1, 0},
      {Lines({"1 CHAR ANSEL"}), 0, 0, 2},
      {Lines({"1 CHAR ANSI"}), 0, 0, 1},
      {Lines({"1 CHAR ASCII"}), 0, 0, 1},
      {Lines({"1 CHAR UNICODE"}), 0, 0, 3},
      {Lines({"1 CHAR ansel", "1 CHAR ANSEL ", "1 CHAR  ANSEL", "2 CHAR ANSEL", "1 CHAR IBMPC"}), 0,
       0, 0},
      {Lines({"1 CHAR ANSEL", "1 CHAR UTF-8"}), 0, 0, 2},
      {Lines({"1 CHAR ANSEL", "1 CHAR ASCII"}), 0, 0, 1},
      {Lines({"0 @I1@ INDI", "0 @I2@ INDI", "0 @I3@ INDI", "0 @I4@ INDI", "0 @I5@ INDI",
              "0 @F1@ FAM", "0 @F2@ FAM"}),
       5, 2, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // Counts and character set live in ged, so without this a case would start with the results of
    // the one before.
    ResetRun();
    std::FILE* f = std::tmpfile();
    std::fwrite(c.text.data(), 1, c.text.size(), f);
    std::rewind(f);
    GedReader reader(f);
    std::ostringstream out;
    EXPECT_EQ(PreProcessGed(reader, out), 1);
    std::fclose(f);
    EXPECT_EQ(ged.MAX_INDIVIDUALS, c.indi + 1);
    EXPECT_EQ(ged.MAX_FAMILIES, c.fam + 1);
    EXPECT_EQ(ged.char_set, c.char_set);
    EXPECT_EQ(out.str(), "\n");
  }
}

TEST_F(LoaderTest, BothPassesPrintADotPer501Lines) {
  struct Case {
    int lines;
    std::string dots;
  };
  for (const Case& c : {Case{500, ""}, Case{501, "."}, Case{1002, ".."}, Case{1003, ".."}}) {
    ResetRun();
    std::string text = "0 @I1@ INDI\n0 @I2@ INDI\n0 @F1@ FAM\n";
    // Counting from 3 allows for the three record lines above, so the text has exactly c.lines
    // lines. At 1003 the third dot is still 500 lines away.
    for (int k = 3; k < c.lines; ++k) text += "1 NOTE x\n";
    EXPECT_EQ(LoadGedcomText(text), c.dots + "\n" + c.dots + "\n") << c.lines;
  }
}

TEST_F(LoaderTest, LfAndCrLfFilesLoadAlike) {
  const std::string lf = Lines({"0 HEAD", "1 CHAR ANSEL", "0 @I1@ INDI", "1 NAME Ann /M\350uller/",
                                "1 BIRT", "2 DATE 1 JAN 1900", "2 PLAC Bern", "1 FAMC @F1@",
                                "0 @I2@ INDI", "0 @F1@ FAM", "1 CHIL @I1@", "0 TRLR"});
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  LoadGedcomText(lf);
  const Individual a = Indi(0);
  // The values are copied into strings of their own before ResetRun, since the second load fills
  // the same global tables.
  const std::string a_name(Str(a.name)), a_place(Str(a.birth_place)), a_famc(Str(a.famc));
  ResetRun();
  LoadGedcomText(crlf);
  // A carriage return left on the line would show up here as an extra character at the end of the
  // value.
  EXPECT_EQ(Str(Indi(0).name), a_name);
  EXPECT_EQ(Str(Indi(0).birth_place), a_place);
  EXPECT_EQ(Str(Indi(0).famc), a_famc);
  EXPECT_EQ(Str(Child(Fam(0), 0)), "I1");
}

}  // namespace
}  // namespace kinloom
