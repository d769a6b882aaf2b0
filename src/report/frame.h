#pragma once

// The frame every report page shares, and the paths of the report files.

#include <string>
#include <string_view>

#include "utils/writer.h"

namespace kinloom {

// Creates path and writes the page head. A file that cannot be created ends
// the run (status 1).
CrlfWriter HTMLOpen(const std::string& path, std::string_view title);
// Writes the page tail and closes. A failed close ends the run (status 1).
int HTMLClose(CrlfWriter& page);
int HTMLBreak(CrlfWriter& page);
void HTMLLinkToBase(CrlfWriter& page);
// The row of initial letters, from ged.alpha_usage.
int HTMLAlphabet(CrlfWriter& page);

}  // namespace kinloom
