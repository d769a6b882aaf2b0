/*
 * Pins down how a year is read from a date text and how GuessLiving turns such years into each
 * individual's deceased mark. The marking tests load GEDCOM text into the global ged, call
 * GuessLiving with a birth threshold, a marriage threshold and a stream for its progress line,
 * then read the marks back by slot. Two further tests expect a bad spouse link to end the run,
 * caught as a Fatal whose status and joined text are compared.
 */
#include "process/living.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "test_util.h"

namespace kinloom {
namespace {

using testing::ExpectFatal;
using testing::Joined;
using testing::Lines;
using testing::LoadGedcomText;

class LivingTest : public ::testing::Test {
 protected:
  // ged outlives a single test, so it is cleared here; otherwise records loaded by an earlier test
  // would still be in their slots.
  void SetUp() override { ResetRun(); }
};

// Only the last run of digits counts, so "JAN 1890/91" gives 91 and "12 JAN" gives 12. A minus
// sign or "BC" changes nothing, a text without digits gives 0, and larger numbers stop at
// 2147483647.
TEST(ExtractYear, TakesTheLastRunOfDigits) {
  struct Case {
    const char* date;
    long want;
  };
  const Case kCases[] = {
      {"12 JAN 1890", 1890},
      {"ABT 1890", 1890},
      {"BET 1880 AND 1890", 1890},
      {"JAN 1890/91", 91},
      {"12 JAN", 12},
      {"1890", 1890},
      {"7", 7},
      {"1890 BC", 1890},
      {"ABT -1890", 1890},
      {"0042", 42},
      {"", 0},
      {"ABT", 0},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"ABT 123456789012345678901234567890", 2147483647},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(ExtractYear(c.date), c.want);
  }
}

// Both comparisons are strict: a birth in 1881 gives 'N', one in 1880 leaves the mark at 0. A late
// marriage is enough despite a birth in 1850, a DEAT line gives 'Y' whatever the dates, and LVG
// gives 'N' even with a birth in 1700. SLASH stays 0 because its year is read as 91.
TEST_F(LivingTest, MarksThoseBornOrMarriedAfterTheThresholds) {
  struct Case {
    const char* id;
    char want;
  };
  LoadGedcomText(Lines({
      "0 @BORN1881@ INDI", "1 NAME A /A/", "1 BIRT", "2 DATE 12 JAN 1881",    //
      "0 @BORN1880@ INDI", "1 NAME B /B/", "1 BIRT", "2 DATE 1880",           //
      "0 @MARR1901@ INDI", "1 NAME C /C/", "1 BIRT", "2 DATE ABT 1850",       //
      "1 FAMS @F1901@",                                                       //
      "0 @DEAD@ INDI", "1 NAME D /D/", "1 BIRT", "2 DATE 1950", "1 DEAT",     //
      "1 FAMS @F1901@",                                                       //
      "0 @NODATES@ INDI", "1 NAME E /E/",                                     //
      "0 @SLASH@ INDI", "1 NAME F /F/", "1 BIRT", "2 DATE JAN 1890/91",       //
      "0 @NAMELESS@ INDI", "1 BIRT", "2 DATE 1950",                           //
      "0 @MARR1900@ INDI", "1 NAME G /G/", "1 FAMS @F1900@",                  //
      "0 @SECOND@ INDI", "1 NAME H /H/", "1 FAMS @F1850@", "1 FAMS @F1901@",  //
      // Married after the birth threshold but not after the marriage one: the
      // two years must not be swapped.
      "0 @MARR1890@ INDI", "1 NAME I /I/", "1 FAMS @F1890@",             //
      "0 @LVG@ INDI", "1 NAME J /J/", "1 LVG", "1 BIRT", "2 DATE 1700",  //
      "0 @F1901@ FAM", "1 MARR", "2 DATE 1901",                          //
      "0 @F1900@ FAM", "1 MARR", "2 DATE 1900",                          //
      "0 @F1850@ FAM", "1 MARR", "2 DATE 1850",                          //
      "0 @F1890@ FAM", "1 MARR", "2 DATE 3 MAR 1890",                    //
  }));
  std::ostringstream out;
  GuessLiving(1880, 1900, out);
  EXPECT_EQ(out.str(), "...Guessing if individuals are alive or not\n");
  const Case kCases[] = {
      {"BORN1881", 'N'}, {"BORN1880", 0}, {"MARR1901", 'N'}, {"DEAD", 'Y'},
      {"NODATES", 0},    {"SLASH", 0},    {"NAMELESS", 'N'}, {"MARR1900", 0},
      {"SECOND", 'N'},   {"MARR1890", 0}, {"LVG", 'N'},
  };
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(kCases[i].id);
    // The table is matched to the slots by load order, so a differing id stops the test before
    // marks of the wrong person are compared.
    ASSERT_EQ(Str(ged.individual[i].id), kCases[i].id);
    EXPECT_EQ(ged.individual[i].deceased, kCases[i].want);
  }
}

// The birth in 1950 already settles the mark, yet the missing F9 must still be reported. Stopping
// at the first proof of life would let the broken link through.
TEST_F(LivingTest, EverySpouseFamilyIsResolvedEvenOnceLiving) {
  LoadGedcomText(Lines({"0 @I1@ INDI", "1 NAME John /Smith/", "1 BIRT", "2 DATE 1950",
                        "1 FAMS @F1@", "1 FAMS @F9@", "0 @F1@ FAM", "1 MARR", "2 DATE 1975"}));
  std::ostringstream out;
  const Fatal f = ExpectFatal([&] { GuessLiving(1880, 1900, out); });
  EXPECT_EQ(f.status, 1);
  EXPECT_EQ(Joined(f),
            "\nError in GEDCOM structure\n"
            "Individual \"John /Smith/\" (id \"I1\") refrences family \"F9\"\n"
            "but no family with that ID was found in GEDCOM file.\n"
            "Please check the family links around that individual,\n"
            "re-extract your GEDCOM file, and try again.\n\n"
            "KINLOOM exiting.\n");
}

// I5 does exist, so the lookup succeeds and it is the record's kind that is refused, with a
// different message from the one for an unknown id.
TEST_F(LivingTest, SpouseFamilyNamingAPersonEndsTheRun) {
  LoadGedcomText(Lines({"0 @I1@ INDI", "1 FAMS @I5@", "0 @I5@ INDI", "0 @F1@ FAM"}));
  std::ostringstream out;
  const Fatal f = ExpectFatal([&] { GuessLiving(1880, 1900, out); });
  EXPECT_EQ(f.status, 1);
  EXPECT_EQ(Joined(f), "Record \"I5\" is not a Family... error");
}

}  // namespace
}  // namespace kinloom
