/*
 * Decides who is hidden from the site on the evidence of their records, then strips the tables to
 * match. Records are reduced to marks, a few telling dated facts and bits for facts restricted on
 * their own. DecideLivingFromRecords reads families before people, settles whoever it can from
 * that evidence, and settles the rest once all births are known and the relatives' estimates are
 * made. Its LivingOutcome is indexed by slot in ged.individual and ged.family, so those tables
 * must keep their order until WithholdHidden has applied it. WithholdHidden changes the shared
 * tables in place.
 */
#include "process/living_records.h"

#include <array>
#include <ostream>
#include <string>

#include "core/kinloom.h"
#include "dates/day_range.h"
#include "dates/gedcom_date.h"
#include "process/privacy_report.h"
#include "process/written_names.h"
#include "records/record_index.h"
#include "records/run_records.h"
#include "utils/charset.h"
#include "utils/idindex.h"
#include "utils/strings.h"

namespace kinloom {
namespace {

bool IsDeathKind(FactKind kind) {
  return kind == FactKind::kDeath || kind == FactKind::kBurial || kind == FactKind::kCremation;
}

// Lines that carry a DATE without being a fact of the person's life.
bool IsFactLine(std::string_view tag) {
  // CHAN and CREA date the record itself, and a NO line's date gives a period in which an event
  // did not happen, so none of them shows the person alive or dead on those days.
  return !EqualsIgnoreAsciiCase(tag, "CHAN") && !EqualsIgnoreAsciiCase(tag, "CREA") &&
         !EqualsIgnoreAsciiCase(tag, "NO");
}

// Gives nullopt when the line has no DATE, when the date yields no days, or when both ends are
// open. Whatever it does return is therefore Dated(), which lets family_fact further down use an
// undated DayBounds to mean "none".
std::optional<DayBounds> DaysOf(const RecordTree& t, int line) {
  const int date = t.Child(line, "DATE");
  if (date == RecordTree::kNone) return std::nullopt;
  const std::optional<DayRange> days =
      PossibleDays(ParseGedcomDate(t.Value(date), t.ChildValue(date, "PHRASE")));
  if (!days) return std::nullopt;
  DayBounds b;
  if (days->first) b.first = *days->first;
  if (days->last) b.last = *days->last;
  if (!b.Dated()) return std::nullopt;
  return b;
}

// Keeps what DecideLiving and its words can pick among the facts.
class KeptFacts {
 public:
  // Remembers positions, not copies: the first death-type fact, the first birth, the first
  // christening or baptism, and the fact that ended earliest. The order of the calls matters,
  // since the first of a kind wins.
  void Add(const DatedFact& f) {
    const std::size_t at = all_.size();
    all_.push_back(f);
    if (death_ < 0 && IsDeathKind(f.kind)) death_ = static_cast<long>(at);
    // Compares last days because the cutoff is tested against the last possible day. A fact
    // spanning 1850 to 1910 loses to one in 1900, though it may have begun earlier. On a tie the
    // fact added first stays, and an open-ended fact is chosen only while no other has a last day.
    if (oldest_ < 0 || f.days.last < all_[static_cast<std::size_t>(oldest_)].days.last)
      oldest_ = static_cast<long>(at);
    if (birth_ < 0 && f.kind == FactKind::kBirth) birth_ = static_cast<long>(at);
    if (rite_ < 0 && (f.kind == FactKind::kChristening || f.kind == FactKind::kBaptism))
      rite_ = static_cast<long>(at);
  }
  // One fact can fill several roles, such as a birth that is also the oldest, and is still copied
  // once. The result holds at most four facts, in the order they were added.
  std::vector<DatedFact> Kept() const {
    std::vector<DatedFact> kept;
    for (std::size_t i = 0; i < all_.size(); ++i) {
      const long k = static_cast<long>(i);
      if (k == death_ || k == oldest_ || k == birth_ || k == rite_) kept.push_back(all_[i]);
    }
    return kept;
  }
  DayBounds Birth() const {
    return birth_ < 0 ? DayBounds{} : all_[static_cast<std::size_t>(birth_)].days;
  }

 private:
  std::vector<DatedFact> all_;
  long death_ = -1, oldest_ = -1, birth_ = -1, rite_ = -1;
};

void AddFacts(const RecordTree& t, bool of_family, KeptFacts& kept) {
  if (t.empty()) return;
  for (const int line : t.Children(t.root())) {
    if (!IsFactLine(t.Tag(line))) continue;
    if (const std::optional<DayBounds> days = DaysOf(t, line)) {
      kept.Add(DatedFact{*days, DatedFactKind(t.Tag(line), of_family)});
    }
  }
}

// Looks only at the line's own RESN sub-lines, so a RESN on the record as a whole does not count
// here; EvidenceOf takes that one up as a mark. A RESN value that sets neither of the two bits
// restricts nothing.
bool Restricted(const RecordTree& t, int line) {
  for (const int k : t.Children(line)) {
    if (EqualsIgnoreAsciiCase(t.Tag(k), "RESN") &&
        (EvidenceMarkOf("RESN", t.Value(k)) &
         (PersonEvidence::kResnConfidential | PersonEvidence::kResnPrivacy)) != 0)
      return true;
  }
  return false;
}

// The pointer must point into ged.individual, as the slot is its distance from the start of that
// table. -1 stands for no person.
std::int32_t SlotOf(const Individual* p) {
  if (p == nullptr || p->tag != 'I') return -1;
  return static_cast<std::int32_t>(p - ged.individual.data());
}

// Every family's spouses and children by slot, as the tables resolved them.
KinGraph KinGraphOfTables() {
  KinGraph g;
  g.spouse_first.reserve(ged.family.size() + 1);
  g.child_first.reserve(ged.family.size() + 1);
  for (const Family& f : ged.family) {
    // Both offsets are pushed before the tag test, so a skipped family still gets its entry, with
    // an empty range, and the later families keep their index. Families with 2 spouses, skipped,
    // and 1 spouse give spouse_first 0, 2, 2 and, after the closing push, 3.
    g.spouse_first.push_back(static_cast<std::uint32_t>(g.spouses.size()));
    g.child_first.push_back(static_cast<std::uint32_t>(g.children.size()));
    if (f.tag != 'F') continue;
    for (const Individual* s : {PeekHusbandOf(f), PeekWifeOf(f)}) {
      if (const std::int32_t slot = SlotOf(s); slot >= 0)
        g.spouses.push_back(static_cast<std::uint32_t>(slot));
    }
    for (std::int32_t k = 0; k < f.child_count; ++k) {
      if (const std::int32_t slot = SlotOf(PeekChildOf(f, k)); slot >= 0)
        g.children.push_back(static_cast<std::uint32_t>(slot));
    }
  }
  g.spouse_first.push_back(static_cast<std::uint32_t>(g.spouses.size()));
  g.child_first.push_back(static_cast<std::uint32_t>(g.children.size()));
  return g;
}

}  // namespace

namespace {

// The person's marks, restricted facts and dated facts, then the dated facts
// of their spouse families, as the file orders them.
RecordEvidence EvidenceOf(const RecordTree& person, std::span<const DatedFact> family_facts) {
  RecordEvidence e;
  KeptFacts kept;
  if (!person.empty()) {
    for (const int line : person.Children(person.root())) {
      const std::string_view tag = person.Tag(line);
      e.marks |= EvidenceMarkOf(tag, person.Value(line));
      // A restriction only sets the bit that withholds the fact from the site. The fact's date
      // still counts as evidence, because AddFacts reads every line again without regard to RESN.
      if (!Restricted(person, line)) continue;
      if (tag == "BIRT") e.restricted_facts |= RecordEvidence::kBirthRestricted;
      if (tag == "DEAT") e.restricted_facts |= RecordEvidence::kDeathRestricted;
      if (tag == "TITL") e.restricted_facts |= RecordEvidence::kTitleRestricted;
    }
  }
  AddFacts(person, false, kept);
  // The person's own facts go in first, so they win a tie for the oldest against a spouse family's
  // fact.
  for (const DatedFact& f : family_facts) kept.Add(f);
  e.facts = kept.Kept();
  e.birth = kept.Birth();
  return e;
}

// A family's facts are never of the birth or death kinds, so of all of them
// a decision can only pick the one that ended earliest.
std::optional<DatedFact> OldestFamilyFact(const RecordTree& family) {
  KeptFacts kept;
  AddFacts(family, true, kept);
  const std::vector<DatedFact> facts = kept.Kept();
  if (facts.empty()) return std::nullopt;
  return facts.front();
}

}  // namespace

RecordEvidence GatherEvidence(const RecordTree& person, std::span<const RecordTree> families) {
  std::vector<DatedFact> family_facts;
  for (const RecordTree& family : families) {
    if (const std::optional<DatedFact> oldest = OldestFamilyFact(family))
      family_facts.push_back(*oldest);
  }
  return EvidenceOf(person, family_facts);
}

std::uint8_t RestrictedFamilyFacts(const RecordTree& family) {
  if (family.empty()) return 0;
  // One restricted MARR line is enough to withhold the family's marriage, even if it has others
  // without a restriction.
  for (const int line : family.Children(family.root())) {
    if (family.Tag(line) == "MARR" && Restricted(family, line))
      return RecordEvidence::kMarriageRestricted;
  }
  return 0;
}

// Each record is read once: the families first, each reduced to its oldest
// dated fact, then each person, decided at once where their own record
// suffices. Only those whom the relatives must decide wait for the births
// of everyone, keeping one fact each, so that memory stays a few dozen bytes
// per person.
LivingOutcome DecideLivingFromRecords(const RunRecords* records, const LivingClock& clock,
                                      std::ostream* report) {
  const std::size_t n = ged.individual.size();
  const std::size_t nf = ged.family.size();
  std::optional<RecordStore> store;
  if (records != nullptr) store.emplace(records->Store());
  // Without records, or for a slot with no record, the tree is empty: the person then has no marks
  // and no facts of their own, and the family no fact and no restriction.
  const auto read = [&store](std::size_t record) {
    return store && record != RecordIndex::npos ? store->Read(record) : RecordTree{};
  };
  LivingOutcome out;
  out.hidden.assign(n, false);
  out.restricted_facts.assign(n, 0);
  out.restricted_marriage.assign(nf, false);

  std::vector<DatedFact> family_fact(nf);  // not Dated(): none
  for (std::size_t f = 0; records != nullptr && f < nf; ++f) {
    if (ged.family[f].tag != 'F') continue;
    const RecordTree tree = read(records->FamilyRecord(f));
    if (const std::optional<DatedFact> oldest = OldestFamilyFact(tree)) family_fact[f] = *oldest;
    out.restricted_marriage[f] = RestrictedFamilyFacts(tree) != 0;
  }

  std::vector<DayBounds> births(n);
  std::vector<char> sex(n, 0);
  for (std::size_t slot = 0; slot < n; ++slot) sex[slot] = ged.individual[slot].sex;
  // These are views, so births and sex must not be resized from here on. births is still being
  // filled during the next loop; only the second pass sees it whole.
  const KinNames kin{births, sex};
  struct Decided {
    std::uint32_t slot;
    LivingVerdict verdict;
    std::string words;
  };
  std::vector<Decided> decided;  // the hidden among them, in order
  struct Waiting {
    std::uint32_t slot;
    std::uint16_t marks;
    std::optional<DatedFact> fact;  // one dated fact, where there is one
  };
  std::vector<Waiting> waiting;
  std::vector<DatedFact> family_facts;
  for (std::size_t slot = 0; slot < n; ++slot) {
    const Individual& p = ged.individual[slot];
    // A skipped slot stays unhidden and its birth stays undated, so it bounds no relative's birth.
    if (p.tag != 'I' || p.valid == 0) continue;
    family_facts.clear();
    for (std::int32_t k = 0; k < p.fams_count; ++k) {
      const Family* f = PeekSpouseFamily(p, k);
      if (f == nullptr || f->tag != 'F') continue;
      const DatedFact& fact = family_fact[static_cast<std::size_t>(f - ged.family.data())];
      if (fact.days.Dated()) family_facts.push_back(fact);
    }
    const RecordTree record = records != nullptr ? read(records->PersonRecord(slot)) : RecordTree{};
    const RecordEvidence e = EvidenceOf(record, family_facts);
    out.restricted_facts[slot] = e.restricted_facts;
    births[slot] = e.birth;
    // The relatives are left undated in this pass, so a decision made here rests on the marks and
    // facts alone.
    PersonEvidence pe;
    pe.marks = e.marks;
    pe.facts = e.facts;
    const LivingDecision d = DecideLiving(pe, clock);
    // These two rules mean that the person's own evidence settled nothing. The contradiction count
    // is passed over as well, so that the second pass counts this person once.
    if (d.rule == LivingRule::kRelatives || d.rule == LivingRule::kNothing) {
      Waiting w{static_cast<std::uint32_t>(slot), e.marks, std::nullopt};
      // The kept facts are in record order, so this is the first of them, not necessarily the
      // oldest. The birth has already gone into births for the relatives' estimates.
      if (!e.facts.empty()) w.fact = e.facts.front();
      waiting.push_back(w);
      continue;
    }
    // Counted before the hidden test, so contradictions include people who are shown.
    if (d.contradiction) ++out.contradictions;
    if (!d.Hidden()) continue;
    out.hidden[slot] = true;
    ++out.hidden_count;
    decided.push_back({static_cast<std::uint32_t>(slot), d.verdict,
                       report != nullptr ? DescribeLivingEvidence(pe, d, clock, kin) : ""});
  }

  // Must come after the loop above, since a relative may sit in a later slot. There is one
  // estimate per slot, which is why w.slot can index the result.
  const std::vector<RelativeEstimate> estimates =
      EstimateBirthsFromRelatives(births, KinGraphOfTables());
  if (report != nullptr) WritePrivacyReportHeader(*report);
  const auto line = [report](std::uint32_t slot, LivingVerdict verdict, std::string_view words) {
    if (report == nullptr) return;
    const Individual& p = ged.individual[slot];
    WritePrivacyReportLine(*report, Str(p.id), Str(p.name), verdict, words);
  };
  std::size_t next = 0;  // in decided
  // Both lists are in slot order, and this merges them so that the report is too. With 2 and 7
  // decided and 5 waiting, the lines come out as 2, 5, 7. Earlier decided people are written even
  // when the waiting person turns out to be shown.
  for (const Waiting& w : waiting) {
    for (; next < decided.size() && decided[next].slot < w.slot; ++next)
      line(decided[next].slot, decided[next].verdict, decided[next].words);
    PersonEvidence pe;
    pe.marks = w.marks;
    // Points into waiting itself, so that vector must not change while pe is in use.
    if (w.fact) pe.facts = std::span<const DatedFact>(&*w.fact, 1);
    pe.relatives = estimates[w.slot];
    const LivingDecision d = DecideLiving(pe, clock);
    if (d.contradiction) ++out.contradictions;
    if (!d.Hidden()) continue;
    out.hidden[w.slot] = true;
    ++out.hidden_count;
    if (report != nullptr) line(w.slot, d.verdict, DescribeLivingEvidence(pe, d, clock, kin));
  }
  for (; next < decided.size(); ++next)
    line(decided[next].slot, decided[next].verdict, decided[next].words);
  return out;
}

void WithholdHidden(const LivingOutcome& outcome, LivingShown shown) {
  const std::vector<bool>& hidden = outcome.hidden;
  const Text empty = allocstr("");
  // Facts restricted on their own are cleared before the kShow return, as they are withheld
  // whatever is done about living people.
  for (std::size_t slot = 0; slot < ged.individual.size() && slot < outcome.restricted_facts.size();
       ++slot) {
    Individual& p = ged.individual[slot];
    const std::uint8_t facts = outcome.restricted_facts[slot];
    if (facts & RecordEvidence::kBirthRestricted) p.birth_date = p.birth_place = Text{};
    if (facts & RecordEvidence::kDeathRestricted) p.death_date = p.death_place = Text{};
    if (facts & RecordEvidence::kTitleRestricted) p.title = empty;
  }
  for (std::size_t f = 0; f < ged.family.size() && f < outcome.restricted_marriage.size(); ++f) {
    if (outcome.restricted_marriage[f])
      ged.family[f].marriage_date = ged.family[f].marriage_place = Text{};
  }
  if (shown == LivingShown::kShow) return;
  const auto is_hidden = [&hidden](const Individual* p) {
    // The tag test comes first because SlotOf gives -1 for any other tag, and that would become a
    // huge index.
    return p != nullptr && p->tag == 'I' && hidden[static_cast<std::size_t>(SlotOf(p))];
  };
  // 0 stands for "leave the names alone" and is tested in the loop below. With kNames, a single
  // table entry serves all the hidden people.
  NameTable::Handle living = 0;
  if (shown == LivingShown::kNames) {
    NamePart part;
    part.raw = "Living";
    part.page = allocstr("Living");
    part.shown = "Living";
    part.written = "living";
    part.key = "LIVING";
    living = ged.names.Add(std::move(part));
  }
  for (std::size_t slot = 0; slot < ged.individual.size() && slot < hidden.size(); ++slot) {
    if (!hidden[slot]) continue;
    Individual& p = ged.individual[slot];
    p.birth_date = Text{};
    p.birth_place = Text{};
    p.death_date = Text{};
    p.death_place = Text{};
    p.title = empty;
    p.sex = 0;
    if (living == 0) continue;
    p.given_names = living;
    // The name as gendex.txt gives it, and the sort key's given names.
    p.name = allocstr("Living /" + Surname(p).raw + "/");
    // Keeps the key up to and including its last kKeyEnd and replaces what follows. SMITH,
    // kKeyEnd, JOHN becomes SMITH, kKeyEnd, LIVING, so the person still sorts under the surname
    // while the order gives no hint of the real given names.
    std::string key(Str(p.sort_key));
    const std::size_t end = key.rfind(kKeyEnd);
    if (end != std::string::npos) key.resize(end + 1);
    key += "LIVING";
    p.sort_key = allocstr(key);
  }
  for (Family& f : ged.family) {
    if (f.tag != 'F') continue;
    // One hidden spouse is enough, since the marriage would otherwise show that person's date and
    // place through the other's entry.
    if (is_hidden(PeekHusbandOf(f)) || is_hidden(PeekWifeOf(f))) {
      f.marriage_date = Text{};
      f.marriage_place = Text{};
    }
  }
}

}  // namespace kinloom
