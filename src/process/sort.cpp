#include "process/sort.h"

#include <algorithm>
#include <ostream>
#include <string_view>

#include "kinloom.h"
#include "utils/fatal.h"

namespace kinloom {

int indi_comp(const std::int32_t* a, const std::int32_t* b) {
  if (*a < 0 || *b < 0 || *a >= ged.MAX_INDIVIDUALS ||
      *b >= ged.MAX_INDIVIDUALS)
    return 0;
  // char_traits<char> compares as unsigned char, like memcmp, and a key that
  // is a prefix of the other comes first.
  const int c =
      Str(ged.individual[static_cast<std::size_t>(*a)].sort_key)
          .compare(Str(ged.individual[static_cast<std::size_t>(*b)].sort_key));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void SortIndividuals(std::ostream& out) {
  out << "...Determining valid individuals\n";
  long count = 0;
  for (long slot = 0; slot < ged.MAX_INDIVIDUALS; ++slot) {
    if (ged.individual[static_cast<std::size_t>(slot)].valid == 'Y') {
      ged.individual_sort[static_cast<std::size_t>(count++)] =
          static_cast<std::int32_t>(slot);
    }
  }
  ged.SortCtr = count;
  out << Format("   Number of Individuals : %7li\n", ged.SortCtr);
  out << Format("   Number of Families    : %7li\n", ged.NumFamily);
  out << "...Sorting names\n";
  // Stable, so that equal keys keep table order and two runs over one file
  // write the same bytes.
  std::stable_sort(ged.individual_sort.begin(),
                   ged.individual_sort.begin() + count,
                   [](const std::int32_t& a, const std::int32_t& b) {
                     return indi_comp(&a, &b) < 0;
                   });
}

}  // namespace kinloom
