#pragma once

#include "process/page_model.h"

namespace kinloom {

// surname.htm; sets ged.num_surnames.
void MakeSurname(const PageModel& model);

}  // namespace kinloom
