#pragma once

namespace kinloom {

// Places every valid individual in one family-group entry: sets page and
// placement, fills ged.page_location and ged.pctr. A broken reference ends the run.
void DeterminePage();

}  // namespace kinloom
