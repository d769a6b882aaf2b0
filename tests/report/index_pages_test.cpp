/*
 * Checks the index pages MakeIndex writes, one per initial of the sort keys, with idx0.htm for
 * keys that begin with no letter. The tests load names, give each person an entry to link to, and
 * compare whole pages or the list of files in html/. MakeIndex walks ged.individual_sort, so the
 * keys and the sort must be in place before it is called. An anchor appears where the surname
 * differs, case aside, from the one before it.
 */
#include "report/index_pages.h"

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

class IndexPagesTest : public testing::ReportTest {
 protected:
  // One person per name, each heading the entry of its place in the file.
  void LoadHeads(std::initializer_list<std::string_view> names) {
    LoadNames(names);
    // Entry numbers follow the file, not the sort, so a link such as dat0.htm#2 on the first line
    // of a page shows which person was sorted there.
    for (std::size_t j = 0; j < names.size(); ++j)
      testing::Head("I" + std::to_string(j), static_cast<long>(j));
  }
  static std::string Page(std::string_view title, std::string_view body) {
    return Crlf(PlainHead(title) + std::string(kBackToIndex) + std::string(kRule) +
                std::string(body) + std::string(kTail));
  }
};

// Key order is SMITH ANN, SMITH BO, SMITH JOHN, VAN ADAM, VAN DYKE BOB, VAN ZED, then the two keys
// with "~". The split keeps the blank before the slash in the given names, hence two blanks after
// Ann but one after Kim, who has no slash.
TEST_F(IndexPagesTest, PagesPerLetterWithSurnameAnchors) {
  LoadHeads({"John /Smith/", "Adam /van/", "Ann /SMITH/", "Bob /van Dyke/", "Kim", "Zed /van/",
             "Bo /smith/", "Al /1st/"});
  MakeIndex(testing::ClassicModel(), testing::DialogueTexts());
  EXPECT_EQ(Files(), (std::vector<std::string>{"idx0.htm", "idxs.htm", "idxv.htm"}));
  // Equal surnames but for case share one anchor, named by the first of them.
  EXPECT_EQ(Html("idxs.htm"), Page("Genealogy Index for surnames beginning with S",
                                   "<a name=\"smith\"> </a>\n"
                                   "<a href=\"dat0.htm#2\">SMITH, Ann  </a><br>\n"
                                   "<a href=\"dat0.htm#6\">smith, Bo  </a><br>\n"
                                   "<a href=\"dat0.htm#0\">Smith, John  </a><br>\n"));
  // van is interrupted by van Dyke, so it is anchored again.
  EXPECT_EQ(Html("idxv.htm"), Page("Genealogy Index for surnames beginning with V",
                                   "<a name=\"van\"> </a>\n"
                                   "<a href=\"dat0.htm#1\">van, Adam  </a><br>\n"
                                   "<a name=\"van dyke\"> </a>\n"
                                   "<a href=\"dat0.htm#3\">van Dyke, Bob  </a><br>\n"
                                   "<a name=\"van\"> </a>\n"
                                   "<a href=\"dat0.htm#5\">van, Zed  </a><br>\n"));
  // No surname: no anchor.
  EXPECT_EQ(Html("idx0.htm"), Page("Genealogy Index for surnames beginning with nothing or "
                                   "non-alphabetic character",
                                   "<a href=\"dat0.htm#4\">, Kim </a><br>\n"
                                   "<a name=\"1st\"> </a>\n"
                                   "<a href=\"dat0.htm#7\">1st, Al  </a><br>\n"));
}

// With no key under a letter, the title of idx0.htm loses the word Genealogy. The apostrophe is no
// letter, so 't Hooft gets the key "~'T HOOFT AL " and joins Kim, though still with an anchor of
// its own.
TEST_F(IndexPagesTest, OnlyNonLetterKeysGiveTheShortTitle) {
  LoadHeads({"Kim", "Al /'t Hooft/"});
  MakeIndex(testing::ClassicModel(), testing::DialogueTexts());
  EXPECT_EQ(Files(), std::vector<std::string>{"idx0.htm"});
  EXPECT_EQ(Html("idx0.htm"), Page("Index for surnames beginning with nothing or non-alphabetic "
                                   "character",
                                   "<a href=\"dat0.htm#0\">, Kim </a><br>\n"
                                   "<a name=\"'t hooft\"> </a>\n"
                                   "<a href=\"dat0.htm#1\">'t Hooft, Al  </a><br>\n"));
}

// Neither a birth nor a death is recorded, so both sides of the dash are empty, yet the brackets
// are still written.
TEST_F(IndexPagesTest, DatesOnIndexLines) {
  settings.DatesOnIndex_yn = 'Y';
  LoadHeads({"Quin /Quay/"});
  MakeIndex(testing::ClassicModel(), testing::DialogueTexts());
  EXPECT_EQ(Html("idxq.htm"), Page("Genealogy Index for surnames beginning with Q",
                                   "<a name=\"quay\"> </a>\n"
                                   "<a href=\"dat0.htm#0\">Quay, Quin  </a> (-)<br>\n"));
}

TEST_F(IndexPagesTest, RememberedSurnameCarriesOverToTheNextPage) {
  LoadHeads({"Al /Zed/", "Bo /zed/"});
  // Filed elsewhere by its key, but the surname is the one just anchored.
  Indi("I1").sort_key = allocstr("~ZED BO ");
  // "~" sorts after the capitals, so I1 still follows I0 directly. The surname kept from idxz.htm
  // then equals zed, case aside, and idx0.htm gets no anchor.
  testing::SortByKey();
  MakeIndex(testing::ClassicModel(), testing::DialogueTexts());
  EXPECT_EQ(Html("idx0.htm"), Page("Genealogy Index for surnames beginning with nothing or "
                                   "non-alphabetic character",
                                   "<a href=\"dat0.htm#1\">zed, Bo  </a><br>\n"));
}

// The two surnames agree in their first 140 characters and differ in the last one. A comparison
// that stopped earlier would take them for one surname and leave out the second anchor.
TEST_F(IndexPagesTest, LongSurnamesAreComparedWhole) {
  const std::string stem(140, 'a');
  LoadHeads({"Al /A/", "Bo /A/"});
  // Longer than a GEDCOM line can carry, so set by hand.
  testing::SetName(Indi("I0"), stem + "b", "Al ");
  testing::SetName(Indi("I1"), stem + "c", "Bo ");
  // LoadHeads sorted by the short keys, and SetName has replaced those since.
  testing::SortByKey();
  MakeIndex(testing::ClassicModel(), testing::DialogueTexts());
  const std::string page = Html("idxa.htm");
  EXPECT_NE(page.find("<a name=\"" + stem + "b\"> </a>\r\n"), std::string::npos);
  EXPECT_NE(page.find("<a name=\"" + stem + "c\"> </a>\r\n"), std::string::npos);
}

// The person has no NAME, so the split makes the record invalid and the sort list stays empty. The
// assertion on SortCtr makes sure that MakeIndex really meets an empty list.
TEST_F(IndexPagesTest, NoValidIndividualWritesNoIndexPage) {
  Load("0 @I1@ INDI\n0 @F1@ FAM\n");
  testing::SortByKey();
  ASSERT_EQ(ged.SortCtr, 0);
  MakeIndex(testing::ClassicModel(), testing::DialogueTexts());
  EXPECT_TRUE(Files().empty());
}

}  // namespace
}  // namespace kinloom
