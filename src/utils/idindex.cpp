#include "utils/idindex.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <ostream>
#include <vector>

#include "utils/fatal.h"
#include "utils/prefetch.h"
#include "utils/strings.h"

namespace kinloom {

void HashCreate(long n) {
  IdIndex& ix = ged.index;
  try {
    ix.hash_table_size = 2 * (n > 0 ? n : 0);
    ix.hash_table.assign(static_cast<std::size_t>(ix.hash_table_size), 0);
    ix.entries.clear();
    ix.entries.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
    ix.resolved.clear();
  } catch (const std::bad_alloc&) {
    DieTableAllocation();
  }
}

long Hash(std::string_view id) {
  const long long size = ged.index.hash_table_size;
  if (size <= 0) return 0;
  // The remainder of 13h + 17c is taken only when h could overflow: it is
  // the same remainder as taking it after every character, without a
  // division per character.
  const auto divisor = static_cast<std::uint64_t>(size);
  constexpr std::uint64_t kLimit = (UINT64_MAX - 17 * 255) / 13;
  std::uint64_t h = 0;
  for (const char c : id) {
    if (h > kLimit) h %= divisor;
    h = 13 * h + 17 * static_cast<std::uint64_t>(static_cast<unsigned char>(c));
  }
  return static_cast<long>(h % divisor);
}

namespace {

constexpr std::size_t kExactCheck = 7;

// A key of up to seven bytes is held whole, with its length, in the entry's
// check, so that a lookup settles it without reading the key text; a longer
// key gets a hash there, which passes over most entries that do not match.
std::uint64_t KeyCheck(std::string_view id) {
  if (id.size() <= kExactCheck) {
    std::uint64_t v = 0;
    if (!id.empty()) std::memcpy(&v, id.data(), id.size());
    return v | (static_cast<std::uint64_t>(id.size()) << 56);
  }
  std::uint64_t h = 14695981039346656037ULL;
  for (const char c : id) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return (h >> 8) | (std::uint64_t{0xFF} << 56);
}

const RecordRef* Lookup(std::string_view id, std::uint64_t check, long bucket) {
  const IdIndex& ix = ged.index;
  if (ix.hash_table.empty()) return nullptr;
  const bool exact = id.size() <= kExactCheck;
  for (std::uint32_t e = ix.hash_table[static_cast<std::size_t>(bucket)]; e != 0;
       e = ix.entries[e - 1].next) {
    const IdIndex::Entry& entry = ix.entries[e - 1];
    if (entry.check == check && (exact || Str(entry.key) == id)) return &entry.record;
  }
  return nullptr;
}

}  // namespace

const RecordRef* HashLookup(std::string_view id) {
  return Lookup(id, KeyCheck(id), Hash(id));
}

namespace {

// Enters key (the stored form of id) under id's bucket. A duplicate ends the
// run, or is not entered when first is given: false, *first its record.
template <typename StoreKey>
bool Insert(std::string_view id, RecordRef record, StoreKey store_key, RecordRef* first = nullptr) {
  const std::uint64_t check = KeyCheck(id);
  const long bucket = Hash(id);
  if (const RecordRef* r = Lookup(id, check, bucket)) {
    if (first == nullptr) Die(1, {kDuplicateKeyLine});
    *first = *r;
    return false;
  }
  IdIndex& ix = ged.index;
  if (ix.hash_table.empty()) {
    DieTableAllocation();
  }
  std::uint32_t& head = ix.hash_table[static_cast<std::size_t>(bucket)];
  try {
    ix.entries.push_back({store_key(), record, head, check});
  } catch (const std::bad_alloc&) {
    DieOutOfStringMemory();
  }
  head = static_cast<std::uint32_t>(ix.entries.size());
  return true;
}

}  // namespace

void HashInsert(std::string_view id, RecordRef record) {
  Insert(id, record, [id] { return allocstr(id); });
}

void HashInsertStored(Text id, RecordRef record) {
  Insert(Str(id), record, [id] { return id; });
}

bool HashInsertStoredIfNew(Text id, RecordRef record, RecordRef* first) {
  return Insert(
      Str(id), record, [id] { return id; }, first);
}

void HashDestroy() {
  ged.index = IdIndex{};
}

void HashStats(std::ostream& out) {
  const IdIndex& ix = ged.index;
  long counts[11] = {};
  for (std::uint32_t head : ix.hash_table) {
    long len = 0;
    for (std::uint32_t e = head; e != 0; e = ix.entries[e - 1].next) ++len;
    ++counts[len < 10 ? len : 10];
  }
  out << Format("Hash stats---%li\n", ix.hash_table_size);
  for (long len = 0; len <= 10; ++len) out << Format("%li   --   %li\n", len, counts[len]);
}

std::vector<std::string> NoIndividualLines(Text id) {
  if (HashLookup(Str(id)) == nullptr) {
    return {"\nStructural problem in GEDCOM file.  A family references\n",
            Format("individual \"%s\", but an individual with that ID was\n", CStr(id)),
            "not found in the GEDCOM file.\n",
            "Please check your genealogy database to ensure that all\n",
            "family/individual links are correct.\n\n",
            "KINLOOM exiting.\n"};
  }
  return {Format("Record \"%s\" is not an individual... error", CStr(id))};
}

std::vector<std::string> NoFamilyLines(Text id, const Individual& person) {
  if (HashLookup(Str(id)) == nullptr) {
    return {"\nError in GEDCOM structure\n",
            Format("Individual \"%s\" (id \"%s\") refrences family \"%s\"\n",
                   person.name.present() ? CStr(person.name) : "(null)", CStr(person.id), CStr(id)),
            "but no family with that ID was found in GEDCOM file.\n",
            "Please check the family links around that individual,\n",
            "re-extract your GEDCOM file, and try again.\n\n",
            "KINLOOM exiting.\n"};
  }
  return {Format("Record \"%s\" is not a Family... error", CStr(id))};
}

Individual* FindIndi(Text id) {
  if (!id.present()) return nullptr;
  const RecordRef* r = HashLookup(Str(id));
  if (r == nullptr || r->kind != 'I' ||
      ged.individual[static_cast<std::size_t>(r->pos)].tag != 'I') {
    Die(1, NoIndividualLines(id));
  }
  return &ged.individual[static_cast<std::size_t>(r->pos)];
}

Family* FindFamily(Text id, const Individual& person) {
  if (!id.present()) return nullptr;
  const RecordRef* r = HashLookup(Str(id));
  if (r == nullptr || r->kind != 'F' || ged.family[static_cast<std::size_t>(r->pos)].tag != 'F') {
    Die(1, NoFamilyLines(id, person));
  }
  return &ged.family[static_cast<std::size_t>(r->pos)];
}

namespace {

// The references in one sequence: the famc of every individual slot, the
// husband and then the wife of every family slot, the spouse-family pool and
// the children pool.
struct RefLayout {
  std::size_t individuals = 0, families = 0, fams = 0, children = 0;

  static RefLayout Now() {
    return {ged.individual.size(), ged.family.size(), ged.fams_pool.size(),
            ged.children_pool.size()};
  }
  std::size_t husbands() const { return individuals; }
  std::size_t wives() const { return individuals + families; }
  std::size_t spouse_families() const { return individuals + 2 * families; }
  std::size_t children_at() const { return spouse_families() + fams; }
  std::size_t size() const { return children_at() + children; }

  Text Ref(std::size_t i) const {
    if (i < husbands()) return ged.individual[i].famc;
    if (i < wives()) return ged.family[i - husbands()].husband;
    if (i < spouse_families()) return ged.family[i - wives()].wife;
    if (i < children_at()) return ged.fams_pool[i - spouse_families()];
    return ged.children_pool[i - children_at()];
  }
  char Kind(std::size_t i) const {
    return i < husbands() || (i >= spouse_families() && i < children_at()) ? 'F' : 'I';
  }
};

// The position reference i resolves to; -1 when it has to take the full
// lookup (not resolved, or no table of resolved references).
std::int32_t Resolved(std::size_t i) {
  const std::vector<std::int32_t>& r = ged.index.resolved;
  if (r.empty() || r.size() != RefLayout::Now().size()) return -1;
  return r[i];
}

// The position a lookup answers when its entry is of the kind wanted, else
// -1, without messages. The record's own tag, which FindIndi and FindFamily
// also check, is checked when the record is asked for and read anyway.
std::int32_t Quiet(std::string_view id, std::uint64_t check, long bucket, char kind) {
  const RecordRef* r = Lookup(id, check, bucket);
  if (r == nullptr || r->kind != kind) return -1;
  const auto table = kind == 'I' ? ged.individual.size() : ged.family.size();
  return r->pos >= 0 && static_cast<std::size_t>(r->pos) < table ? r->pos : -1;
}

}  // namespace

void ResolveReferences() {
  IdIndex& ix = ged.index;
  ix.resolved.clear();
  if (ix.hash_table.empty()) return;
  const RefLayout layout = RefLayout::Now();
  const std::size_t n = layout.size();
  try {
    ix.resolved.assign(n, -1);
  } catch (const std::bad_alloc&) {
    ix.resolved.clear();  // every later step then takes the full lookups
    return;
  }
  // Each lookup reads the identifier's text, its bucket and the entry, each
  // likely a cache miss. A reference is hashed kText places after its text
  // was asked for (its bucket then asked for), its entry is asked for
  // kBucket - kEntry places after hashing, and it is finished kBucket places
  // after hashing.
  constexpr std::size_t kText = 24, kBucket = 16, kEntry = 8;
  constexpr std::size_t kRing = 32;  // holds the references kBucket behind
  struct Pending {
    std::string_view id;
    std::uint64_t check = 0;
    long bucket = 0;
  };
  Pending ring[kRing];
  const auto head_entry = [](const Pending& p) -> const IdIndex::Entry* {
    const IdIndex& index = ged.index;
    const std::uint32_t e = index.hash_table[static_cast<std::size_t>(p.bucket)];
    return e != 0 ? &index.entries[e - 1] : nullptr;
  };
  for (std::size_t i = 0; i < n + kBucket; ++i) {
    if (i + kText < n) PrefetchText(layout.Ref(i + kText));
    if (i < n) {
      Pending& p = ring[i % kRing];
      const Text t = layout.Ref(i);
      p.id = t.present() ? Str(t) : std::string_view();
      p.check = KeyCheck(p.id);
      p.bucket = Hash(p.id);
      Prefetch(&ix.hash_table[static_cast<std::size_t>(p.bucket)]);
    }
    // The stages below look at references already hashed, kBucket behind.
    if (i >= kBucket - kEntry && i - (kBucket - kEntry) < n) {
      if (const IdIndex::Entry* e = head_entry(ring[(i - (kBucket - kEntry)) % kRing])) Prefetch(e);
    }
    if (i >= kBucket) {
      const std::size_t j = i - kBucket;
      if (layout.Ref(j).present()) {
        const Pending& p = ring[j % kRing];
        ix.resolved[j] = Quiet(p.id, p.check, p.bucket, layout.Kind(j));
      }
    }
  }
}

bool EveryReferenceResolved() {
  const std::vector<std::int32_t>& r = ged.index.resolved;
  const RefLayout layout = RefLayout::Now();
  if (r.size() != layout.size()) return false;
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (r[i] < 0 && layout.Ref(i).present()) return false;
  }
  return true;
}

// The slot of a record that lies in table, or the table's size.
template <typename Record>
std::size_t SlotIn(const std::vector<Record>& table, const Record& r) {
  const std::less<const Record*> before;
  if (table.empty() || before(&r, table.data()) || !before(&r, table.data() + table.size()))
    return table.size();
  return static_cast<std::size_t>(&r - table.data());
}

Family* PeekFamilyOfChild(const Individual& p) {
  const std::size_t slot = SlotIn(ged.individual, p);
  if (slot == ged.individual.size()) return nullptr;
  const std::int32_t r = Resolved(slot);
  return r >= 0 ? &ged.family[static_cast<std::size_t>(r)] : nullptr;
}

Family* PeekSpouseFamily(const Individual& p, std::int32_t k) {
  const std::int32_t r =
      Resolved(RefLayout::Now().spouse_families() + p.fams_first + static_cast<std::size_t>(k));
  return r >= 0 ? &ged.family[static_cast<std::size_t>(r)] : nullptr;
}

Individual* PeekHusbandOf(const Family& f) {
  const std::size_t slot = SlotIn(ged.family, f);
  if (slot == ged.family.size()) return nullptr;
  const std::int32_t r = Resolved(RefLayout::Now().husbands() + slot);
  return r >= 0 ? &ged.individual[static_cast<std::size_t>(r)] : nullptr;
}

Individual* PeekWifeOf(const Family& f) {
  const std::size_t slot = SlotIn(ged.family, f);
  if (slot == ged.family.size()) return nullptr;
  const std::int32_t r = Resolved(RefLayout::Now().wives() + slot);
  return r >= 0 ? &ged.individual[static_cast<std::size_t>(r)] : nullptr;
}

Individual* PeekChildOf(const Family& f, std::int32_t k) {
  const std::int32_t r =
      Resolved(RefLayout::Now().children_at() + f.children_first + static_cast<std::size_t>(k));
  return r >= 0 ? &ged.individual[static_cast<std::size_t>(r)] : nullptr;
}

Family* FamilyOfChild(const Individual& p) {
  if (Family* f = PeekFamilyOfChild(p); f != nullptr && f->tag == 'F') return f;
  return FindFamily(p.famc, p);
}

Family* SpouseFamily(const Individual& p, std::int32_t k) {
  if (Family* f = PeekSpouseFamily(p, k); f != nullptr && f->tag == 'F') return f;
  return FindFamily(Fams(p, k), p);
}

Individual* HusbandOf(const Family& f) {
  if (Individual* h = PeekHusbandOf(f); h != nullptr && h->tag == 'I') return h;
  return FindIndi(f.husband);
}

Individual* WifeOf(const Family& f) {
  if (Individual* w = PeekWifeOf(f); w != nullptr && w->tag == 'I') return w;
  return FindIndi(f.wife);
}

Individual* ChildOf(const Family& f, std::int32_t k) {
  if (Individual* c = PeekChildOf(f, k); c != nullptr && c->tag == 'I') return c;
  return FindIndi(Child(f, k));
}

}  // namespace kinloom
