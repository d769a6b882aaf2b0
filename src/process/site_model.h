#pragma once

// The addresses of a batch site, decided once after the sort, which every
// page form reads: which index page lists each surname run, and the
// identifier that marks the run there.

#include <array>
#include <string>
#include <vector>

namespace kinloom {

struct SurnameRun {
  long first = 0;      // position in ged.individual_sort of its first member
  long count = 0;
  char letter = '0';   // its index page: 'a' to 'z' (idxa.htm ...), '0' (idx0.htm)
  std::string anchor;  // its identifier there; empty for people without a surname
};

struct SiteModel {
  std::vector<SurnameRun> runs;            // in sort order
  std::array<long, 27> letter_people{};    // people on each index page, 'a' to 'z' then '0'
};

// Slot of a letter page in letter_people.
inline std::size_t LetterSlot(char letter) {
  return letter >= 'a' && letter <= 'z' ? static_cast<std::size_t>(letter - 'a') : 26;
}

// The model of the sorted people of ged (sort keys of BreakWrittenNames).
SiteModel BuildSiteModel();

}  // namespace kinloom
