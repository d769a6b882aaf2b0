#pragma once

#include "frame/site_frame.h"
#include "process/page_model.h"
#include "report/frame.h"
#include "utils/writer.h"

namespace kinloom {

// The data pages dat0.htm, dat1.htm, ..., telling progress after each.
void MakePages(const PageModel& model, const ClassicTexts& texts,
               const EntriesWritten& progress = {});
// Entry e (0 to ged.pctr - 1) into an open data page.
void MakeIndividual(CrlfWriter& page, const PageModel& model, long e);

}  // namespace kinloom
