#include "process/sort.h"

#include <ostream>

namespace kinloom {

void SortIndividuals(std::ostream&) {}
int indi_comp(const std::int32_t*, const std::int32_t*) { return 0; }

}  // namespace kinloom
