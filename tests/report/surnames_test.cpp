/*
 * Checks surname.htm, which MakeSurname builds from the sorted persons as one link per run of
 * equal surnames, with the size of the run in brackets. Neighbours are compared without regard to
 * case, so the list must be sorted by key first. The links use the page names and lower-case
 * anchors that MakeIndex writes. MakeSurname also sets ged.num_surnames, which leaves out persons
 * without a surname.
 */
#include "report/surnames.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "report/report_fixture.h"
#include "test_util.h"

namespace kinloom {
namespace {

using testing::Crlf;
using testing::Indi;
using testing::kBackToIndex;
using testing::kRule;
using testing::kTail;
using testing::PlainHead;

class SurnamesTest : public testing::ReportTest {
 protected:
  static std::string Page(std::string_view body) {
    return Crlf(PlainHead("Genealogy Surname List") + std::string(kBackToIndex) +
                std::string(kRule) + std::string(body) + std::string(kTail));
  }
};

// Ann comes first by key, so her spelling SMITH heads the run of three. Van Dyke splits the two
// persons named van, which gives two entries of 1 with the same link.
TEST_F(SurnamesTest, OneEntryPerRunOfSurnames) {
  LoadNames({"John /Smith/", "Adam /van/", "Ann /SMITH/", "Bob /van Dyke/", "Kim", "Zed /van/",
             "Bo /smith/", "Al /1st/", "Lee"});
  MakeSurname(testing::ClassicModel(), testing::DialogueTexts());
  EXPECT_EQ(Html("surname.htm"), Page("<a href=\"idxs.htm#smith\">SMITH</a>(3),\n"
                                      "<a href=\"idxv.htm#van\">van</a>(1),\n"
                                      "<a href=\"idxv.htm#van dyke\">van Dyke</a>(1),\n"
                                      "<a href=\"idxv.htm#van\">van</a>(1),\n"
                                      "<a href=\"idx0.htm\">(none)</a>(2),\n"
                                      "<a href=\"idx0.htm#1st\">1st</a>(1)\n"));
  // Six entries less (none) make 5; van counts twice, once per run.
  EXPECT_EQ(ged.num_surnames, 5);
}

TEST_F(SurnamesTest, LastEntryHasNoComma) {
  struct Case {
    std::initializer_list<std::string_view> names;
    const char* body;
    long count;
  };
  const Case kCases[] = {
      {{"Ann /Hill/", "Bo /Hill/"}, "<a href=\"idxh.htm#hill\">Hill</a>(2)\n", 1},
      {{"Ann /Hill/", "Bo"},
       "<a href=\"idxh.htm#hill\">Hill</a>(1),\n<a "
       "href=\"idx0.htm\">(none)</a>(1)\n",
       1},
      {{"Bo", "Cy //"}, "<a href=\"idx0.htm\">(none)</a>(2)\n", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.body);
    // The cases share one fixture object, so the run is reset by hand before the next load. That
    // html/ already exists is no error for create_directory, and surname.htm is written anew.
    SetUp();
    LoadNames(c.names);
    MakeSurname(testing::ClassicModel(), testing::DialogueTexts());
    EXPECT_EQ(Html("surname.htm"), Page(c.body));
    EXPECT_EQ(ged.num_surnames, c.count);
  }
}

TEST_F(SurnamesTest, IndexLetterFollowsTheSortKey) {
  LoadNames({"Hans /Uber/"});
  // An entity first: the person stands on idx0.htm, so the link goes there too.
  testing::SetName(Indi("I0"), "&Uuml;ber", "Hans ");
  // SetName built its key from the entity's text, beginning "~&UUML;". This one keeps the "~",
  // which decides for idx0.htm, and with one person no new sort is needed.
  Indi("I0").sort_key = allocstr("~UBER HANS ");
  MakeSurname(testing::ClassicModel(), testing::DialogueTexts());
  EXPECT_EQ(Html("surname.htm"), Page("<a href=\"idx0.htm#&uuml;ber\">&Uuml;ber</a>(1)\n"));
  EXPECT_EQ(ged.num_surnames, 1);
}

TEST_F(SurnamesTest, NoValidIndividualGivesTheFrameOnly) {
  Load("0 @I1@ INDI\n0 @F1@ FAM\n");
  testing::SortByKey();
  // A leftover value shows that the count is set to 0 even when there is nobody to list.
  ged.num_surnames = 7;
  MakeSurname(testing::ClassicModel(), testing::DialogueTexts());
  EXPECT_EQ(Html("surname.htm"), Page(""));
  EXPECT_EQ(ged.num_surnames, 0);
}

TEST_F(SurnamesTest, PageThatCannotBeCreatedEndsTheRun) {
  LoadNames({"Ann /Hill/"});
  std::filesystem::create_directory("html/surname.htm");
  const Fatal f =
      testing::ExpectFatal([] { MakeSurname(testing::ClassicModel(), testing::DialogueTexts()); });
  EXPECT_EQ(f.status, 1);
  EXPECT_EQ(testing::Joined(f), std::string(59, '*') +
                                    "\nError opening file './html/surname.htm' for "
                                    "creation/write.\nKINLOOM aborted\n");
}

}  // namespace
}  // namespace kinloom
