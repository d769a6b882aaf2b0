/*
 * Checks how a person is judged living, shown, restricted or without evidence. Calendar functions
 * turn dates into day numbers, which a clock compares with a cutoff some years before today.
 * Record lines become marks and dated facts, while EstimateBirthsFromRelatives walks a family
 * graph to bound an undated birth. DecideLiving weighs all of this, and DescribeLivingEvidence
 * words the reason. Most tests use a fixed day as today, so results do not change with the real
 * date.
 */
#include "process/living_evidence.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kinloom {
namespace {

using Marks = PersonEvidence;
// The two open ends stand for a missing bound and are not real days; arithmetic must leave them
// unchanged.
constexpr Jdn kOpenPast = DayBounds::kOpenPast;
constexpr Jdn kOpenFuture = DayBounds::kOpenFuture;

// SOURCE_DATE_EPOCH of 2026-12-24 00:00:00 UTC.
constexpr std::int64_t kEpoch = 1798070400;

// An exact date is a span whose first and last day are the same.
DayBounds Day(std::int64_t y, int m, int d) {
  const Jdn day = JdnFromGregorian(y, m, d);
  return {day, day};
}
DayBounds Year(std::int64_t y) {
  return {JdnFromGregorian(y, 1, 1), JdnFromGregorian(y, 12, 31)};
}
// "After 1879" begins on 1 January 1880 and has no last day, so it can never be proved old.
DayBounds After(std::int64_t y) {
  return {JdnFromGregorian(y + 1, 1, 1), kOpenFuture};
}
// "Before 1900" ends on 31 December 1899, so its last day is known although its first is not.
DayBounds Before(std::int64_t y) {
  return {kOpenPast, JdnFromGregorian(y, 1, 1) - 1};
}

TEST(LivingEvidenceCalendar, DaysAgreeWithPublishedJulianDayNumbers) {
  struct Case {
    std::int64_t year;
    int month, day;
    Jdn want;
  };
  // Years are counted with a year 0, so 0 is 1 BC and -4713 is 4714 BC. The last day of year 0 and
  // the first of year 1 are therefore neighbours, 1721425 and 1721426.
  const Case kCases[] = {
      {2000, 1, 1, 2451545},  {1858, 11, 17, 2400001}, {1582, 10, 15, 2299161},
      {1970, 1, 1, 2440588},  {2026, 12, 24, 2461399}, {-4713, 11, 24, 0},  // 4714 BC
      {1, 1, 1, 1721426},     {0, 12, 31, 1721425},                         // 1 BC
      {2024, 2, 30, 2460371},                                               // runs on into 1 March
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.year);
    EXPECT_EQ(JdnFromGregorian(c.year, c.month, c.day), c.want);
    // The year is read back only for days up to 28, which leaves out 30 February, a day that does
    // not exist.
    if (c.day <= 28) {
      EXPECT_EQ(GregorianYear(c.want), c.year);
    }
  }
}

TEST(LivingEvidenceCalendar, UnixTimesFallOnTheirUtcDay) {
  EXPECT_EQ(JdnFromUnixTime(0), 2440588);
  EXPECT_EQ(JdnFromUnixTime(86399), 2440588);
  EXPECT_EQ(JdnFromUnixTime(86400), 2440589);
  // One second before 1970 belongs to the day before. Division that cuts towards zero would
  // wrongly give 2440588.
  EXPECT_EQ(JdnFromUnixTime(-1), 2440587);
  EXPECT_EQ(JdnFromUnixTime(kEpoch), 2461399);
  EXPECT_EQ(JdnFromUnixTime(kEpoch + 86399), 2461399);
}

TEST(LivingEvidenceCalendar, YearsAddByTheCalendar) {
  // 29 February moves to 1 March when the target year has no leap day, and stays when it has one.
  EXPECT_EQ(AddYears(Day(1992, 2, 29).first, 1), Day(1993, 3, 1).first);
  EXPECT_EQ(AddYears(Day(1992, 2, 29).first, 4), Day(1996, 2, 29).first);
  EXPECT_EQ(AddYears(Day(1992, 2, 29).first, -92), Day(1900, 3, 1).first);  // 1900: no leap day
  EXPECT_EQ(AddYears(Day(5, 6, 1).first, -10), Day(-5, 6, 1).first);        // into BC
  EXPECT_EQ(AddYears(kOpenPast, 60), kOpenPast);
  EXPECT_EQ(AddYears(kOpenFuture, -60), kOpenFuture);
  // Absurd days and shifts saturate instead of overflowing, keeping their order.
  EXPECT_LT(AddYears(kOpenFuture - 1, 1'000'000'000'000), kOpenFuture);
  // A saturated day must not reach the open end itself, or a real bound would turn into a missing
  // one.
  EXPECT_GT(AddYears(kOpenPast + 1, -1'000'000'000'000), kOpenPast);
  // Saturation may make different days equal, but must never swap them, hence "less or equal".
  EXPECT_LE(AddYears(-1'000'000'000'000'000, 1), AddYears(0, 1));
}

TEST(LivingEvidenceCalendar, TheCutoffIsMaxAgeYearsBeforeToday) {
  const LivingClock clock = MakeLivingClock(JdnFromUnixTime(kEpoch));
  // 110 years before 24 December 2026.
  EXPECT_EQ(clock.cutoff, Day(1916, 12, 24).first);
  EXPECT_EQ(MakeLivingClock(Day(2024, 2, 29).first, 1).cutoff, Day(2023, 3, 1).first);
  // A negative age counts as 0, which puts the cutoff on today instead of in the future.
  const LivingClock none = MakeLivingClock(Day(2026, 12, 24).first, -5);
  EXPECT_EQ(none.max_age, 0);
  EXPECT_EQ(none.cutoff, none.today);
}

TEST(LivingEvidenceMarks, LinesOfTheRecordSetTheirMarks) {
  struct Case {
    const char* tag;
    const char* value;
    std::uint16_t want;
  };
  // RESN values are split at commas and blanks and compared as whole words in any case, so
  // "CONFIDENTIALITY" sets nothing while a list can set two marks at once. LOCKED sets no mark. An
  // empty DEAT and "DEAT Y" give different marks, since the wording later differs.
  const Case kCases[] = {
      {"RESN", "CONFIDENTIAL", Marks::kResnConfidential},
      {"RESN", "confidential, LOCKED", Marks::kResnConfidential},
      {"RESN", "LOCKED,Privacy", Marks::kResnPrivacy},
      {"RESN", "PRIVACY, CONFIDENTIAL", Marks::kResnPrivacy | Marks::kResnConfidential},
      {"RESN", "confidential locked", Marks::kResnConfidential},
      {"RESN", "LOCKED", 0},
      {"RESN", "CONFIDENTIALITY", 0},
      {"RESN", "", 0},
      {"_PRIVATE", "Y", Marks::kPrivateY},
      {"_PRIVATE", "N", 0},
      {"LVG", "", Marks::kLvg},
      {"LIVING", "", Marks::kLivingTag},
      {"_LIVING", "Y", Marks::kLivingY},
      {"_LIVING", "y ", Marks::kLivingY},
      {"_LIVING", "N", Marks::kLivingN},
      {"_LIVING", "", 0},
      {"DEAT", "", Marks::kDeath},
      {"DEAT", "Y", Marks::kDeathY},
      {"BURI", "", Marks::kBurial},
      {"CREM", "", Marks::kCremation},
      {"BIRT", "Y", 0},
      {"NOTE", "RESN CONFIDENTIAL", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.tag) + " " + c.value);
    EXPECT_EQ(EvidenceMarkOf(c.tag, c.value), c.want);
  }
  EXPECT_EQ(DatedFactKind("CHR", false), FactKind::kChristening);
  EXPECT_EQ(DatedFactKind("BAPM", false), FactKind::kBaptism);
  // An adult christening and LDS ordinances say nothing about the year of birth.
  EXPECT_EQ(DatedFactKind("CHRA", false), FactKind::kOther);
  EXPECT_EQ(DatedFactKind("BAPL", false), FactKind::kOther);
  EXPECT_EQ(DatedFactKind("MARR", true), FactKind::kMarriage);
  // With the flag set, BIRT does not count as the person's own birth. It becomes a general family
  // fact, which cannot prove that someone was born recently.
  EXPECT_EQ(DatedFactKind("BIRT", true), FactKind::kFamily);
}

// The relatives named by the words below, by position.
const DayBounds kBirths[] = {Year(1990), Year(1700), Year(1940), Year(1950), Year(-499)};
// Relative 4 lies past the end of this list and is worded as "parent" instead of "father" or
// "mother".
const char kSex[] = {'F', 'M', 'M', 'M'};  // the last has no letter
// Each number is a position in kBirths and must move with it: 2 is the son born 1940, 4 the parent
// born in year -499, which is 500 BC.
constexpr std::int32_t kDaughter1990 = 0, kFather1700 = 1, kSon1940 = 2, kFather1950 = 3,
                       kParent500Bc = 4;

// The two sources name the relative behind each end of the span, because different people may set
// them.
RelativeEstimate Estimate(DayBounds birth, KinSource earliest, KinSource latest) {
  return {birth, earliest, latest};
}

// The rules are tried in this order: a restriction, a living mark beside a death, a death, an
// explicit mark, an old fact, a recent birth, relatives, nothing. A fact is old when its last
// possible day lies before the cutoff, so one old marriage outweighs a recent birth.
TEST(LivingEvidenceDecision, TheFirstRuleThatAppliesDecides) {
  using V = LivingVerdict;
  using R = LivingRule;
  struct Case {
    const char* name;
    std::uint16_t marks;
    std::vector<DatedFact> facts;
    RelativeEstimate relatives;
    V verdict;
    R rule;
    const char* words;
    int max_age = kDefaultMaxAge;
  };
  const DatedFact born_1926{Year(1926), FactKind::kBirth};
  const DatedFact born_1700{Year(1700), FactKind::kBirth};
  // A child born in 1990 puts the parent's birth between 60 and 12 years earlier, 1930 to 1978.
  const RelativeEstimate daughter =
      Estimate({Year(1930).first, Year(1978).last}, {kDaughter1990, Kin::kChild},
               {kDaughter1990, Kin::kChild});
  // clang-format off
  const Case kCases[] = {
      {"restricted alone", Marks::kResnConfidential, {}, {},
       V::kRestricted, R::kRestriction, "RESN confidential"},
      {"a restriction beats a death, an old birth and _LIVING N",
       Marks::kResnPrivacy | Marks::kLivingN | Marks::kDeath,
       {born_1700, {Year(1750), FactKind::kDeath}}, daughter,
       V::kRestricted, R::kRestriction, "RESN privacy"},
      {"_PRIVATE Y beside RESN", Marks::kPrivateY | Marks::kResnConfidential, {born_1700}, {},
       V::kRestricted, R::kRestriction, "RESN confidential; _PRIVATE Y"},
      {"_LIVING Y with an undated burial", Marks::kLivingY | Marks::kBurial, {}, {},
       V::kRestricted, R::kLivingMarkAndDeath, "_LIVING Y; buried; contradiction"},
      {"LVG with a dated death, no mark needed", Marks::kLvg,
       {born_1926, {Day(1950, 3, 1), FactKind::kDeath}}, {},
       V::kRestricted, R::kLivingMarkAndDeath, "LVG; died 1950; contradiction"},
      {"DEAT Y", Marks::kDeathY, {}, {},
       V::kShown, R::kDeathFact, "DEAT Y"},
      {"an undated death beats a recent birth", Marks::kDeath, {{Year(2000), FactKind::kBirth}}, {},
       V::kShown, R::kDeathFact, "died"},
      {"a recent cremation", 0, {{Year(2020), FactKind::kCremation}}, {},
       V::kShown, R::kDeathFact, "cremated 2020"},
      {"a living mark beats an old birth", Marks::kLivingY, {born_1700}, {},
       V::kLiving, R::kExplicitMark, "_LIVING Y"},
      {"LIVING and _LIVING N", Marks::kLivingTag | Marks::kLivingN, {}, {},
       V::kLiving, R::kExplicitMark, "LIVING; _LIVING N; contradiction"},
      {"_LIVING N beats a recent birth", Marks::kLivingN, {{Year(2000), FactKind::kBirth}}, {},
       V::kShown, R::kExplicitMark, "_LIVING N"},
      {"LOCKED alone changes nothing", EvidenceMarkOf("RESN", "LOCKED"), {born_1926}, {},
       V::kLiving, R::kRecentBirth, "born 1926; no death; within 110 years"},
      {"a spouse family's old fact beats a recent birth", 0,
       {{Year(1950), FactKind::kBirth}, {Year(1900), FactKind::kMarriage}}, {},
       V::kShown, R::kOldFact, "married 1900; more than 110 years ago"},
      {"an old fact beats the relatives", 0, {{Year(1800), FactKind::kOther}}, daughter,
       V::kShown, R::kOldFact, "dated fact 1800; more than 110 years ago"},
      {"born one day more than 110 years ago", 0, {{Day(1916, 12, 23), FactKind::kBirth}}, {},
       V::kShown, R::kOldFact, "born 1916; more than 110 years ago"},
      {"born exactly 110 years ago", 0, {{Day(1916, 12, 24), FactKind::kBirth}}, {},
       V::kLiving, R::kRecentBirth, "born 1916; no death; within 110 years"},
      {"AFT 1879 may end today", 0, {{After(1879), FactKind::kBirth}}, {},
       V::kLiving, R::kRecentBirth, "born after 1879; no death; within 110 years"},
      {"BEF 1900", 0, {{Before(1900), FactKind::kBirth}}, {},
       V::kShown, R::kOldFact, "born before 1900; more than 110 years ago"},
      {"1990 BCE is long ago", 0, {{Year(-1989), FactKind::kBirth}}, {},
       V::kShown, R::kOldFact, "born 1990 BC; more than 110 years ago"},
      {"a birth is preferred to a christening", 0,
       {{Year(1991), FactKind::kChristening}, {Year(1990), FactKind::kBirth}}, {},
       V::kLiving, R::kRecentBirth, "born 1990; no death; within 110 years"},
      {"a baptism", 0, {{Year(1980), FactKind::kOther}, {Year(1950), FactKind::kBaptism}}, {},
       V::kLiving, R::kRecentBirth, "baptised 1950; no death; within 110 years"},
      {"a dated birth beats the relatives", 0, {born_1926},
       Estimate({Year(1600).first, Year(1650).last}, {kFather1700, Kin::kChild},
                {kFather1700, Kin::kChild}),
       V::kLiving, R::kRecentBirth, "born 1926; no death; within 110 years"},
      {"no dates, a daughter born 1990", 0, {}, daughter,
       V::kLiving, R::kRelatives, "no dates; daughter born 1990"},
      {"a recent marriage, a daughter born 1990", 0, {{Year(1960), FactKind::kMarriage}}, daughter,
       V::kLiving, R::kRelatives, "no birth date; daughter born 1990"},
      {"a father born 1700", 0, {},
       Estimate({Year(1712).first, Year(1760).last}, {kFather1700, Kin::kParent},
                {kFather1700, Kin::kParent}),
       V::kShown, R::kRelatives, "no dates; father born 1700; more than 110 years ago"},
      {"a parent born 500 BC", 0, {},
       Estimate({Year(-487).first, Year(-439).last}, {kParent500Bc, Kin::kParent},
                {kParent500Bc, Kin::kParent}),
       V::kShown, R::kRelatives, "no dates; parent born 500 BC; more than 110 years ago"},
      {"relatives that disagree", 0, {},
       Estimate({Year(1962).first, Year(1928).last}, {kFather1950, Kin::kParent},
                {kSon1940, Kin::kChild}),
       V::kLiving, R::kRelatives,
       "no dates; son born 1940 and father born 1950 disagree; contradiction"},
      {"a relative's birth open at its end", 0, {},
       Estimate({Year(1925).first, kOpenFuture}, {kSon1940, Kin::kGrandparent}, {}),
       V::kLiving, R::kRelatives, "no dates; grandfather born 1940"},
      {"nothing at all", 0, {}, {},
       V::kNoEvidence, R::kNothing, "no dates; no dated relatives"},
      {"a date that does not parse is no evidence", 0, {{DayBounds{}, FactKind::kBirth}}, {},
       V::kNoEvidence, R::kNothing, "no dates; no dated relatives"},
      {"a recent fact that is not a birth", 0, {{Year(1990), FactKind::kFamily}}, {},
       V::kNoEvidence, R::kNothing, "no birth date; family fact 1990; no dated relatives"},
      {"a shorter max-age", 0, {{Year(1950), FactKind::kBirth}}, {},
       V::kShown, R::kOldFact, "born 1950; more than 50 years ago", 50},
      {"a longer max-age", 0, {{Year(1900), FactKind::kBirth}}, {},
       V::kLiving, R::kRecentBirth, "born 1900; no death; within 130 years", 130},
  };
  // clang-format on
  const KinNames names{kBirths, kSex};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The default cutoff is 24 December 1916: a birth on the 23rd is old, one on the 24th is not.
    // An age of 50 moves it to 1976, which makes a birth in 1950 old; an age of 130 moves it to
    // 1896, which keeps 1900 recent.
    const LivingClock clock = MakeLivingClock(JdnFromUnixTime(kEpoch), c.max_age);
    PersonEvidence e;
    e.marks = c.marks;
    e.facts = c.facts;
    e.relatives = c.relatives;
    const LivingDecision d = DecideLiving(e, clock);
    EXPECT_EQ(d.verdict, c.verdict);
    EXPECT_EQ(d.rule, c.rule);
    // Everything but a shown person is hidden, also one without any evidence.
    EXPECT_EQ(d.Hidden(), c.verdict != V::kShown);
    // The evidence holds only positions of relatives, so births and sexes are passed along to find
    // words such as "daughter born 1990".
    EXPECT_EQ(DescribeLivingEvidence(e, d, clock, names), c.words);
  }
}

// A tiny family graph written as families of (spouses, children).
struct KinFamily {
  // Both lists hold person numbers, which are positions in the list of births.
  std::vector<std::uint32_t> spouses;
  std::vector<std::uint32_t> children;
};
// Members of all families lie one after another in two pools, and the offsets tell where each
// family begins. Families {{1}, {0}} and {{0}, {2}} give spouses 1, 0 and children 0, 2, each with
// offsets 0, 1, 2.
KinGraph Graph(const std::vector<KinFamily>& families) {
  KinGraph g;
  for (const KinFamily& f : families) {
    // The offset must be taken before the members are added, since it is the pool size at that
    // moment.
    g.spouse_first.push_back(static_cast<std::uint32_t>(g.spouses.size()));
    g.child_first.push_back(static_cast<std::uint32_t>(g.children.size()));
    g.spouses.insert(g.spouses.end(), f.spouses.begin(), f.spouses.end());
    g.children.insert(g.children.end(), f.children.begin(), f.children.end());
  }
  // One closing offset marks the end of the last family, so family i always runs from offset i to
  // offset i + 1.
  g.spouse_first.push_back(static_cast<std::uint32_t>(g.spouses.size()));
  g.child_first.push_back(static_cast<std::uint32_t>(g.children.size()));
  return g;
}

// Person 0 is undated and has one relative, person 1, born on 15 June 1950;
// person 2, where there is one, is the undated generation between them.
TEST(LivingEvidenceRelatives, EachKindOfRelativeBoundsTheBirthByItsSpan) {
  struct Case {
    Kin kin;
    std::vector<KinFamily> families;
    // The span in years added to the relative's birth: a parent +12 to +60, a child -60 to -12, a
    // spouse or sibling -25 to +25, a grandparent +24 to +120, a grandchild -120 to -24. The
    // grandparent's is the parent's span taken twice: 1950 gives 1974 to 2070.
    DayBounds want;
    const char* words;
  };
  // clang-format off
  const Case kCases[] = {
      {Kin::kParent, {{{1}, {0}}},
       {Day(1962, 6, 15).first, Day(2010, 6, 15).first}, "no dates; mother born 1950"},
      {Kin::kChild, {{{0}, {1}}},
       {Day(1890, 6, 15).first, Day(1938, 6, 15).first}, "no dates; daughter born 1950"},
      {Kin::kSpouse, {{{0, 1}, {}}},
       {Day(1925, 6, 15).first, Day(1975, 6, 15).first}, "no dates; wife born 1950"},
      {Kin::kSibling, {{{}, {1, 0}}},
       {Day(1925, 6, 15).first, Day(1975, 6, 15).first}, "no dates; sister born 1950"},
      {Kin::kGrandparent, {{{1}, {2}}, {{2}, {0}}},
       {Day(1974, 6, 15).first, Day(2070, 6, 15).first}, "no dates; grandmother born 1950"},
      {Kin::kGrandchild, {{{0}, {2}}, {{2}, {1}}},
       {Day(1830, 6, 15).first, Day(1926, 6, 15).first}, "no dates; granddaughter born 1950"},
  };
  // clang-format on
  const std::vector<DayBounds> births = {{}, Day(1950, 6, 15), {}};
  // Person 1 is female, which gives "mother", "wife" or "granddaughter" in the expected words.
  const std::vector<char> sex = {'M', 'F', 'M'};
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.kin));
    const std::vector<RelativeEstimate> est =
        EstimateBirthsFromRelatives(births, Graph(c.families));
    // Every person gets an estimate, also one whose birth is already dated or who stands in no
    // family.
    ASSERT_EQ(est.size(), births.size());
    EXPECT_EQ(est[0].birth.first, c.want.first);
    EXPECT_EQ(est[0].birth.last, c.want.last);
    // With a single dated relative, both ends must name the same person.
    EXPECT_EQ(est[0].earliest.person, 1);
    EXPECT_EQ(est[0].latest.person, 1);
    EXPECT_EQ(est[0].latest.kin, c.kin);
    // The latest birth allowed exactly max-age years before today is within
    // them; one day later "today" makes it more than max-age years ago.
    PersonEvidence e;
    e.relatives = est[0];
    // Only the latest possible birth matters here. On this day the cutoff falls exactly on it,
    // which still counts as within the age; a day later the whole span lies before the cutoff.
    const Jdn edge_today = AddYears(c.want.last, kDefaultMaxAge);
    const LivingClock inside = MakeLivingClock(edge_today);
    const LivingClock outside = MakeLivingClock(edge_today + 1);
    EXPECT_EQ(DecideLiving(e, inside).verdict, LivingVerdict::kLiving);
    EXPECT_EQ(DecideLiving(e, outside).verdict, LivingVerdict::kShown);
    EXPECT_EQ(DescribeLivingEvidence(e, DecideLiving(e, inside), inside, {births, sex}), c.words);
  }
}

// Person 0 is undated; an older relative (1) gives the earliest birth and a
// younger one (2) the latest. Touching spans overlap on one day; one day less
// and they contradict each other.
TEST(LivingEvidenceRelatives, SpansThatMissByOneDayContradict) {
  struct Case {
    const char* name;
    std::vector<KinFamily> families;
    // The first sets the earliest bound and the second the latest. In the spouse and sibling rows
    // the one setting the earliest bound is born later: 1900 less 25 years and 1850 plus 25 years
    // meet on 10 January 1875.
    DayBounds older, younger;
    bool contradiction;
  };
  // clang-format off
  const Case kCases[] = {
      // The parent allows 1 March 1912 at the earliest, the child 12 years
      // before its birth at the latest; 1924 has a 29 February.
      {"parent and child touch", {{{1}, {0}}, {{0}, {2}}}, Day(1900, 3, 1), Day(1924, 3, 1), false},
      {"parent and child miss", {{{1}, {0}}, {{0}, {2}}}, Day(1900, 3, 1), Day(1924, 2, 29), true},
      {"spouse and sibling touch", {{{0, 1}, {}}, {{}, {0, 2}}},
       Day(1900, 1, 10), Day(1850, 1, 10), false},
      {"spouse and sibling miss", {{{0, 1}, {}}, {{}, {0, 2}}},
       Day(1900, 1, 10), Day(1850, 1, 9), true},
      {"grandparent and grandchild touch", {{{1}, {3}}, {{3}, {0}}, {{0}, {4}}, {{4}, {2}}},
       Day(1800, 5, 5), Day(1848, 5, 5), false},
      {"grandparent and grandchild miss", {{{1}, {3}}, {{3}, {0}}, {{0}, {4}}, {{4}, {2}}},
       Day(1800, 5, 5), Day(1848, 5, 4), true},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Persons 3 and 4 are the undated generations between. In the grandparent rows 1800 plus 24
    // and 1848 less 24 meet on 5 May 1824.
    const std::vector<DayBounds> births = {{}, c.older, c.younger, {}, {}};
    const std::vector<RelativeEstimate> est =
        EstimateBirthsFromRelatives(births, Graph(c.families));
    PersonEvidence e;
    e.relatives = est[0];
    const LivingDecision d = DecideLiving(e, MakeLivingClock(JdnFromUnixTime(kEpoch)));
    EXPECT_EQ(d.contradiction, c.contradiction);
    // All these births would lie far before the cutoff. When the bounds contradict each other they
    // prove nothing, so the person is treated as living.
    EXPECT_EQ(d.verdict, c.contradiction ? LivingVerdict::kLiving : LivingVerdict::kShown);
  }
}

TEST(LivingEvidenceRelatives, NoOneBoundsTheirOwnBirth) {
  // Children 0 (1900), 1 (1950) and 2 (undated), listed twice over: each
  // dated sibling is bounded only by the other, the undated one by both.
  const std::vector<DayBounds> births = {Year(1900), Year(1950), {}, {}};
  const std::vector<RelativeEstimate> est =
      EstimateBirthsFromRelatives(births, Graph({{{}, {0, 1, 2, 0, 1, 2}}, {{0, 0}, {}}}));
  // Only sibling 1 counts, 1950 plus or minus 25 years. The second family lists person 0 twice as
  // a spouse; taken as their own partner, they would be bounded by their own 1900.
  EXPECT_EQ(est[0].birth.first, Year(1925).first);
  EXPECT_EQ(est[0].birth.last, Year(1975).last);
  EXPECT_EQ(est[0].latest.person, 1);
  EXPECT_EQ(est[1].birth.first, Year(1875).first);
  EXPECT_EQ(est[1].birth.last, Year(1925).last);
  // The tighter bound wins at each end. Sibling 0 allows 1875 to 1925 and sibling 1 allows 1925 to
  // 1975, so just the year 1925 remains, with its first day from 1 and its last from 0.
  EXPECT_EQ(est[2].birth.first, Year(1925).first);
  EXPECT_EQ(est[2].birth.last, Year(1925).last);
  EXPECT_EQ(est[2].earliest.person, 1);
  EXPECT_EQ(est[2].latest.person, 0);
  // Person 3 is in no family, so neither end is bounded.
  EXPECT_FALSE(est[3].birth.Dated());
}

TEST(LivingEvidenceRelatives, UndatedPeopleWithDatedGrandchildren) {
  // 0 and 1 are an undated couple; their undated son 2 has children 3 (1990)
  // and 4 (1800, by another wife, 5): the old grandchild bounds the latest
  // birth, the young one the earliest.
  const std::vector<DayBounds> births = {{}, {}, {}, Year(1990), Year(1800), {}};
  const std::vector<char> sex = {'M', 'F', 'M', 'F', 'M', 'F'};
  const std::vector<RelativeEstimate> est =
      EstimateBirthsFromRelatives(births, Graph({{{0, 1}, {2}}, {{2}, {3}}, {{2, 5}, {4}}}));
  for (int p : {0, 1}) {
    SCOPED_TRACE(p);
    // The grandchild of 1990 allows 1870 to 1966 and the one of 1800 allows 1680 to 1776. The
    // later start and the earlier end give 1870 to 1776, a span that ends before it begins.
    EXPECT_EQ(est[p].birth.first, Year(1870).first);
    EXPECT_EQ(est[p].birth.last, Year(1776).last);
    EXPECT_EQ(est[p].latest.kin, Kin::kGrandchild);
    PersonEvidence e;
    e.relatives = est[p];
    const LivingClock clock = MakeLivingClock(JdnFromUnixTime(kEpoch));
    const LivingDecision d = DecideLiving(e, clock);
    EXPECT_TRUE(d.contradiction);
    // In the wording, the relative behind the latest bound comes first, then the one behind the
    // earliest.
    EXPECT_EQ(DescribeLivingEvidence(e, d, clock, {births, sex}),
              "no dates; grandson born 1800 and granddaughter born 1990 disagree; contradiction");
  }
  // The son himself: children born 1990 and 1800 cannot both be his either.
  EXPECT_EQ(est[2].birth.first, Year(1930).first);
  // A child's span applies to him directly: 1990 less 60 gives 1930, and 1800 less 12 gives 1788.
  EXPECT_EQ(est[2].birth.last, Year(1788).last);
  // With the old grandchild gone, the grandparents may be living.
  const std::vector<DayBounds> young = {{}, {}, {}, Year(1990), {}, {}};
  // The family with wife 5 is still there, but its child has no date and so adds no bound.
  const std::vector<RelativeEstimate> est2 =
      EstimateBirthsFromRelatives(young, Graph({{{0, 1}, {2}}, {{2}, {3}}, {{2, 5}, {4}}}));
  PersonEvidence e;
  e.relatives = est2[0];
  const LivingClock clock = MakeLivingClock(JdnFromUnixTime(kEpoch));
  const LivingDecision d = DecideLiving(e, clock);
  // The span is now 1870 to 1966. Its end lies after the cutoff of 1916, so the person may be
  // alive.
  EXPECT_EQ(d.verdict, LivingVerdict::kLiving);
  EXPECT_EQ(DescribeLivingEvidence(e, d, clock, {young, sex}), "no dates; granddaughter born 1990");
}

TEST(LivingEvidenceRelatives, BrokenGraphsAreIgnoredWhereTheyPointNowhere) {
  const std::vector<DayBounds> births = {{}, Year(1950)};
  // There are only persons 0 and 1, so spouse 7 and child 99 point at nobody and must be skipped
  // without reading outside the births.
  KinGraph g = Graph({{{1, 7}, {0, 99}}});
  g.child_first.back() = 1000;  // past the end of the pool
  const std::vector<RelativeEstimate> est = EstimateBirthsFromRelatives(births, g);
  // Child 0 still gets the bounds from parent 1, 12 to 60 years after 1950. The bad entries and
  // the wrong end offset do not discard the rest of the family.
  EXPECT_EQ(est[0].birth.first, Year(1962).first);
  EXPECT_EQ(est[0].birth.last, Year(2010).last);
  // A graph without even the closing offset counts as having no families. The estimate is still
  // there, with its start left open.
  EXPECT_TRUE(EstimateBirthsFromRelatives(births, KinGraph{})[0].birth.first == kOpenPast);
}

}  // namespace
}  // namespace kinloom
