#pragma once

// Who is taken to be living, decided from the evidence a record and its
// relatives hold, and the same evidence in words for the privacy report.
// Days are Julian Day Numbers.

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kinloom {

using Jdn = std::int64_t;

// The days a dated fact may fall on, both included. An open end has no
// bound: "BEF 1900" has no first day, "AFT 1879" no last.
struct DayBounds {
  static constexpr Jdn kOpenPast = std::numeric_limits<Jdn>::min();
  static constexpr Jdn kOpenFuture = std::numeric_limits<Jdn>::max();
  Jdn first = kOpenPast;
  Jdn last = kOpenFuture;
  // Open at both ends, it says nothing: it stands for "no date".
  constexpr bool Dated() const { return first != kOpenPast || last != kOpenFuture; }
};

// Proleptic Gregorian calendar, astronomical years (0 is 1 BC, -1 is 2 BC).
// A day past the month's end runs on into the next month.
Jdn JdnFromGregorian(std::int64_t year, int month, int day);
std::int64_t GregorianYear(Jdn day);

// The day a Unix time falls on, in UTC.
Jdn JdnFromUnixTime(std::int64_t seconds);

// The same calendar day years later (or earlier); 29 February becomes
// 1 March in a common year. Open ends stay open.
Jdn AddYears(Jdn day, std::int64_t years);

inline constexpr int kDefaultMaxAge = 110;

// "Now" and the oldest a living person can be. cutoff is the day exactly
// max_age years before today: anything whose last possible day is earlier is
// more than max_age years ago.
struct LivingClock {
  Jdn today = 0;
  int max_age = kDefaultMaxAge;
  Jdn cutoff = 0;
};
// A negative max_age counts as 0.
LivingClock MakeLivingClock(Jdn today, int max_age = kDefaultMaxAge);

// What a dated fact tells about its person.
enum class FactKind : std::uint8_t {
  kOther,   // any other fact of the person
  kFamily,  // a fact of one of the person's spouse families other than the marriage
  kMarriage,
  kBirth,
  kChristening,
  kBaptism,
  kDeath,
  kBurial,
  kCremation,
};

// The kind of a fact by its tag, of the person or (of_family) of a spouse family.
FactKind DatedFactKind(std::string_view tag, bool of_family);

struct DatedFact {
  DayBounds days;
  FactKind kind = FactKind::kOther;
};

// How a relative is related to the person whose birth they bound.
enum class Kin : std::uint8_t {
  kNone,
  kParent,
  kChild,
  kSpouse,
  kSibling,
  kGrandparent,
  kGrandchild
};

struct KinSource {
  std::int32_t person = -1;
  Kin kin = Kin::kNone;
};

// The birth range the relatives allow, and the relative who set each end.
// first > last: the relatives contradict each other. Not Dated(): no relative
// has a dated birth.
struct RelativeEstimate {
  DayBounds birth;
  KinSource earliest;
  KinSource latest;
};

// Family f's spouses are spouses[spouse_first[f]] up to spouses[spouse_first[f + 1]],
// its children likewise; the values are positions of people. Both *_first
// vectors have one entry more than there are families.
struct KinGraph {
  std::vector<std::uint32_t> spouse_first;
  std::vector<std::uint32_t> spouses;
  std::vector<std::uint32_t> child_first;
  std::vector<std::uint32_t> children;
};

// For each person, the intersection of what the dated births of their
// parents (+12 to +60 years), children (-60 to -12), spouses and siblings
// (±25), grandparents (+24 to +120) and grandchildren (-120 to -24) allow.
// births holds each person's own dated birth as the caller reads it (not
// Dated(): unknown); the result has one estimate for each of them. Time and memory
// are linear in people plus links, however large a family; positions out of
// range are ignored.
std::vector<RelativeEstimate> EstimateBirthsFromRelatives(std::span<const DayBounds> births,
                                                          const KinGraph& graph);

// Everything the decision reads about one person.
struct PersonEvidence {
  // marks: what the person's own record says outright.
  static constexpr std::uint16_t kResnConfidential = 1 << 0;
  static constexpr std::uint16_t kResnPrivacy = 1 << 1;
  static constexpr std::uint16_t kPrivateY = 1 << 2;
  static constexpr std::uint16_t kLvg = 1 << 3;
  static constexpr std::uint16_t kLivingTag = 1 << 4;  // LIVING
  static constexpr std::uint16_t kLivingY = 1 << 5;    // _LIVING Y
  static constexpr std::uint16_t kLivingN = 1 << 6;    // _LIVING N
  static constexpr std::uint16_t kDeath = 1 << 7;
  static constexpr std::uint16_t kDeathY = 1 << 8;  // DEAT Y
  static constexpr std::uint16_t kBurial = 1 << 9;
  static constexpr std::uint16_t kCremation = 1 << 10;

  std::uint16_t marks = 0;
  // The person's own dated facts and those of their spouse families, in any
  // order. A dated death-type fact counts as a death even without its mark.
  std::span<const DatedFact> facts;
  RelativeEstimate relatives;
};

// The marks a level-1 line of a person's record sets: RESN (a list, any
// case), _PRIVATE Y, LVG, LIVING, _LIVING Y or N, DEAT (and DEAT Y), BURI,
// CREM. 0 for anything else.
std::uint16_t EvidenceMarkOf(std::string_view tag, std::string_view value);

// kShown: taken to be dead, so published. The others are hidden: taken to be
// living, restricted by the record, or living for want of any evidence.
enum class LivingVerdict : std::uint8_t { kShown, kLiving, kRestricted, kNoEvidence };

// The rule that decided, in the order they are tried.
enum class LivingRule : std::uint8_t {
  kRestriction,         // RESN confidential or privacy, _PRIVATE Y
  kLivingMarkAndDeath,  // a living mark and a death-type fact
  kDeathFact,
  kExplicitMark,  // a living mark, or _LIVING N
  kOldFact,       // a fact more than max-age years ago
  kRecentBirth,   // a birth, christening or baptism within max-age years
  kRelatives,
  kNothing,
};

struct LivingDecision {
  LivingVerdict verdict = LivingVerdict::kNoEvidence;
  LivingRule rule = LivingRule::kNothing;
  bool contradiction = false;
  std::int32_t fact = -1;  // the deciding fact's position in PersonEvidence::facts
  constexpr bool Hidden() const { return verdict != LivingVerdict::kShown; }
};

// The first rule that applies decides. Builds no string and allocates nothing.
LivingDecision DecideLiving(const PersonEvidence& evidence, const LivingClock& clock) noexcept;

// What the words need to name a relative: everyone's birth and SEX letter
// (sex may be shorter than births; a missing letter is unknown).
struct KinNames {
  std::span<const DayBounds> births;
  std::span<const char> sex;
};

// The evidence behind decision in the report's words, e.g. "born 1926; no
// death; within 110 years" or "no dates; daughter born 1990".
std::string DescribeLivingEvidence(const PersonEvidence& evidence, const LivingDecision& decision,
                                   const LivingClock& clock, const KinNames& kin);

}  // namespace kinloom
