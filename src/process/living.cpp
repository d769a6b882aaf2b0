#include "process/living.h"

#include <ostream>

namespace kinloom {

long ExtractYear(std::string_view) { return 0; }
void GuessLiving(long, long, std::ostream&) {}

}  // namespace kinloom
