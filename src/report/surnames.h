#pragma once

#include "process/page_model.h"
#include "report/frame.h"

namespace kinloom {

// surname.htm; sets ged.num_surnames.
void MakeSurname(const PageModel& model, const ClassicTexts& texts);

}  // namespace kinloom
