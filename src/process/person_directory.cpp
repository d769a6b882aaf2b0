/*
 * Works out once, for each slot of ged.individual, whether the person has a page, and which UID,
 * years and position go with it. The constructor fills the entries in slot order, then sorts the
 * UID hashes to mark people who share a UID. PageOf and YearsAt only read the entries, but PageOf
 * still takes the identifier from ged, so the two must keep the same slots.
 */
#include "process/person_directory.h"

#include <algorithm>
#include <utility>

#include "process/person_addresses.h"
#include "records/person_record.h"
#include "records/run_records.h"

namespace kinloom {

namespace {

// Nothing is followed: the record alone gives the UID and the years.
RecordTree NoRecord(std::string_view) {
  return {};
}

}  // namespace

PersonDirectory::PersonDirectory(const RunRecords& records, const YearsOf& years) {
  const std::size_t n = static_cast<std::size_t>(std::max(ged.NumIndivid, 0L));
  entries_.assign(n, Entry{});
  const RecordStore store = records.Store();
  const RecordLookup none = NoRecord;
  // The hash of each UID, to find those that two records share.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> uids;
  uids.reserve(n);
  std::uint32_t unnamed = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t record = records.PersonRecord(i);
    // A skipped slot keeps its blank entry, so that entries_ and ged.individual share one index.
    if (record == RecordIndex::npos || ged.individual[i].valid == 0) continue;
    const PersonRecord p = ExtractPerson(store.Read(record), none);
    Entry& e = entries_[i];
    e.page = true;
    // A UID too long for the text store counts as none, and the identifier or the position names
    // the page instead.
    if (!p.uid.empty() && p.uid.size() <= TextArena::kMaxText) {
      e.uid = text_.Store(p.uid);
      uids.emplace_back(Fnv1a64(p.uid), static_cast<std::uint32_t>(i));
    }
    const std::string y = years(p);
    if (!y.empty() && y.size() <= TextArena::kMaxText) e.years = text_.Store(y);
    if (!e.uid.present() && p.xref.empty()) e.position = unnamed++;
  }
  std::sort(uids.begin(), uids.end());
  // Takes one group of equal hashes, [a, b), at a time: hashes 5, 5, 9 give [0, 2), whose texts
  // are compared, then [2, 3), which is passed over.
  for (std::size_t a = 0; a < uids.size();) {
    std::size_t b = a + 1;
    while (b < uids.size() && uids[b].first == uids[a].first) ++b;
    if (b - a > 1) {
      // Equal hashes: the texts tell, sorted so that equal ones stand together
      // however many a file repeats.
      const auto by_text = [this](const auto& x, const auto& y) {
        return Uid(x.second) < Uid(y.second);
      };
      std::sort(uids.begin() + static_cast<std::ptrdiff_t>(a),
                uids.begin() + static_cast<std::ptrdiff_t>(b), by_text);
      // Comparing neighbours is enough once sorted: texts A, A, B mark the first two at x = 1 and
      // nothing at x = 2.
      for (std::size_t x = a + 1; x < b; ++x) {
        if (Uid(uids[x].second) != Uid(uids[x - 1].second)) continue;
        entries_[uids[x].second].shared = true;
        entries_[uids[x - 1].second].shared = true;
      }
    }
    a = b;
  }
}

std::string_view PersonDirectory::Uid(std::size_t individual) const {
  return text_.View(entries_[individual].uid);
}

std::string PersonDirectory::PageOf(std::size_t individual) const {
  if (individual >= entries_.size() || !entries_[individual].page) return {};
  const Entry& e = entries_[individual];
  const std::string_view uid = e.shared ? std::string_view() : Uid(individual);
  return PersonPagePath({uid, Str(ged.individual[individual].id), e.position});
}

std::string_view PersonDirectory::YearsAt(std::size_t individual) const {
  if (individual >= entries_.size()) return {};
  return text_.View(entries_[individual].years);
}

}  // namespace kinloom
