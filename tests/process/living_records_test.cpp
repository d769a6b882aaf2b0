#include "process/living_records.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/record_tree.h"

namespace kinloom {
namespace {

RecordTree Tree(const std::string& text) {
  return ParseRecord(text);
}

DayBounds Year(std::int64_t y) {
  return {JdnFromGregorian(y, 1, 1), JdnFromGregorian(y, 12, 31)};
}

TEST(GatherEvidence, MarksAndDatedFactsOfThePersonAndTheirFamilies) {
  const RecordTree person = Tree(
      "0 @I1@ INDI\n1 NAME A /B/\n1 RESN locked, Confidential\n1 _LIVING Y\n"
      "1 BIRT\n2 DATE 1950\n2 PLAC X\n"
      "1 CHAN\n2 DATE 1 JAN 1800\n"            // the file's, not the person's
      "1 NO DEAT\n2 DATE FROM 1700 TO 1800\n"  // no death then: no fact at all
      "1 OCCU Smith\n2 DATE 1961-03-12\n"      // does not parse: no evidence
      "1 CHR\n2 DATE ABT 1951\n");
  const RecordTree family = Tree("0 @F1@ FAM\n1 MARR\n2 DATE 1975\n1 DIV\n2 DATE 1990\n");
  const RecordEvidence e = GatherEvidence(person, std::vector<RecordTree>{family});
  EXPECT_EQ(e.marks, PersonEvidence::kResnConfidential | PersonEvidence::kLivingY);
  EXPECT_EQ(e.birth.first, Year(1950).first);
  EXPECT_EQ(e.birth.last, Year(1950).last);
  // The birth (also the oldest) and the christening, five years wider on
  // each side for "ABT"; the marriage and divorce decide nothing a birth
  // does not, so they are not kept.
  ASSERT_EQ(e.facts.size(), 2u);
  EXPECT_EQ(e.facts[0].kind, FactKind::kBirth);
  EXPECT_EQ(e.facts[1].kind, FactKind::kChristening);
  EXPECT_EQ(e.facts[1].days.first, JdnFromGregorian(1951, 1, 1) - 1827);
}

TEST(GatherEvidence, AnOldFamilyFactAndADeathAreKeptWhateverTheirPlace) {
  const RecordTree person =
      Tree("0 @I1@ INDI\n1 BURI\n2 DATE 1 JAN 1980/81\n1 BIRT\n2 DATE BET 1900 AND 1910\n");
  const RecordTree family = Tree("0 @F1@ FAM\n1 MARR\n2 DATE BEF 1850\n");
  const RecordEvidence e = GatherEvidence(person, std::vector<RecordTree>{family});
  EXPECT_EQ(e.marks, PersonEvidence::kBurial);
  ASSERT_EQ(e.facts.size(), 3u);
  EXPECT_EQ(e.facts[0].kind, FactKind::kBurial);
  EXPECT_EQ(e.facts[0].days.first, JdnFromGregorian(1981, 1, 1));  // the dual year's later
  EXPECT_EQ(e.facts[2].kind, FactKind::kMarriage);
  EXPECT_EQ(e.facts[2].days.first, DayBounds::kOpenPast);
  // Decided: dead, by the burial, before any date is weighed.
  PersonEvidence p;
  p.marks = e.marks;
  p.facts = e.facts;
  const LivingDecision d = DecideLiving(p, MakeLivingClock(JdnFromGregorian(2026, 12, 24)));
  EXPECT_FALSE(d.Hidden());
  EXPECT_EQ(d.rule, LivingRule::kDeathFact);
}

TEST(GatherEvidence, AnEmptyRecordIsNoEvidence) {
  const RecordEvidence e = GatherEvidence(RecordTree{}, {});
  EXPECT_EQ(e.marks, 0);
  EXPECT_TRUE(e.facts.empty());
  EXPECT_FALSE(e.birth.Dated());
  PersonEvidence p;
  EXPECT_EQ(DecideLiving(p, MakeLivingClock(0)).verdict, LivingVerdict::kNoEvidence);
}

}  // namespace
}  // namespace kinloom
