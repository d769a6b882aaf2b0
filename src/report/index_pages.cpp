#include "report/index_pages.h"

namespace kinloom {

void MakeIndex() {}

}  // namespace kinloom
