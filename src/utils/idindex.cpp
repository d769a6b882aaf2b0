#include "utils/idindex.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <ostream>

#include "utils/fatal.h"
#include "utils/strings.h"

namespace kinloom {

void HashCreate(long n) {
  IdIndex& ix = ged.index;
  try {
    ix.hash_table_size = 2 * (n > 0 ? n : 0);
    ix.hash_table.assign(static_cast<std::size_t>(ix.hash_table_size), 0);
    ix.entries.clear();
    ix.entries.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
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
    std::memcpy(&v, id.data(), id.size());
    return v | (static_cast<std::uint64_t>(id.size()) << 56);
  }
  std::uint64_t h = 14695981039346656037ULL;
  for (const char c : id)
    h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return (h >> 8) | (std::uint64_t{0xFF} << 56);
}

const RecordRef* Lookup(std::string_view id, std::uint64_t check, long bucket) {
  const IdIndex& ix = ged.index;
  if (ix.hash_table.empty()) return nullptr;
  const bool exact = id.size() <= kExactCheck;
  for (std::uint32_t e = ix.hash_table[static_cast<std::size_t>(bucket)];
       e != 0; e = ix.entries[e - 1].next) {
    const IdIndex::Entry& entry = ix.entries[e - 1];
    if (entry.check == check && (exact || Str(entry.key) == id))
      return &entry.record;
  }
  return nullptr;
}

}  // namespace

const RecordRef* HashLookup(std::string_view id) {
  return Lookup(id, KeyCheck(id), Hash(id));
}

void HashInsert(std::string_view id, RecordRef record) {
  const std::uint64_t check = KeyCheck(id);
  const long bucket = Hash(id);
  if (Lookup(id, check, bucket) != nullptr)
    Die(1, {"ERROR, duplicate key value in hash table!\n"});
  IdIndex& ix = ged.index;
  if (ix.hash_table.empty()) {
    DieTableAllocation();
  }
  std::uint32_t& head = ix.hash_table[static_cast<std::size_t>(bucket)];
  try {
    ix.entries.push_back({allocstr(id), record, head, check});
  } catch (const std::bad_alloc&) {
    DieOutOfStringMemory();
  }
  head = static_cast<std::uint32_t>(ix.entries.size());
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
  for (long len = 0; len <= 10; ++len)
    out << Format("%li   --   %li\n", len, counts[len]);
}

Individual* FindIndi(Text id) {
  if (!id.present()) return nullptr;
  const RecordRef* r = HashLookup(Str(id));
  if (r == nullptr) {
    Die(1, {"\nStructural problem in GEDCOM file.  A family references\n",
            Format("individual \"%s\", but an individual with that ID was\n",
                   CStr(id)),
            "not found in the GEDCOM file.\n",
            "Please check your genealogy database to ensure that all\n",
            "family/individual links are correct.\n\n", "KINLOOM exiting.\n"});
  }
  if (r->kind != 'I' ||
      ged.individual[static_cast<std::size_t>(r->pos)].tag != 'I') {
    Die(1, {Format("Record \"%s\" is not an individual... error", CStr(id))});
  }
  return &ged.individual[static_cast<std::size_t>(r->pos)];
}

Family* FindFamily(Text id, const Individual& person) {
  if (!id.present()) return nullptr;
  const RecordRef* r = HashLookup(Str(id));
  if (r == nullptr) {
    Die(1, {"\nError in GEDCOM structure\n",
            Format("Individual \"%s\" (id \"%s\") refrences family \"%s\"\n",
                   person.name.present() ? CStr(person.name) : "(null)",
                   CStr(person.id), CStr(id)),
            "but no family with that ID was found in GEDCOM file.\n",
            "Please check the family links around that individual,\n",
            "re-extract your GEDCOM file, and try again.\n\n",
            "KINLOOM exiting.\n"});
  }
  if (r->kind != 'F' ||
      ged.family[static_cast<std::size_t>(r->pos)].tag != 'F') {
    Die(1, {Format("Record \"%s\" is not a Family... error", CStr(id))});
  }
  return &ged.family[static_cast<std::size_t>(r->pos)];
}

}  // namespace kinloom
