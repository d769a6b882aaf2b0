/*
 * Judges from a person's marks, dated facts and relatives whether they may still be living, and
 * words the reason. Tags become marks and fact kinds through EvidenceMarkOf and DatedFactKind,
 * while EstimateBirthsFromRelatives derives a birth range per person from the family graph.
 * DecideLiving reads that range out of the evidence, so the estimates must be stored there first.
 * Its decision carries a rule and a fact index, which DescribeLivingEvidence turns into text and
 * which fit only the evidence they were made from. Days are day numbers whose two open values
 * stand for a missing end.
 */
#include "process/living_evidence.h"

#include <algorithm>
#include <cstddef>

#include "utils/fatal.h"
#include "utils/strings.h"

namespace kinloom {
namespace {

constexpr Jdn kOpenPast = DayBounds::kOpenPast;
constexpr Jdn kOpenFuture = DayBounds::kOpenFuture;
constexpr Jdn kUnixEpochJdn = 2440588;  // 1 January 1970
constexpr std::int64_t kSecondsPerDay = 86400;
// Days are clamped to about 1.4 billion years either side of our era, a shift
// to a billion years and a year to four billion: no step can overflow, and the
// order of days is kept.
constexpr Jdn kSaneDays = 500'000'000'000;
constexpr std::int64_t kSaneShift = 1'000'000'000;
constexpr std::int64_t kSaneYears = 4'000'000'000;

// Rounds towards minus infinity, where plain division rounds towards zero: -1 by 86400 is -1, not
// 0. Days before 1970 and years before 0 depend on it.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a % b < 0) != (b < 0)) ? q - 1 : q;
}

// The year is counted with a year 0, which AppendYear writes as 1 BC.
struct Civil {
  std::int64_t year;
  int month;
  int day;
};

// Days since 1970-01-01 to and from the proleptic Gregorian calendar, by
// 400-year eras so that any year works.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Years are taken to start on 1 March, so January and February belong to the year before and a
  // leap day comes last.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  // The day within the March year, from 0. The fraction reproduces the uneven month lengths:
  // April, one month on, gives 155 / 5 = 31, the days of March.
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years always has 146097 days, and 719468 days lie between 1 March of year 0 and
  // 1 January 1970.
  return era * 146097 + doe - 719468;
}

Civil CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. On the last day of an era, 146096, this is
  // (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be year 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

// The days from 1 March of year 0 to 1 March of year y.
std::int64_t DaysBeforeMarchYear(std::int64_t y) {
  // The three quotients count the leap days, rounded down so that negative years work too.
  // AddYears uses the difference of two such sums.
  return 365 * y + FloorDiv(y, 4) - FloorDiv(y, 100) + FloorDiv(y, 400);
}

bool IsDeathKind(FactKind kind) {
  return kind == FactKind::kDeath || kind == FactKind::kBurial || kind == FactKind::kCremation;
}

bool IsBirthKind(FactKind kind) {
  return kind == FactKind::kBirth || kind == FactKind::kChristening || kind == FactKind::kBaptism;
}

// Any one of these bits is enough to restrict a person.
constexpr std::uint16_t kRestrictionMarks =
    PersonEvidence::kResnConfidential | PersonEvidence::kResnPrivacy | PersonEvidence::kPrivateY;
// kLivingN is left out, as DecideLiving weighs it separately.
constexpr std::uint16_t kLivingMarks =
    PersonEvidence::kLvg | PersonEvidence::kLivingTag | PersonEvidence::kLivingY;
constexpr std::uint16_t kDeathMarks = PersonEvidence::kDeath | PersonEvidence::kDeathY |
                                      PersonEvidence::kBurial | PersonEvidence::kCremation;

bool IsYes(std::string_view value) {
  value = TrimBlanks(value);
  return EqualsIgnoreAsciiCase(value, "Y") || EqualsIgnoreAsciiCase(value, "YES");
}

bool IsNo(std::string_view value) {
  value = TrimBlanks(value);
  return EqualsIgnoreAsciiCase(value, "N") || EqualsIgnoreAsciiCase(value, "NO");
}

// A GEDCOM 7 list is comma-separated; blanks are taken as separators too, as
// no restriction word holds one.
std::uint16_t RestrictionMarksOf(std::string_view list) {
  std::uint16_t marks = 0;
  std::size_t start = 0;
  // The end of the list counts as a separator, so the last word is handled before start passes the
  // size. Two separators in a row, as in "CONFIDENTIAL, PRIVACY", give an empty word that matches
  // nothing.
  while (start <= list.size()) {
    std::size_t end = list.find_first_of(", \t", start);
    if (end == std::string_view::npos) end = list.size();
    const std::string_view word = list.substr(start, end - start);
    if (EqualsIgnoreAsciiCase(word, "CONFIDENTIAL")) marks |= PersonEvidence::kResnConfidential;
    if (EqualsIgnoreAsciiCase(word, "PRIVACY")) marks |= PersonEvidence::kResnPrivacy;
    start = end + 1;
  }
  return marks;
}

// The greatest first day and the least last day met so far, and whose.
struct Bounds {
  Jdn first = kOpenPast;
  Jdn last = kOpenFuture;
  std::int32_t first_by = -1;
  std::int32_t last_by = -1;

  // Narrows to the overlap of both ranges. On a tie the person already recorded stays, and ranges
  // that don't overlap leave first greater than last, which DecideLiving later reads as a
  // contradiction.
  void Meet(const Bounds& b) {
    if (b.first > first) {
      first = b.first;
      first_by = b.first_by;
    }
    if (b.last < last) {
      last = b.last;
      last_by = b.last_by;
    }
  }
};

// The best two values of one end, from two different people, so that the
// bound of "everyone but p" costs nothing however many share the family.
template <bool kGreater>
struct BestTwo {
  // Both slots start at the open value, which nothing open can beat, so a person without that end
  // is never recorded.
  Jdn value[2] = {kGreater ? kOpenPast : kOpenFuture, kGreater ? kOpenPast : kOpenFuture};
  std::int32_t by[2] = {-1, -1};

  static bool Better(Jdn a, Jdn b) { return kGreater ? a > b : a < b; }

  void Add(Jdn v, std::int32_t person) {
    // A person listed twice in a family must not fill both slots, or Without would hand them their
    // own value. If the holder of the second slot moves up, the old leader takes over that slot
    // and the duplicate disappears.
    if (person == by[0]) {
      if (Better(v, value[0])) value[0] = v;
    } else if (Better(v, value[0])) {
      // With the greater value sought, 10 from A, 30 from B and 20 from C leave 30 by B and 20 by
      // C: B is offered 20, everyone else 30.
      value[1] = value[0];
      by[1] = by[0];
      value[0] = v;
      by[0] = person;
    } else if (Better(v, value[1])) {
      value[1] = v;
      by[1] = person;
    }
  }
  Jdn Without(std::int32_t person, std::int32_t& who) const {
    // Only the leader needs the second value. The id -1 stands for nobody and so yields the best
    // of all; in an empty pair it picks slot 1, which is just as open.
    const int i = by[0] == person ? 1 : 0;
    who = by[i];
    return value[i];
  }
};

struct FamilyBirths {
  BestTwo<true> first;
  BestTwo<false> last;

  void Add(const DayBounds& birth, std::int32_t person) {
    first.Add(birth.first, person);
    last.Add(birth.last, person);
  }
  // Shifting before choosing keeps the choice, as AddYears keeps the order of
  // days; it costs a few calendar sums a family instead of some per member.
  FamilyBirths Shifted(std::int64_t add_first, std::int64_t add_last) const {
    FamilyBirths s = *this;
    for (int i = 0; i < 2; ++i) {
      s.first.value[i] = AddYears(first.value[i], add_first);
      s.last.value[i] = AddYears(last.value[i], add_last);
    }
    return s;
  }
  Bounds Without(std::int32_t person) const {
    Bounds b;
    b.first = first.Without(person, b.first_by);
    b.last = last.Without(person, b.last_by);
    return b;
  }
  Bounds All() const { return Without(-1); }
};

// Bounds as stored for everyone between the two passes: days in 32 bits
// (about 5.8 million years either way; beyond that a day is clamped).
class StoredBounds {
 public:
  // Compares packed days, so two days clamped to the same limit count as a tie and the first one
  // stays.
  void Meet(const Bounds& b) {
    const std::int32_t first = Pack(b.first);
    const std::int32_t last = Pack(b.last);
    if (first > first_) {
      first_ = first;
      first_by_ = b.first_by;
    }
    if (last < last_) {
      last_ = last;
      last_by_ = b.last_by;
    }
  }
  Bounds Get() const { return {Unpack(first_), Unpack(last_), first_by_, last_by_}; }

 private:
  // The two extreme values are reserved for open ends. Pack clamps known days to one step inside
  // them, so that a very distant day does not come back as an open end.
  static constexpr std::int32_t kPast = std::numeric_limits<std::int32_t>::min();
  static constexpr std::int32_t kFuture = std::numeric_limits<std::int32_t>::max();
  static std::int32_t Pack(Jdn day) {
    if (day == kOpenPast) return kPast;
    if (day == kOpenFuture) return kFuture;
    return static_cast<std::int32_t>(std::clamp<Jdn>(day, kPast + 1, kFuture - 1));
  }
  static Jdn Unpack(std::int32_t day) {
    return day == kPast ? kOpenPast : day == kFuture ? kOpenFuture : day;
  }
  std::int32_t first_ = kPast;
  std::int32_t last_ = kFuture;
  std::int32_t first_by_ = -1;
  std::int32_t last_by_ = -1;
};

// The part of a family's list of people, clamped to what exists.
std::span<const std::uint32_t> Members(const std::vector<std::uint32_t>& first,
                                       const std::vector<std::uint32_t>& pool, std::size_t f) {
  // The list of family f runs from first[f] up to first[f + 1], so the offset table needs one
  // entry more than there are families. Offsets beyond the pool or in falling order give a short
  // or empty list instead of a read outside it.
  const std::size_t from = std::min<std::size_t>(first[f], pool.size());
  const std::size_t to = std::min<std::size_t>(first[f + 1], pool.size());
  if (to <= from) return {};
  return std::span<const std::uint32_t>(pool).subspan(from, to - from);
}

// Each end remembers the relative who set it, for the explanation later. Only a strictly tighter
// bound replaces one, so among equal bounds the relative met first is named.
void MeetEstimate(RelativeEstimate& e, const Bounds& b, Kin kin) {
  if (b.first > e.birth.first) {
    e.birth.first = b.first;
    e.earliest = {b.first_by, kin};
  }
  if (b.last < e.birth.last) {
    e.birth.last = b.last;
    e.latest = {b.last_by, kin};
  }
}

Bounds Shifted(Bounds b, std::int64_t add_first, std::int64_t add_last) {
  b.first = AddYears(b.first, add_first);
  b.last = AddYears(b.last, add_last);
  return b;
}

// The dated fact with the least last day; -1 without one.
std::int32_t OldestFact(std::span<const DatedFact> facts) {
  std::int32_t best = -1;
  for (std::size_t i = 0; i < facts.size(); ++i) {
    if (!facts[i].days.Dated()) continue;
    // A fact open towards the future has the greatest possible last day, so it is chosen only when
    // no dated fact has a known end.
    if (best < 0 || facts[i].days.last < facts[static_cast<std::size_t>(best)].days.last) {
      best = static_cast<std::int32_t>(i);
    }
  }
  return best;
}

// A dated birth first, else the first dated christening or baptism; -1 without one.
std::int32_t BirthFact(std::span<const DatedFact> facts) {
  std::int32_t other = -1;
  for (std::size_t i = 0; i < facts.size(); ++i) {
    if (!facts[i].days.Dated() || !IsBirthKind(facts[i].kind)) continue;
    // A birth ends the search even when a christening or baptism stood before it.
    if (facts[i].kind == FactKind::kBirth) return static_cast<std::int32_t>(i);
    if (other < 0) other = static_cast<std::int32_t>(i);
  }
  return other;
}

std::int32_t DeathFact(std::span<const DatedFact> facts) {
  for (std::size_t i = 0; i < facts.size(); ++i) {
    if (facts[i].days.Dated() && IsDeathKind(facts[i].kind)) return static_cast<std::int32_t>(i);
  }
  return -1;
}

void AppendYear(std::string& out, std::int64_t year) {
  if (year <= 0) {
    // Year 0 becomes 1 BC and year -43 becomes 44 BC.
    out += Format("%lld BC", static_cast<long long>(1 - year));
  } else {
    out += Format("%lld", static_cast<long long>(year));
  }
}

// "1926", "between 1880 and 1890", "before 1900", "after 1879".
void AppendRange(std::string& out, const DayBounds& r) {
  if (!r.Dated()) {
    out += "undated";
    return;
  }
  if (r.first == kOpenPast) {
    out += "before ";
    // A range before 1900 ends on 31 December 1899; one day more gives the year to name. The open
    // start is handled likewise, with one day less: 1 January 1880 reads as after 1879.
    AppendYear(out, GregorianYear(r.last + 1));
    return;
  }
  if (r.last == kOpenFuture) {
    out += "after ";
    AppendYear(out, GregorianYear(r.first - 1));
    return;
  }
  const std::int64_t from = GregorianYear(r.first);
  const std::int64_t to = GregorianYear(r.last);
  if (from == to) {
    AppendYear(out, from);
    return;
  }
  out += "between ";
  AppendYear(out, from);
  out += " and ";
  AppendYear(out, to);
}

const char* FactWord(FactKind kind) {
  switch (kind) {
  case FactKind::kOther: return "dated fact";
  case FactKind::kFamily: return "family fact";
  case FactKind::kMarriage: return "married";
  case FactKind::kBirth: return "born";
  case FactKind::kChristening: return "christened";
  case FactKind::kBaptism: return "baptised";
  case FactKind::kDeath: return "died";
  case FactKind::kBurial: return "buried";
  case FactKind::kCremation: return "cremated";
  }
  return "dated fact";
}

void AppendFact(std::string& out, const DatedFact& fact) {
  out += FactWord(fact.kind);
  out += ' ';
  AppendRange(out, fact.days);
}

void AppendPart(std::string& out, std::string_view part) {
  if (!out.empty()) out += "; ";
  out += part;
}

void AppendLivingMarks(std::string& out, std::uint16_t marks) {
  if (marks & PersonEvidence::kLvg) AppendPart(out, "LVG");
  if (marks & PersonEvidence::kLivingTag) AppendPart(out, "LIVING");
  if (marks & PersonEvidence::kLivingY) AppendPart(out, "_LIVING Y");
}

void AppendDeath(std::string& out, const PersonEvidence& e) {
  // A dated death, burial or cremation says more than a bare mark, so it is preferred. The last
  // branch takes cremation by elimination, which holds because callers come here only once some
  // sign of death is established.
  const std::int32_t dated = DeathFact(e.facts);
  std::string part;
  if (dated >= 0) {
    AppendFact(part, e.facts[static_cast<std::size_t>(dated)]);
  } else if (e.marks & PersonEvidence::kDeathY) {
    part = "DEAT Y";
  } else if (e.marks & PersonEvidence::kDeath) {
    part = "died";
  } else if (e.marks & PersonEvidence::kBurial) {
    part = "buried";
  } else {
    part = "cremated";
  }
  AppendPart(out, part);
}

const char* KinWord(Kin kin, char sex) {
  // Any other sex value, 0 included, selects the neutral word in the first column.
  const int s = (sex == 'M' || sex == 'm') ? 1 : (sex == 'F' || sex == 'f') ? 2 : 0;
  static const char* const kWords[][3] = {
      {"relative", "relative", "relative"},
      {"parent", "father", "mother"},
      {"child", "son", "daughter"},
      {"spouse", "husband", "wife"},
      {"sibling", "brother", "sister"},
      {"grandparent", "grandfather", "grandmother"},
      {"grandchild", "grandson", "granddaughter"},
  };
  // The row is the numeric value of kin, so the rows must stay in the order of the enumerators and
  // a new kind of kin needs its own row.
  return kWords[static_cast<int>(kin)][s];
}

// "daughter born 1990".
std::string RelativeWords(const KinSource& source, const KinNames& kin) {
  // A person of -1 turns into a huge index here, fails the size test and gets the neutral word
  // without a birth.
  const std::size_t p = static_cast<std::size_t>(source.person);
  std::string out = KinWord(source.kin, p < kin.sex.size() ? kin.sex[p] : 0);
  if (source.person >= 0 && p < kin.births.size()) {
    out += " born ";
    AppendRange(out, kin.births[p]);
  }
  return out;
}

std::string WithinWords(const LivingClock& clock, bool within) {
  return Format(within ? "within %d years" : "more than %d years ago", clock.max_age);
}

}  // namespace

Jdn JdnFromGregorian(std::int64_t year, int month, int day) {
  // The day is added outside the calendar sum and may run past its month: 30 February 2001 comes
  // out as 2 March. Year and month are clamped instead.
  return DaysFromCivil(std::clamp(year, -kSaneYears, kSaneYears), std::clamp(month, 1, 12), 1) +
         (static_cast<std::int64_t>(day) - 1) + kUnixEpochJdn;
}

std::int64_t GregorianYear(Jdn day) {
  return CivilFromDays(std::clamp(day, -kSaneDays, kSaneDays) - kUnixEpochJdn).year;
}

Jdn JdnFromUnixTime(std::int64_t seconds) {
  // Rounding down puts second -1 on 31 December 1969 rather than on 1 January 1970.
  return FloorDiv(seconds, kSecondsPerDay) + kUnixEpochJdn;
}

Jdn AddYears(Jdn day, std::int64_t years) {
  // Open ends are markers, not days: shifting one would turn a missing limit into a real date.
  if (day == kOpenPast || day == kOpenFuture) return day;
  day = std::clamp(day, -kSaneDays, kSaneDays);
  const Civil c = CivilFromDays(day - kUnixEpochJdn);
  // Counted in years that start on 1 March, a day keeps its place in its year
  // and the shift is the difference of two year starts; 29 February, the last
  // day of such a year, runs on to 1 March in a common year.
  const std::int64_t from = c.year - (c.month <= 2 ? 1 : 0);
  // 29 February 2000 lies in the March year 1999; adding one year adds the 366 days up to the next
  // year start and lands on 1 March 2001.
  return day + DaysBeforeMarchYear(from + std::clamp(years, -kSaneShift, kSaneShift)) -
         DaysBeforeMarchYear(from);
}

LivingClock MakeLivingClock(Jdn today, int max_age) {
  LivingClock clock;
  clock.today = today;
  // A negative age counts as 0, which puts the cutoff at today; otherwise the cutoff would lie in
  // the future.
  clock.max_age = std::max(max_age, 0);
  // With 100 years, 1 June 2024 gives 1 June 1924. The tests against it are strict, so a fact
  // ending on the cutoff day itself still counts as recent.
  clock.cutoff = AddYears(today, -clock.max_age);
  return clock;
}

FactKind DatedFactKind(std::string_view tag, bool of_family) {
  // Facts of a family never become births or deaths, whatever their tag, so they can't prove
  // either for a spouse.
  if (of_family)
    return EqualsIgnoreAsciiCase(tag, "MARR") ? FactKind::kMarriage : FactKind::kFamily;
  struct Entry {
    std::string_view tag;
    FactKind kind;
  };
  static constexpr Entry kKinds[] = {
      {"BIRT", FactKind::kBirth}, {"CHR", FactKind::kChristening}, {"BAPM", FactKind::kBaptism},
      {"DEAT", FactKind::kDeath}, {"BURI", FactKind::kBurial},     {"CREM", FactKind::kCremation},
  };
  for (const Entry& e : kKinds) {
    if (EqualsIgnoreAsciiCase(tag, e.tag)) return e.kind;
  }
  return FactKind::kOther;
}

// The result is a set of bits to be combined by the caller; RESN may yield two at once. LVG and
// LIVING count whatever their value, while _PRIVATE and _LIVING need a clear yes or no and
// otherwise give 0.
std::uint16_t EvidenceMarkOf(std::string_view tag, std::string_view value) {
  if (EqualsIgnoreAsciiCase(tag, "RESN")) return RestrictionMarksOf(value);
  if (EqualsIgnoreAsciiCase(tag, "_PRIVATE")) return IsYes(value) ? PersonEvidence::kPrivateY : 0;
  if (EqualsIgnoreAsciiCase(tag, "LVG")) return PersonEvidence::kLvg;
  if (EqualsIgnoreAsciiCase(tag, "LIVING")) return PersonEvidence::kLivingTag;
  if (EqualsIgnoreAsciiCase(tag, "_LIVING")) {
    return IsYes(value) ? PersonEvidence::kLivingY : IsNo(value) ? PersonEvidence::kLivingN : 0;
  }
  if (EqualsIgnoreAsciiCase(tag, "DEAT")) {
    // Any value but a yes, an empty one included, still leaves the plain death mark.
    return IsYes(value) ? PersonEvidence::kDeathY : PersonEvidence::kDeath;
  }
  if (EqualsIgnoreAsciiCase(tag, "BURI")) return PersonEvidence::kBurial;
  if (EqualsIgnoreAsciiCase(tag, "CREM")) return PersonEvidence::kCremation;
  return 0;
}

std::vector<RelativeEstimate> EstimateBirthsFromRelatives(std::span<const DayBounds> births,
                                                          const KinGraph& graph) {
  std::vector<RelativeEstimate> out(births.size());
  // Sources are 32-bit positions; no table of people comes near their end.
  const std::size_t people =
      std::min<std::size_t>(births.size(), std::numeric_limits<std::int32_t>::max());
  // The longer of the two offset tables is cut to the shorter. The test for 0 keeps the
  // subtraction from wrapping round when a table is empty.
  const std::size_t families =
      std::min(graph.spouse_first.size(), graph.child_first.size()) > 0
          ? std::min(graph.spouse_first.size(), graph.child_first.size()) - 1
          : 0;
  // The bounds of each person's parents' births and of their children's,
  // kept for the second generation.
  std::vector<StoredBounds> parents(people);
  std::vector<StoredBounds> children(people);
  // Positions in the graph that have no birth entry are skipped wherever they appear.
  const auto person = [people](std::uint32_t p) { return p < people; };
  const auto id = [](std::uint32_t p) { return static_cast<std::int32_t>(p); };

  for (std::size_t f = 0; f < families; ++f) {
    const auto spouses = Members(graph.spouse_first, graph.spouses, f);
    const auto kids = Members(graph.child_first, graph.children, f);
    FamilyBirths spouse_births;
    FamilyBirths child_births;
    for (std::uint32_t s : spouses) {
      if (person(s)) spouse_births.Add(births[s], id(s));
    }
    for (std::uint32_t c : kids) {
      if (person(c)) child_births.Add(births[c], id(c));
    }
    if (!spouses.empty()) {
      // A parent is taken to be 12 to 60 years older than a child: one born in 1950 puts the
      // parent between 1890 and 1938. All children together narrow the range.
      const Bounds as_children = child_births.Shifted(-60, -12).All();
      // Spouses, like siblings below, are taken to be born at most 25 years apart, in either
      // direction.
      const FamilyBirths as_spouses = spouse_births.Shifted(-25, 25);
      for (std::uint32_t s : spouses) {
        if (!person(s)) continue;
        // Kept unshifted, with the child's id, so that the second pass can apply the distance of
        // two generations and still name the right person.
        children[s].Meet(child_births.All());
        MeetEstimate(out[s], as_children, Kin::kChild);
        // Leaving the person out stops their own birth from serving as evidence about itself.
        MeetEstimate(out[s], as_spouses.Without(id(s)), Kin::kSpouse);
      }
    }
    if (!kids.empty()) {
      // The same 12 to 60 years, seen from the child: a parent born in 1900 puts the child between
      // 1912 and 1960.
      const Bounds as_parents = spouse_births.Shifted(12, 60).All();
      const FamilyBirths as_siblings = child_births.Shifted(-25, 25);
      for (std::uint32_t c : kids) {
        if (!person(c)) continue;
        parents[c].Meet(spouse_births.All());
        MeetEstimate(out[c], as_parents, Kin::kParent);
        MeetEstimate(out[c], as_siblings.Without(id(c)), Kin::kSibling);
      }
    }
  }
  // A separate pass, because the family that links a spouse to their own parents may stand
  // anywhere in the table; parents and children must be filled for everyone first.
  for (std::size_t f = 0; f < families; ++f) {
    const auto spouses = Members(graph.spouse_first, graph.spouses, f);
    const auto kids = Members(graph.child_first, graph.children, f);
    if (spouses.empty() || kids.empty()) continue;
    Bounds grandparents;
    Bounds grandchildren;
    for (std::uint32_t s : spouses) {
      // The parents of this family's spouses are the grandparents of its children, and the
      // children of its children are the grandchildren of its spouses.
      if (person(s)) grandparents.Meet(parents[s].Get());
    }
    for (std::uint32_t c : kids) {
      if (person(c)) grandchildren.Meet(children[c].Get());
    }
    // Twice the single generation: 2 × 12 and 2 × 60 years. A grandparent born in 1850 allows
    // births from 1874 to 1970.
    grandparents = Shifted(grandparents, 24, 120);
    grandchildren = Shifted(grandchildren, -120, -24);
    for (std::uint32_t s : spouses) {
      // Coming after the nearer relatives, a grandchild or grandparent is named only where they
      // tighten the range further.
      if (person(s)) MeetEstimate(out[s], grandchildren, Kin::kGrandchild);
    }
    for (std::uint32_t c : kids) {
      if (person(c)) MeetEstimate(out[c], grandparents, Kin::kGrandparent);
    }
  }
  return out;
}

// The order of the tests is the rule: the first that applies decides, so moving one changes who is
// shown. Explicit marks come before dates, and a person's own dates before those of relatives.
LivingDecision DecideLiving(const PersonEvidence& e, const LivingClock& clock) noexcept {
  if (e.marks & kRestrictionMarks) return {LivingVerdict::kRestricted, LivingRule::kRestriction};
  const std::int32_t death_fact = DeathFact(e.facts);
  const bool living_mark = (e.marks & kLivingMarks) != 0;
  const bool death = (e.marks & kDeathMarks) != 0 || death_fact >= 0;
  if (living_mark && death) {
    // Signs of both life and death cancel out, and the person is restricted. The fact index is -1
    // when the death is known from a mark alone.
    return {LivingVerdict::kRestricted, LivingRule::kLivingMarkAndDeath, true, death_fact};
  }
  if (death) return {LivingVerdict::kShown, LivingRule::kDeathFact, false, death_fact};
  if (living_mark) {
    // _LIVING N beside a living mark: the record disagrees with itself.
    return {LivingVerdict::kLiving, LivingRule::kExplicitMark,
            (e.marks & PersonEvidence::kLivingN) != 0};
  }
  // Reached only without a living mark or a death; it shows the person even if their birth is
  // recent.
  if (e.marks & PersonEvidence::kLivingN) return {LivingVerdict::kShown, LivingRule::kExplicitMark};

  const std::int32_t oldest = OldestFact(e.facts);
  // Any dated fact will do, a marriage as well as a birth. The last possible day must lie before
  // the cutoff, so a range that reaches past it proves nothing.
  if (oldest >= 0 && e.facts[static_cast<std::size_t>(oldest)].days.last < clock.cutoff) {
    return {LivingVerdict::kShown, LivingRule::kOldFact, false, oldest};
  }
  // Every dated fact left ends within max-age years, so any birth does.
  const std::int32_t birth = BirthFact(e.facts);
  // This includes a birth with an open end, such as one after 1800: its last day is unlimited, so
  // it never counts as old.
  if (birth >= 0) return {LivingVerdict::kLiving, LivingRule::kRecentBirth, false, birth};

  const DayBounds& r = e.relatives.birth;
  if (r.Dated()) {
    // The relatives exclude each other: a parent born in 1800 allows 1812 to 1860, a child born in
    // 1950 allows 1890 to 1938. The person is then kept as living.
    if (r.first > r.last) return {LivingVerdict::kLiving, LivingRule::kRelatives, true};
    // Only the latest possible birth counts; a range that straddles the cutoff leaves the person
    // living.
    if (r.last < clock.cutoff) return {LivingVerdict::kShown, LivingRule::kRelatives};
    return {LivingVerdict::kLiving, LivingRule::kRelatives};
  }
  // Here there may still be a dated fact, such as a recent marriage, but nothing that bounds the
  // birth.
  return {LivingVerdict::kNoEvidence, LivingRule::kNothing};
}

std::string DescribeLivingEvidence(const PersonEvidence& e, const LivingDecision& d,
                                   const LivingClock& clock, const KinNames& kin) {
  std::string out;
  // The index is used unchecked. The two rules that call this with d.fact get a valid one from
  // DecideLiving, and the last case tests its own.
  const auto fact = [&e](std::int32_t i) -> const DatedFact& {
    return e.facts[static_cast<std::size_t>(i)];
  };
  switch (d.rule) {
  case LivingRule::kRestriction:
    if (e.marks & PersonEvidence::kResnConfidential) AppendPart(out, "RESN confidential");
    if (e.marks & PersonEvidence::kResnPrivacy) AppendPart(out, "RESN privacy");
    if (e.marks & PersonEvidence::kPrivateY) AppendPart(out, "_PRIVATE Y");
    break;
  case LivingRule::kLivingMarkAndDeath:
    AppendLivingMarks(out, e.marks);
    AppendDeath(out, e);
    break;
  case LivingRule::kDeathFact: AppendDeath(out, e); break;
  case LivingRule::kExplicitMark:
    AppendLivingMarks(out, e.marks);
    if (e.marks & PersonEvidence::kLivingN) AppendPart(out, "_LIVING N");
    break;
  case LivingRule::kOldFact:
  case LivingRule::kRecentBirth: {
    std::string part;
    AppendFact(part, fact(d.fact));
    AppendPart(out, part);
    if (d.rule == LivingRule::kRecentBirth) AppendPart(out, "no death");
    AppendPart(out, WithinWords(clock, d.rule == LivingRule::kRecentBirth));
    break;
  }
  case LivingRule::kRelatives: {
    AppendPart(out, OldestFact(e.facts) < 0 ? "no dates" : "no birth date");
    const RelativeEstimate& r = e.relatives;
    if (d.contradiction) {
      // The two relatives named are those who set the crossing ends of the range.
      AppendPart(out, RelativeWords(r.latest, kin) + " and " + RelativeWords(r.earliest, kin) +
                          " disagree");
    } else {
      // The latest possible birth is what was compared with the cutoff, so its relative is named;
      // the other end serves only when no relative limits the range upwards.
      AppendPart(out, RelativeWords(r.birth.last != kOpenFuture ? r.latest : r.earliest, kin));
      if (!d.Hidden()) AppendPart(out, WithinWords(clock, false));
    }
    break;
  }
  case LivingRule::kNothing: {
    const std::int32_t oldest = OldestFact(e.facts);
    if (oldest < 0) {
      AppendPart(out, "no dates");
    } else {
      AppendPart(out, "no birth date");
      std::string part;
      // A fact that settles nothing is still reported, for example "no birth date; married 1990;
      // no dated relatives".
      AppendFact(part, fact(oldest));
      AppendPart(out, part);
    }
    AppendPart(out, "no dated relatives");
    break;
  }
  }
  // Added last for every rule, so a living mark beside _LIVING N reads "LVG; _LIVING N;
  // contradiction".
  if (d.contradiction) AppendPart(out, "contradiction");
  return out;
}

}  // namespace kinloom
