#pragma once

#include <iosfwd>
#include <string_view>

namespace kinloom {

// The last run of digits in date; 0 without a digit; 2147483647 beyond 32 bits.
long ExtractYear(std::string_view date);

// Marks as living (deceased 'N') everyone without a death event born after
// born_after or married after married_after. Prints its line on out. A broken
// spouse-family reference ends the run.
void GuessLiving(long born_after, long married_after, std::ostream& out);

}  // namespace kinloom
