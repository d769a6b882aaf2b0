/*
 * Checks how DeterminePage groups people into numbered entries and how that fits with the steps
 * around it. Each test loads GEDCOM text, runs BreakNames and then DeterminePage, and some go on
 * to SortIndividuals, with the global ged carrying the state from step to step. An entry has one
 * head, placed 'N', and may also hold partners placed 'S' and children placed 'P' who share its
 * page number; ged.page_location leads from that number to the head's slot, and ged.pctr counts
 * the entries. Small families are compared with exact results, and real files with the general
 * rules in ExpectConsistent.
 */
#include "process/pages.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process/living.h"
#include "process/names.h"
#include "process/sort.h"
#include "test_util.h"

namespace kinloom {
namespace {

using testing::ExpectFatal;
using testing::Joined;
using testing::Lines;
using testing::LoadGedcomText;

class PagesTest : public ::testing::Test {
 protected:
  // ResetRun clears the shared ged before each test; the tests that loop over several files call
  // it again for each one.
  void SetUp() override { ResetRun(); }
};

// What every assignment must leave behind, whatever the file.
void ExpectConsistent() {
  // There is one element per possible individual, enough even if everyone heads an entry of their
  // own. The size is asserted because the loop below indexes up to MAX_INDIVIDUALS.
  ASSERT_EQ(ged.page_location.size(), static_cast<std::size_t>(ged.MAX_INDIVIDUALS));
  for (long k = 0; k < ged.MAX_INDIVIDUALS; ++k) {
    const std::int32_t head = ged.page_location[static_cast<std::size_t>(k)];
    // Elements from pctr onwards belong to no entry and must read -1, so a value left from before
    // the step shows up here.
    if (k >= ged.pctr) {
      EXPECT_EQ(head, -1) << "entry " << k;
      continue;
    }
    // Asserted, not merely expected, since the value is used as an index on the next line.
    ASSERT_GE(head, 0);
    const Individual& h = ged.individual[static_cast<std::size_t>(head)];
    EXPECT_EQ(h.placement, 'N') << "entry " << k;
    // The link has to hold both ways: entry k names a head whose own page is k. This also rules
    // out one person heading two entries.
    EXPECT_EQ(h.page, k) << "entry " << k;
  }
  for (const Individual& p : ged.individual) {
    // Someone without a usable name may stay unplaced, so only valid individuals are held to the
    // rules below.
    if (p.valid != 'Y') continue;
    EXPECT_NE(p.placement, 0) << Str(p.id);
    EXPECT_GE(p.page, 0) << Str(p.id);
    EXPECT_LT(p.page, ged.pctr) << Str(p.id);
  }
}

struct PageCase {
  const char* label;
  std::string gedcom;
  std::vector<int> pages;  // per loaded slot
  std::string placements;  // per loaded slot; '0' for not placed
  std::vector<int> heads;  // page_location[0 .. pctr-1]
};

// In the first case the husband is loaded first, yet the wife in slot 1 heads the entry, giving
// "SNPP" and heads {1}; loading the children first changes the slots but not the roles. With three
// generations, FA is both a child of F1 and the husband in F2. He goes with his marriage, as 'S'
// on page 1, and not with his parents on page 0.
TEST_F(PagesTest, PlacesEveryoneInExactlyOneEntry) {
  // People with several marriages are handled before the rest: B and C take entries 0 and 1
  // although A is loaded first, so the heads are {1, 2, 0}. B and C are married to each other and
  // still get an entry each. A nameless person becomes a head when reached through a family, as FA
  // is through his child and H through his wife, but LONE, whom nobody links to, keeps page -1.
  const PageCase kCases[] = {
      {"couple, husband first",
       Lines({"0 @H@ INDI", "1 NAME H /X/", "1 FAMS @F1@", "0 @W@ INDI", "1 NAME W /X/",
              "1 FAMS @F1@", "0 @C1@ INDI", "1 NAME C1 /X/", "1 FAMC @F1@", "0 @C2@ INDI",
              "1 NAME C2 /X/", "1 FAMC @F1@", "0 @F1@ FAM", "1 HUSB @H@", "1 WIFE @W@",
              "1 CHIL @C1@", "1 CHIL @C2@"}),
       {0, 0, 0, 0},
       "SNPP",
       {1}},
      {"couple, children first",
       Lines({"0 @C1@ INDI", "1 NAME C1 /X/", "1 FAMC @F1@", "0 @C2@ INDI", "1 NAME C2 /X/",
              "1 FAMC @F1@", "0 @H@ INDI", "1 NAME H /X/", "1 FAMS @F1@", "0 @W@ INDI",
              "1 NAME W /X/", "1 FAMS @F1@", "0 @F1@ FAM", "1 HUSB @H@", "1 WIFE @W@",
              "1 CHIL @C1@", "1 CHIL @C2@"}),
       {0, 0, 0, 0},
       "PPNS",
       {2}},
      {"widow with two marriages",
       Lines({"0 @H1@ INDI", "1 NAME H1 /X/", "1 FAMS @F1@",  "0 @C1@ INDI", "1 NAME C1 /X/",
              "1 FAMC @F1@", "0 @W@ INDI",    "1 NAME W /X/", "1 FAMS @F1@", "1 FAMS @F2@",
              "0 @H2@ INDI", "1 NAME H2 /Y/", "1 FAMS @F2@",  "0 @C2@ INDI", "1 NAME C2 /Y/",
              "1 FAMC @F2@", "0 @F1@ FAM",    "1 HUSB @H1@",  "1 WIFE @W@",  "1 CHIL @C1@",
              "0 @F2@ FAM",  "1 HUSB @H2@",   "1 WIFE @W@",   "1 CHIL @C2@"}),
       {0, 0, 0, 0, 0},
       "SPNSP",
       {2}},
      {"three generations",
       Lines({"0 @GF@ INDI", "1 NAME GF /X/", "1 FAMS @F1@",   "0 @GM@ INDI", "1 NAME GM /X/",
              "1 FAMS @F1@", "0 @FA@ INDI",   "1 NAME FA /X/", "1 FAMC @F1@", "1 FAMS @F2@",
              "0 @MO@ INDI", "1 NAME MO /X/", "1 FAMS @F2@",   "0 @GC@ INDI", "1 NAME GC /X/",
              "1 FAMC @F2@", "0 @F1@ FAM",    "1 HUSB @GF@",   "1 WIFE @GM@", "1 CHIL @FA@",
              "0 @F2@ FAM",  "1 HUSB @FA@",   "1 WIFE @MO@",   "1 CHIL @GC@"}),
       {0, 0, 1, 1, 1},
       "SNSNP",
       {1, 3}},
      {"people with several marriages head the first entries",
       Lines({"0 @A@ INDI", "1 NAME A /X/", "0 @B@ INDI", "1 NAME B /X/", "1 FAMS @F1@",
              "1 FAMS @F2@", "0 @C@ INDI", "1 NAME C /X/", "1 FAMS @F1@", "1 FAMS @F2@",
              "0 @F1@ FAM", "1 HUSB @B@", "1 WIFE @C@", "0 @F2@ FAM", "1 HUSB @B@", "1 WIFE @C@"}),
       {2, 0, 1},
       "NNN",
       {1, 2, 0}},
      {"lone individuals",
       Lines({"0 @A@ INDI", "1 NAME A /X/", "0 @B@ INDI", "1 NAME B /X/", "0 @F1@ FAM"}),
       {0, 1},
       "NN",
       {0, 1}},
      {"child of an empty family",
       Lines({"0 @C@ INDI", "1 NAME C /X/", "1 FAMC @F1@", "0 @F1@ FAM", "1 CHIL @C@"}),
       {0},
       "N",
       {0}},
      {"woman without husband, with a child",
       Lines({"0 @W@ INDI", "1 NAME W /X/", "1 FAMS @F1@", "0 @C@ INDI", "1 NAME C /X/",
              "1 FAMC @F1@", "0 @F1@ FAM", "1 WIFE @W@", "1 CHIL @C@"}),
       {0, 0},
       "NP",
       {0}},
      {"child without father follows the mother",
       Lines({"0 @C@ INDI", "1 NAME C /X/", "1 FAMC @F1@", "0 @W@ INDI", "1 NAME W /X/",
              "1 FAMS @F1@", "0 @F1@ FAM", "1 WIFE @W@", "1 CHIL @C@"}),
       {0, 0},
       "PN",
       {1}},
      {"husband whose family names no wife",
       Lines({"0 @H@ INDI", "1 NAME H /X/", "1 FAMS @F1@", "0 @F1@ FAM", "1 HUSB @H@"}),
       {0},
       "N",
       {0}},
      {"spouse family naming someone else as husband",
       Lines({"0 @A@ INDI", "1 NAME A /X/", "1 FAMS @F1@", "0 @B@ INDI", "1 NAME B /X/",
              "0 @F1@ FAM", "1 HUSB @B@"}),
       {0, 0},
       "SN",
       {1}},
      {"nameless father and husband are made heads; an unreached nameless "
       "person is not placed",
       Lines({"0 @C@ INDI", "1 NAME C /X/", "1 FAMC @F1@", "0 @FA@ INDI", "1 FAMS @F1@",
              "0 @W@ INDI", "1 NAME W /X/", "1 FAMS @F2@", "0 @H@ INDI", "1 FAMS @F2@",
              "0 @LONE@ INDI", "0 @F1@ FAM", "1 HUSB @FA@", "1 CHIL @C@", "0 @F2@ FAM",
              "1 HUSB @H@", "1 WIFE @W@"}),
       {0, 0, 1, 1, -1},
       "PNSN0",
       {1, 3}},
      // In a broken file someone can be his own spouse or parent; he still
      // gets an entry of his own, and so does whoever follows him.
      {"own spouse",
       Lines({"0 @A@ INDI", "1 NAME A /X/", "1 FAMS @F1@", "0 @C@ INDI", "1 NAME C /X/",
              "1 FAMC @F1@", "0 @F1@ FAM", "1 HUSB @A@", "1 WIFE @A@", "1 CHIL @C@"}),
       {0, 0},
       "NP",
       {0}},
      {"own father",
       Lines({"0 @A@ INDI", "1 NAME A /X/", "1 FAMC @F1@", "0 @C@ INDI", "1 NAME C /X/",
              "1 FAMC @F1@", "0 @F1@ FAM", "1 HUSB @A@", "1 CHIL @A@", "1 CHIL @C@"}),
       {0, 0},
       "NP",
       {0}},
      {"own mother, father not placed",
       Lines(
           {"0 @A@ INDI", "1 NAME A /X/", "1 FAMC @F1@", "0 @F1@ FAM", "1 WIFE @A@", "1 CHIL @A@"}),
       {0},
       "N",
       {0}},
      {"no valid individual",
       Lines({"0 @A@ INDI", "0 @B@ INDI", "1 NAME", "0 @F1@ FAM"}),
       {-1, -1},
       "00",
       {}},
  };
  for (const PageCase& c : kCases) {
    SCOPED_TRACE(c.label);
    ResetRun();
    LoadGedcomText(c.gedcom);
    BreakNames();
    std::fill(ged.page_location.begin(), ged.page_location.end(),
              7);  // must be reset by the step
    DeterminePage();
    // Asserted before the loop so that a file loaded with too many or too few people is reported
    // as such and not as a wrong placement.
    ASSERT_EQ(static_cast<std::size_t>(ged.NumIndivid), c.pages.size());
    std::vector<int> pages;
    std::string placements;
    for (long i = 0; i < ged.NumIndivid; ++i) {
      const Individual& p = ged.individual[static_cast<std::size_t>(i)];
      pages.push_back(p.page);
      // An unplaced person holds a zero character, which a string literal in the table could not
      // carry, so it is written as '0'.
      placements += p.placement == 0 ? '0' : p.placement;
    }
    EXPECT_EQ(pages, c.pages);
    EXPECT_EQ(placements, c.placements);
    EXPECT_EQ(ged.pctr, static_cast<long>(c.heads.size()));
    // Only the first pctr elements are entries; ExpectConsistent looks at the ones behind them.
    const std::vector<int> heads(ged.page_location.begin(), ged.page_location.begin() + ged.pctr);
    EXPECT_EQ(heads, c.heads);
    // The last slot was never filled by the loader, and the step must leave it at page -1 and
    // placement 0.
    const Individual& spare = ged.individual.back();
    EXPECT_EQ(spare.page, -1);
    EXPECT_EQ(spare.placement, 0);
    ExpectConsistent();
  }
}

// Follows one small family through all the steps: John is slot 0, Mary slot 1 and Ann slot 2.
TEST_F(PagesTest, TracedRunFromLoadToSort) {
  LoadGedcomText(Lines({"0 HEAD", "1 CHAR ANSEL", "0 @I1@ INDI", "1 NAME John /Smith/",
                        "1 FAMS @F1@", "0 @I2@ INDI", "1 NAME Mary /Jones/", "1 FAMS @F1@",
                        "0 @I3@ INDI", "1 NAME Ann /Smith/", "1 FAMC @F1@", "0 @F1@ FAM",
                        "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "0 TRLR"}));
  BreakNames();
  EXPECT_EQ(Str(ged.individual[0].sort_key), "SMITH JOHN ");
  EXPECT_EQ(Str(ged.individual[1].sort_key), "JONES MARY ");
  EXPECT_EQ(Str(ged.individual[2].sort_key), "SMITH ANN ");
  std::string in_use;
  for (std::size_t k = 0; k < 27; ++k) {
    // Flag 26 would add '[' here, the character after 'Z', and so make the comparison with "JS"
    // fail.
    if (ged.alpha_usage[k] != 0) in_use += static_cast<char>('A' + k);
  }
  EXPECT_EQ(in_use, "JS");

  DeterminePage();
  EXPECT_EQ(ged.pctr, 1);
  // Mary heads the single entry, so element 0 holds her slot, 1, and John and Ann join her on page
  // 0.
  EXPECT_EQ(ged.page_location[0], 1);
  EXPECT_EQ(ged.individual[1].placement, 'N');
  EXPECT_EQ(ged.individual[0].placement, 'S');
  EXPECT_EQ(ged.individual[2].placement, 'P');
  for (long i = 0; i < 3; ++i) EXPECT_EQ(ged.individual[static_cast<std::size_t>(i)].page, 0);

  std::ostringstream out;
  SortIndividuals(out);
  ASSERT_EQ(ged.SortCtr, 3);
  // The sorted array holds slot numbers. By key the order is "JONES MARY ", "SMITH ANN ", "SMITH
  // JOHN ", which are slots 1, 2 and 0.
  EXPECT_EQ(std::vector<int>(ged.individual_sort.begin(), ged.individual_sort.begin() + 3),
            (std::vector<int>{1, 2, 0}));
}

// Covers links from a person to a family and from a family to a person, each once with an unknown
// id and once with an id of the wrong kind. The two faults have different messages: an unknown id
// gets the long explanation, a wrong kind a single line.
TEST_F(PagesTest, BrokenReferenceEndsTheRun) {
  struct Case {
    const char* label;
    std::string gedcom;
    std::string lines;
  };
  const Case kCases[] = {
      {"parents' family missing",
       Lines({"0 @I1@ INDI", "1 NAME Ann /Smith/", "1 FAMC @F7@", "0 @F1@ FAM"}),
       "\nError in GEDCOM structure\n"
       "Individual \"Ann /Smith/\" (id \"I1\") refrences family \"F7\"\n"
       "but no family with that ID was found in GEDCOM file.\n"
       "Please check the family links around that individual,\n"
       "re-extract your GEDCOM file, and try again.\n\n"
       "KINLOOM exiting.\n"},
      {"wife missing",
       Lines({"0 @I1@ INDI", "1 NAME John /Smith/", "1 FAMS @F1@", "0 @F1@ FAM", "1 HUSB @I1@",
              "1 WIFE @I9@"}),
       "\nStructural problem in GEDCOM file.  A family references\n"
       "individual \"I9\", but an individual with that ID was\n"
       "not found in the GEDCOM file.\n"
       "Please check your genealogy database to ensure that all\n"
       "family/individual links are correct.\n\n"
       "KINLOOM exiting.\n"},
      {"father is a family",
       Lines({"0 @I1@ INDI", "1 NAME Ann /Smith/", "1 FAMC @F1@", "0 @F1@ FAM", "1 HUSB @F1@"}),
       "Record \"F1\" is not an individual... error"},
      {"spouse family is a person",
       Lines({"0 @I1@ INDI", "1 NAME John /Smith/", "1 FAMS @I5@", "0 @I5@ INDI", "1 NAME X /Y/",
              "0 @F1@ FAM"}),
       "Record \"I5\" is not a Family... error"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    ResetRun();
    LoadGedcomText(c.gedcom);
    BreakNames();
    // Only the placement runs inside ExpectFatal: loading and splitting must accept these files,
    // and the bad link is found when DeterminePage follows it.
    const Fatal f = ExpectFatal([] { DeterminePage(); });
    EXPECT_EQ(f.status, 1);
    EXPECT_EQ(Joined(f), c.lines);
  }
}

// Real files: whatever their shape, every valid person ends in exactly one
// entry and the sort leaves the keys in order. Files that the loader or the
// placement refuses (duplicates, broken links) are passed over.
TEST_F(PagesTest, RealFilesPlaceAndSortEveryone) {
  const std::filesystem::path dir = KINLOOM_SHARED_GEDCOM;
  // Without the folder the test is skipped, not failed, so the suite also runs where the files are
  // not available.
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no GEDCOM folder at " << dir;
  int checked = 0;
  // This iterator does not descend into subfolders, so only files lying directly in the folder are
  // used.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().filename().string());
    // A file refused halfway leaves ged partly filled, so each round starts by clearing it.
    ResetRun();
    std::ostringstream out;
    try {
      LoadGedcomText(testing::ReadFile(entry.path()));
      GuessLiving(settings.BornAfterYear, settings.MarriedAfterYear, out);
      BreakNames();
      DeterminePage();
      SortIndividuals(out);
    } catch (const Fatal&) {
      continue;
    }
    // Reached only when all five steps went through, so refused files are not counted.
    ++checked;
    ExpectConsistent();
    // Comparing neighbours is enough to show that the whole list is in order. Starting at 1 means
    // that a list of none or one compares nothing, and the assertion stops at the first pair out
    // of order.
    for (long k = 1; k < ged.SortCtr; ++k) {
      ASSERT_LE(indi_comp(&ged.individual_sort[static_cast<std::size_t>(k - 1)],
                          &ged.individual_sort[static_cast<std::size_t>(k)]),
                0);
    }
  }
  // If every file was refused, nothing has been checked, and a skip says so where a pass would
  // hide it.
  if (checked == 0) GTEST_SKIP() << "no usable GEDCOM file in " << dir;
}

}  // namespace
}  // namespace kinloom
