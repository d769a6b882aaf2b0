#include "process/names.h"

namespace kinloom {

void BreakNames() {}

}  // namespace kinloom
