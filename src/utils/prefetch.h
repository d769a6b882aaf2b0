#pragma once

// Walks in sort order visit the records of a million people in random order;
// asking for the next ones ahead of use hides most of the memory latency.

#include <cstddef>

#include "core/kinloom.h"

namespace kinloom {

// A hint only: brings the memory at p towards the processor's cache. These
// helpers are forced inline: a call to a function that only prefetches looks
// free of effects to the optimiser, which would drop it.
[[gnu::always_inline]] inline void Prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(p);
#else
  static_cast<void>(p);
#endif
}

// The whole record, which may straddle two cache lines.
template <typename Record>
[[gnu::always_inline]] inline void PrefetchRecord(const Record& r) {
  const char* p = static_cast<const char*>(static_cast<const void*>(&r));
  Prefetch(p);
  Prefetch(p + sizeof(Record) - 1);
}

// The stored text of t; only its address is computed, nothing is read. An
// absent text gives a null address, which a prefetch passes over.
[[gnu::always_inline]] inline void PrefetchText(Text t) {
  Prefetch(Str(t).data());
}

// How many places ahead a walk in sort order asks for records, and for the
// texts of records asked for earlier.
inline constexpr long kRecordsAhead = 16;
inline constexpr long kTextsAhead = 8;

// For the walk over ged.individual_sort at position k: the record kRecordsAhead
// places on, and the texts of the one kTextsAhead places on.
[[gnu::always_inline]] inline void PrefetchSorted(long k) {
  const auto at = [](long j) -> const Individual& {
    return ged
        .individual[static_cast<std::size_t>(ged.individual_sort[static_cast<std::size_t>(j)])];
  };
  if (k + kRecordsAhead < ged.SortCtr) PrefetchRecord(at(k + kRecordsAhead));
  if (k + kTextsAhead < ged.SortCtr) {
    const Individual& p = at(k + kTextsAhead);
    // The texts of one person are stored one after the other.
    PrefetchText(p.title);
    PrefetchText(p.sort_key);
  }
}

}  // namespace kinloom
