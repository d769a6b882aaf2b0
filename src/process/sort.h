#pragma once

#include <cstdint>
#include <iosfwd>

namespace kinloom {

// Collects the valid individuals into ged.individual_sort, sets ged.SortCtr,
// prints its four lines on out and sorts by sort_key.
void SortIndividuals(std::ostream& out);

// Negative, 0 or positive as a's key sorts before, with or after b's.
int indi_comp(const std::int32_t* a, const std::int32_t* b);

}  // namespace kinloom
