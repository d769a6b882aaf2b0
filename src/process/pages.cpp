#include "process/pages.h"

namespace kinloom {

void DeterminePage() {}

}  // namespace kinloom
