#include "load/one_sided_links.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "core/kinloom.h"
#include "load/references.h"
#include "parser/tokenizer.h"
#include "utils/fatal.h"
#include "utils/idindex.h"

namespace kinloom {

namespace {

// The slot id names when it is a record of kind, else -1.
std::int32_t Resolve(Text id, char kind) {
  if (!id.present()) return -1;
  const RecordRef* r = HashLookup(Str(id));
  return r != nullptr && r->kind == kind ? r->pos : -1;
}

// The slot a reference held in the records names: from the table of resolved
// references where it has the answer, else by a look-up (a reference joined
// here is not in the table).
std::int32_t SlotOf(const Family* f, Text id) {
  return f != nullptr ? f->index : Resolve(id, 'F');
}
std::int32_t SlotOf(const Individual* p, Text id) {
  return p != nullptr ? p->index : Resolve(id, 'I');
}

// Whether references to the record's identifier reach the record: not so for
// the second of two records that share one, whose links are not joined.
bool OwnsId(const Individual& p) {
  return Resolve(p.id, 'I') == p.index;
}
bool OwnsId(const Family& f) {
  return Resolve(f.id, 'F') == f.index;
}

// The free place of the family for a spouse of sex: the husband's or the
// wife's as the sex suggests, else the other; nullptr when both are taken.
Text* FreePlace(Family& f, char sex) {
  const bool woman = sex == 'F' || sex == 'f';
  Text* first = woman ? &f.wife : &f.husband;
  Text* second = woman ? &f.husband : &f.wife;
  if (!first->present()) return first;
  if (!second->present()) return second;
  return nullptr;
}

// An identifier to be added to the run of the record in slot.
struct Added {
  std::int32_t slot = 0;
  Text id;
};

// Adds the identifiers in added to the runs of their records in pool, each
// record's run kept together and in the order of the table.
template <typename Record>
void Extend(std::vector<Text>& pool, std::vector<Record>& table, std::uint32_t Record::*first,
            std::int32_t Record::*count, const std::vector<Added>& added) {
  if (added.empty()) return;
  std::vector<std::uint32_t> at(table.size(), 0);  // first the number added, then where
  for (const Added& a : added) ++at[static_cast<std::size_t>(a.slot)];
  std::vector<Text> joined;
  joined.reserve(pool.size() + added.size());
  for (std::size_t r = 0; r < table.size(); ++r) {
    Record& record = table[r];
    const std::uint32_t from = record.*first;
    const auto n = static_cast<std::uint32_t>(record.*count);
    record.*first = static_cast<std::uint32_t>(joined.size());
    if (n > 0) joined.insert(joined.end(), pool.begin() + from, pool.begin() + from + n);
    const std::uint32_t more = at[r];
    at[r] = static_cast<std::uint32_t>(joined.size());
    joined.resize(joined.size() + more);
    record.*count += static_cast<std::int32_t>(more);
  }
  for (const Added& a : added) joined[at[static_cast<std::size_t>(a.slot)]++] = a.id;
  pool = std::move(joined);
}

class Joiner {
 public:
  explicit Joiner(BatchLoad& load) : load_(load) {}

  void Run() {
    Spouses();
    Children();
    if (joined_ == 0) return;
    Extend(ged.fams_pool, ged.individual, &Individual::fams_first, &Individual::fams_count,
           spouse_families_);
    Extend(ged.children_pool, ged.family, &Family::children_first, &Family::child_count, children_);
    ResolveReferences();
    PendingWarning* w = load_.warnings.Add("one-sided-link");
    if (w == nullptr) return;
    w->site = example_site_;
    w->head = example_ + "; joined both ways";
    if (joined_ > 1) {
      w->head += " (" + std::to_string(joined_) + " links given from one side only in all)";
    }
  }

 private:
  // One more link joined, held by the record at site; text (called for the
  // first only) says which.
  template <typename Describe>
  void Joined(LineSite site, Describe text) {
    if (joined_++ > 0) return;
    example_site_ = site;
    example_ = text();
  }

  // HUSB and WIFE against FAMS. A family has two places, so a byte per family
  // says which of them its spouse names back. People whose SEX says neither
  // take their places last, so that those it names find theirs free.
  void Spouses() {
    const auto families = static_cast<std::size_t>(ged.NumFamily);
    std::vector<std::uint8_t> named_back(families, 0);         // 1: by the husband, 2: by the wife
    std::vector<std::pair<std::int32_t, std::int32_t>> later;  // person, family
    for (long slot = 0; slot < ged.NumIndivid; ++slot) {
      Individual& p = ged.individual[static_cast<std::size_t>(slot)];
      const bool sexed = p.sex == 'M' || p.sex == 'm' || p.sex == 'F' || p.sex == 'f';
      for (std::int32_t k = 0; k < p.fams_count; ++k) {
        const std::int32_t f = SlotOf(PeekSpouseFamily(p, k), Fams(p, k));
        if (f < 0 || static_cast<std::size_t>(f) >= families) continue;
        if (NamedBack(p, f, named_back)) continue;
        if (sexed) {
          TakePlace(p, f, named_back);
        } else {
          later.emplace_back(p.index, f);
        }
      }
    }
    for (const auto& [p, f] : later) {
      Individual& person = ged.individual[static_cast<std::size_t>(p)];
      if (!NamedBack(person, f, named_back)) TakePlace(person, f, named_back);
    }
    for (std::size_t f = 0; f < families; ++f) {
      Family& fam = ged.family[f];
      if ((named_back[f] & 1) == 0) Spouse(fam, SlotOf(PeekHusbandOf(fam), fam.husband), "husband");
      if ((named_back[f] & 2) == 0) Spouse(fam, SlotOf(PeekWifeOf(fam), fam.wife), "wife");
    }
  }

  // Whether family f names p as its husband or wife, noted in named_back.
  static bool NamedBack(const Individual& p, std::int32_t f,
                        std::vector<std::uint8_t>& named_back) {
    const Family& fam = ged.family[static_cast<std::size_t>(f)];
    const bool husband = SlotOf(PeekHusbandOf(fam), fam.husband) == p.index;
    const bool wife = SlotOf(PeekWifeOf(fam), fam.wife) == p.index;
    if (husband) named_back[static_cast<std::size_t>(f)] |= 1;
    if (wife) named_back[static_cast<std::size_t>(f)] |= 2;
    return husband || wife;
  }

  // p names family f, which does not name them: they take its free place.
  void TakePlace(const Individual& p, std::int32_t f, std::vector<std::uint8_t>& named_back) {
    Family& fam = ged.family[static_cast<std::size_t>(f)];
    Text* place = FreePlace(fam, p.sex);
    if (place == nullptr || !OwnsId(p)) return;
    *place = p.id;
    named_back[static_cast<std::size_t>(f)] |= place == &fam.husband ? 1 : 2;
    Joined(LineSite{'I', p.index, 0, 0}, [&] {
      return "person " + QuotedId(p.id) + " names spouse family " + QuotedId(fam.id) +
             ", which does not name the person";
    });
  }

  // The family names the person in slot p as its husband or wife, and the
  // person does not name the family.
  void Spouse(const Family& fam, std::int32_t p, const char* role) {
    if (p < 0 || !OwnsId(fam)) return;
    const Individual& person = ged.individual[static_cast<std::size_t>(p)];
    spouse_families_.push_back({p, fam.id});
    Joined(LineSite{'F', fam.index, 0, 0}, [&] {
      return "family " + QuotedId(fam.id) + " names " + role + " " + QuotedId(person.id) +
             ", whose record does not name the family";
    });
  }

  // CHIL against FAMC. A family may have any number of children and a person
  // several FAMC lines, so the families naming each person as their child are
  // grouped by person first, and a mark per family tells, for the person at
  // hand, which side names it.
  void Children() {
    const auto people = static_cast<std::size_t>(ged.NumIndivid);
    const auto families = static_cast<std::size_t>(ged.NumFamily);
    const auto child_slot = [people](const Family& fam, std::int32_t k) {
      const std::int32_t c = SlotOf(PeekChildOf(fam, k), Child(fam, k));
      return c >= 0 && static_cast<std::size_t>(c) < people ? c : -1;
    };
    std::vector<std::uint32_t> start(people + 1, 0);
    for (std::size_t f = 0; f < families; ++f) {
      const Family& fam = ged.family[f];
      for (std::int32_t k = 0; k < fam.child_count; ++k) {
        if (const std::int32_t c = child_slot(fam, k); c >= 0)
          ++start[static_cast<std::size_t>(c) + 1];
      }
    }
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<std::int32_t> named_by(start[people]);
    for (std::size_t f = 0; f < families; ++f) {
      const Family& fam = ged.family[f];
      for (std::int32_t k = 0; k < fam.child_count; ++k) {
        if (const std::int32_t c = child_slot(fam, k); c >= 0)
          named_by[start[static_cast<std::size_t>(c)]++] = static_cast<std::int32_t>(f);
      }
    }
    // Each start has moved to the next person's; back by one.
    for (std::size_t c = people; c > 0; --c) start[c] = start[c - 1];
    start[0] = 0;

    // The further FAMC lines, in the order of their holders.
    std::vector<BatchLoad::Extra>& extras = load_.extras;
    const auto by_holder = [](const BatchLoad::Extra& a, const BatchLoad::Extra& b) {
      return a.code != b.code ? a.code < b.code : a.holder < b.holder;
    };
    if (!std::is_sorted(extras.begin(), extras.end(), by_holder))
      std::stable_sort(extras.begin(), extras.end(), by_holder);
    auto extra = std::lower_bound(extras.begin(), extras.end(),
                                  BatchLoad::Extra{kTokFamc, 0, {}, 0}, by_holder);

    std::vector<std::uint64_t> mark(families, 0);
    std::vector<std::int32_t> own;  // the person's FAMC families
    for (std::size_t p = 0; p < people; ++p) {
      Individual& person = ged.individual[p];
      own.clear();
      if (person.famc.present()) {
        const std::int32_t f = SlotOf(PeekFamilyOfChild(person), person.famc);
        if (f >= 0) own.push_back(f);
      }
      for (; extra != extras.end() && extra->code == kTokFamc &&
             static_cast<std::size_t>(extra->holder) <= p;
           ++extra) {
        if (static_cast<std::size_t>(extra->holder) < p) continue;
        const std::int32_t f = Resolve(extra->id, 'F');
        if (f >= 0) own.push_back(f);
      }
      if (own.empty() && start[p] == start[p + 1]) continue;
      // Marks of this person: named by the person, by both, by the family alone.
      const std::uint64_t mine = 3 * static_cast<std::uint64_t>(p) + 1, both = mine + 1,
                          theirs = mine + 2;
      for (const std::int32_t f : own) mark[static_cast<std::size_t>(f)] = mine;
      for (std::uint32_t i = start[p]; i < start[p + 1]; ++i) {
        const auto f = static_cast<std::size_t>(named_by[i]);
        if (mark[f] == mine || mark[f] == both) {
          mark[f] = both;
          continue;
        }
        if (mark[f] == theirs) continue;
        mark[f] = theirs;
        // A person has one parents' family of their own; a further family
        // naming them shows them among its children all the same.
        const Family& fam = ged.family[f];
        if (person.famc.present() || !OwnsId(fam)) continue;
        person.famc = fam.id;
        person.famc_count = 1;
        Joined(LineSite{'F', fam.index, 0, 0}, [&] {
          return "family " + QuotedId(fam.id) + " names child " + QuotedId(person.id) +
                 ", whose record does not name the family";
        });
      }
      for (const std::int32_t f : own) {
        std::uint64_t& m = mark[static_cast<std::size_t>(f)];
        if (m != mine) continue;
        m = both;
        if (!OwnsId(person)) continue;
        children_.push_back({f, person.id});
        const Family& fam = ged.family[static_cast<std::size_t>(f)];
        Joined(LineSite{'I', person.index, 0, 0}, [&] {
          return "person " + QuotedId(person.id) + " names parents' family " + QuotedId(fam.id) +
                 ", which does not name the person";
        });
      }
    }
  }

  BatchLoad& load_;
  long joined_ = 0;
  LineSite example_site_;
  std::string example_;
  std::vector<Added> spouse_families_;  // to the people's FAMS
  std::vector<Added> children_;         // to the families' CHIL
};

}  // namespace

void JoinOneSidedLinks(BatchLoad& load) {
  try {
    Joiner(load).Run();
  } catch (const std::bad_alloc&) {
    DieTableAllocation();
  }
}

}  // namespace kinloom
