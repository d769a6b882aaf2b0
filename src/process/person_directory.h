#pragma once

// Where each loaded person's own page is, and the life years that every
// page shows beside their name, worked out once from their records so that
// the index lines, the data pages, the search and the person pages all name
// the same address. The address follows the record alone (its UID, else its
// identifier, else its place among the records with neither): see
// person_addresses.h.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/kinloom.h"

namespace kinloom {

struct PersonRecord;
struct RunRecords;

class PersonDirectory {
 public:
  // The years a page shows beside a person's name ("1638–1715"), from their
  // record read without following its pointers.
  using YearsOf = std::function<std::string(const PersonRecord&)>;

  // No person has a page.
  PersonDirectory() = default;
  // Reads the record of every loaded person once.
  PersonDirectory(const RunRecords& records, const YearsOf& years);

  bool empty() const { return entries_.empty(); }
  // ged.individual[individual]'s page, "people/1c4/i1234.htm" from the
  // site's root; empty without one.
  std::string PageOf(std::size_t individual) const;
  std::string PageOf(const Individual& p) const { return PageOf(Slot(p)); }
  // Their life years as their record gives them; empty where none.
  std::string_view YearsAt(std::size_t individual) const;
  std::string_view Years(const Individual& p) const { return YearsAt(Slot(p)); }

  static std::size_t Slot(const Individual& p) { return static_cast<std::size_t>(p.index); }

 private:
  std::string_view Uid(std::size_t individual) const;

  struct Entry {
    Text uid;                    // absent: none
    Text years;                  // absent: none
    std::uint32_t position = 0;  // among the people without UID or identifier
    bool page = false;           // loaded, with a record
    bool shared = false;         // another record has the same UID: it names neither
  };
  std::vector<Entry> entries_;
  // Chunks that never move: a million UIDs cost their bytes, with no copy
  // made as the store grows.
  TextArena text_;
};

}  // namespace kinloom
