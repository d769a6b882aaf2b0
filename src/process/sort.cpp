#include "process/sort.h"

#include <algorithm>
#include <new>
#include <ostream>
#include <string_view>
#include <vector>

#include "core/kinloom.h"
#include "utils/fatal.h"

namespace kinloom {

namespace {

// A slot with the first fifteen bytes of its key held beside it, big-endian
// and padded with NUL bytes, and the key's length (up to 255) in the last
// byte, so that nearly every comparison needs neither the record nor the key
// text: a million keys are sorted without walking the table.
struct SortItem {
  std::uint64_t head;  // bytes 0 to 7
  std::uint64_t next;  // bytes 8 to 14, then the length
  Text key;
  std::int32_t slot;
};

constexpr std::size_t kHeldBytes = 15;

std::uint64_t BigEndianBytes(std::string_view key, std::size_t from, std::size_t n) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t at = from + i;
    v = (v << 8) | (at < key.size() ? static_cast<unsigned char>(key[at]) : 0u);
  }
  return v;
}

// Byte order of the keys, as indi_comp orders them; equal keys keep table
// order, which is the order the slots were collected in.
bool Before(const SortItem& a, const SortItem& b) {
  if (a.head != b.head) return a.head < b.head;
  if ((a.next >> 8) != (b.next >> 8)) return (a.next >> 8) < (b.next >> 8);
  // The held bytes are equal. Two keys of one length that fit in them are
  // the same key; any other pair is compared in full.
  const std::uint64_t len_a = a.next & 0xFF;
  if (len_a != (b.next & 0xFF) || len_a > kHeldBytes) {
    const int c = Str(a.key).compare(Str(b.key));
    if (c != 0) return c < 0;
  }
  return a.slot < b.slot;
}

// Byte b (0 to 14) of the held bytes of an item.
unsigned HeldByte(const SortItem& item, std::size_t b) {
  const std::uint64_t word = b < 8 ? item.head : item.next;
  const std::size_t shift = b < 8 ? 56 - 8 * b : 56 - 8 * (b - 8);
  return static_cast<unsigned>((word >> shift) & 0xFF);
}

// Items [first, first + n) whose held bytes before b are all equal, put in
// order: spread by byte b into 256 runs in place, each run then ordered on
// by the next byte, and short runs by comparison. A million keys of a few
// thousand surnames are ordered in a handful of passes with few of the
// comparisons' mispredicted branches.
void OrderFrom(SortItem* first, std::size_t n, std::size_t b) {
  constexpr std::size_t kShortRun = 48;
  if (n <= kShortRun || b == kHeldBytes) {
    std::sort(first, first + n, [](const SortItem& x, const SortItem& y) { return Before(x, y); });
    return;
  }
  std::size_t count[256] = {};
  for (std::size_t i = 0; i < n; ++i) ++count[HeldByte(first[i], b)];
  std::size_t start[257];
  start[0] = 0;
  for (std::size_t v = 0; v < 256; ++v) start[v + 1] = start[v] + count[v];
  if (count[HeldByte(first[0], b)] == n) {  // one run: on to the next byte
    OrderFrom(first, n, b + 1);
    return;
  }
  std::size_t next[256];
  for (std::size_t v = 0; v < 256; ++v) next[v] = start[v];
  for (std::size_t v = 0; v < 256; ++v) {
    while (next[v] < start[v + 1]) {
      const unsigned w = HeldByte(first[next[v]], b);
      if (w == v) {
        ++next[v];
      } else {
        std::swap(first[next[v]], first[next[w]++]);
      }
    }
  }
  for (std::size_t v = 0; v < 256; ++v) {
    // A run of NUL bytes holds keys that ended before byte b: all equal in
    // the held bytes, they are ordered by the comparison alone.
    if (count[v] > 1) OrderFrom(first + start[v], count[v], v == 0 ? kHeldBytes : b + 1);
  }
}

void SortByKey(std::int32_t* slots, long count) {
  std::vector<SortItem> items;
  try {
    items.resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    DieTableAllocation();
  }
  for (long k = 0; k < count; ++k) {
    const Text key = ged.individual[static_cast<std::size_t>(slots[k])].sort_key;
    const std::string_view text = Str(key);
    const std::uint64_t len = text.size() < 0xFF ? text.size() : 0xFF;
    items[static_cast<std::size_t>(k)] = {BigEndianBytes(text, 0, 8),
                                          (BigEndianBytes(text, 8, 7) << 8) | len, key, slots[k]};
  }
  if (!items.empty()) OrderFrom(items.data(), items.size(), 0);
  for (long k = 0; k < count; ++k) slots[k] = items[static_cast<std::size_t>(k)].slot;
}

}  // namespace

int indi_comp(const std::int32_t* a, const std::int32_t* b) {
  if (*a < 0 || *b < 0 || *a >= ged.MAX_INDIVIDUALS || *b >= ged.MAX_INDIVIDUALS) return 0;
  // char_traits<char> compares as unsigned char, like memcmp, and a key that
  // is a prefix of the other comes first.
  const int c = Str(ged.individual[static_cast<std::size_t>(*a)].sort_key)
                    .compare(Str(ged.individual[static_cast<std::size_t>(*b)].sort_key));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void SortIndividuals(std::ostream& out) {
  out << "...Determining valid individuals\n";
  long count = 0;
  for (long slot = 0; slot < ged.MAX_INDIVIDUALS; ++slot) {
    if (ged.individual[static_cast<std::size_t>(slot)].valid == 'Y') {
      ged.individual_sort[static_cast<std::size_t>(count++)] = static_cast<std::int32_t>(slot);
    }
  }
  ged.SortCtr = count;
  out << Format("   Number of Individuals : %7li\n", ged.SortCtr);
  out << Format("   Number of Families    : %7li\n", ged.NumFamily);
  out << "...Sorting names\n";
  SortByKey(ged.individual_sort.data(), count);
}

}  // namespace kinloom
