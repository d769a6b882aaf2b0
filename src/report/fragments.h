#pragma once

// The pieces of a person that the classic pages repeat. Each takes a position
// in ged.individual and writes into an open page.

#include <string>

#include "core/kinloom.h"
#include "process/page_model.h"
#include "utils/writer.h"

namespace kinloom {

int HTMLIndiLink(CrlfWriter& page, const PageModel& model, long index);
int HTMLIndiDateLink(CrlfWriter& page, const PageModel& model, long index);
// May end the run on a broken family reference.
int HTMLParents(CrlfWriter& page, const PageModel& model, long index);
int HTMLBirthDeath(CrlfWriter& page, const PageModel& model, long index);

}  // namespace kinloom
