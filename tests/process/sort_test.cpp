#include "process/sort.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process/names.h"
#include "test_util.h"
#include "utils/strings.h"

namespace kinloom {
namespace {

using testing::Lines;
using testing::LoadGedcomText;

class SortTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRun(); }
};

std::vector<std::string> SortedKeys() {
  std::vector<std::string> keys;
  for (long k = 0; k < ged.SortCtr; ++k) {
    const auto slot = static_cast<std::size_t>(ged.individual_sort[static_cast<std::size_t>(k)]);
    keys.emplace_back(Str(ged.individual[slot].sort_key));
  }
  return keys;
}

// Every key valid, in table order: the sort must give the comparison's order
// with ties kept in table order.
void ExpectSortAgreesWithComparison(const std::vector<std::string>& keys) {
  const std::size_t n = keys.size();
  ged.MAX_INDIVIDUALS = static_cast<long>(n);
  ged.individual.assign(n, Individual{});
  ged.individual_sort.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    ged.individual[i].valid = 'Y';
    ged.individual[i].sort_key = allocstr(keys[i]);
  }
  std::ostringstream out;
  SortIndividuals(out);
  std::vector<std::int32_t> want(n);
  for (std::size_t i = 0; i < n; ++i) want[i] = static_cast<std::int32_t>(i);
  std::stable_sort(want.begin(), want.end(),
                   [](std::int32_t a, std::int32_t b) { return indi_comp(&a, &b) < 0; });
  EXPECT_EQ(ged.individual_sort, want);
}

TEST_F(SortTest, OrdersByKeyBytesAndCountsOnlyValid) {
  LoadGedcomText(
      Lines({"0 @I1@ INDI", "1 NAME John",  //
             "0 @I2@ INDI", "1 NAME Ann /Smithers/", "0 @I3@ INDI", "1 NAME Anna /Zweig/",
             "0 @I4@ INDI",  // no name: neither counted nor sorted
             "0 @I5@ INDI", "1 NAME John /Smith/", "0 @I6@ INDI", "1 NAME Alf /Oberman/",
             "0 @I7@ INDI", "1 NAME ann /smith/", "0 @I8@ INDI", "1 NAME Pat /O'Brien/",
             "0 @I9@ INDI", "1 NAME Jan /'t Hooft/", "0 @F1@ FAM", "0 @F2@ FAM"}));
  BreakNames();
  std::ostringstream out;
  SortIndividuals(out);
  EXPECT_EQ(out.str(),
            "...Determining valid individuals\n"
            "   Number of Individuals :       8\n"
            "   Number of Families    :       2\n"
            "...Sorting names\n");
  EXPECT_EQ(ged.SortCtr, 8);
  const std::vector<std::string> want = {"O'BRIEN PAT ", "OBERMAN ALF ",  "SMITH ANN ",
                                         "SMITH JOHN ",  "SMITHERS ANN ", "ZWEIG ANNA ",
                                         "~ JOHN",       "~'T HOOFT JAN "};
  EXPECT_EQ(SortedKeys(), want);
}

TEST_F(SortTest, NoValidIndividual) {
  LoadGedcomText(Lines({"0 @I1@ INDI", "0 @I2@ INDI", "1 NAME", "0 @F1@ FAM"}));
  BreakNames();
  std::ostringstream out;
  SortIndividuals(out);
  EXPECT_EQ(ged.SortCtr, 0);
  EXPECT_EQ(out.str(),
            "...Determining valid individuals\n"
            "   Number of Individuals :       0\n"
            "   Number of Families    :       1\n"
            "...Sorting names\n");
}

TEST_F(SortTest, EqualKeysKeepTableOrder) {
  // Ties are decided by table order alone, so two runs over one file agree.
  std::string gedcom;
  for (int i = 0; i < 40; ++i) {
    gedcom += "0 @I" + std::to_string(i) + "@ INDI\n";
    gedcom += i % 2 == 0 ? "1 NAME John /Smith/\n" : "1 NAME Ann /Brown/\n";
  }
  LoadGedcomText(gedcom + "0 @F1@ FAM\n");
  BreakNames();
  std::ostringstream out;
  SortIndividuals(out);
  ASSERT_EQ(ged.SortCtr, 40);
  for (long k = 0; k < 40; ++k) {
    const long want = k < 20 ? 2 * k + 1 : 2 * (k - 20);
    EXPECT_EQ(ged.individual_sort[static_cast<std::size_t>(k)], want) << "position " << k;
  }
}

TEST_F(SortTest, AgreesWithTheComparisonOnLongAndTiedKeys) {
  // Keys that share their first fifteen bytes or more, that differ only in
  // length, that repeat, and bytes that only a hand-made key holds: the
  // result is the comparison's order with ties in table order.
  const std::string kKeys[] = {
      "ANDERSON ROBERT THOMAS ", "ANDERSON ROBERT ",        "ANDERSON ROBERT",
      "ANDERSON ROBERTA ",       "ANDERSON ROBERT THOMAS ", "ANDERSON ROBERT THOMAS",
      "ANDERSON ROBERT THOMAT ", "ANDERSON ROBER",          std::string("ANDERSON ROBERT\0", 16),
      "ANDERSON ROBERT \300",    "ANDERSON ROBERT ",        "",
      std::string(300, 'Z'),     std::string(299, 'Z'),     std::string(300, 'Z') + "A",
      "ANDERSON ROBERT THOMAS "};
  ExpectSortAgreesWithComparison({std::begin(kKeys), std::end(kKeys)});
}

TEST_F(SortTest, ManyKeysAgreeWithTheComparison) {
  // Enough keys for the sort to split them by their bytes: few surnames,
  // many shared given names, keys that end inside and after the bytes held
  // beside each slot, and repeats.
  const char* kSurnames[] = {"SMITH", "SMITHERS",  "S",       "SM",      "ANDERSONSSON",
                             "~",     "~'T HOOFT", "O'BRIEN", "OBERMAN", ""};
  const char* kGiven[] = {"JOHN ", "JOHN", "ROBERT THOMAS ", "ROBERT THOMAS",
                          "A",     "",     "ROBERTA ",       "ROBERT THOMAT "};
  std::vector<std::string> keys;
  unsigned seed = 7;
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const std::string surname = kSurnames[(seed >> 8) % std::size(kSurnames)];
    const std::string given = kGiven[(seed >> 16) % std::size(kGiven)];
    keys.push_back(surname + " " + given + std::string((seed >> 24) % 3, 'X'));
  }
  ExpectSortAgreesWithComparison(keys);
}

TEST_F(SortTest, CompareIsUnsignedBytewiseAndIgnoresSlotsOutOfRange) {
  ged.MAX_INDIVIDUALS = 5;
  ged.individual.assign(5, Individual{});
  const char* kKeys[] = {"SMITH ", "SMITH JOHN ", "\300", "A", "SMITH JOHN "};
  for (std::size_t i = 0; i < 5; ++i) ged.individual[i].sort_key = allocstr(kKeys[i]);
  struct Case {
    std::int32_t a, b;
    int sign;
  };
  const Case kCases[] = {
      {0, 1, -1},                        // a prefix comes first
      {1, 0, 1},  {1, 4, 0}, {2, 3, 1},  // byte 192 sorts after 'A'
      {3, 2, -1}, {0, 5, 0}, {5, 0, 0}, {-1, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
    const int r = indi_comp(&c.a, &c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
}

}  // namespace
}  // namespace kinloom
