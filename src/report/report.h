#pragma once

#include <iosfwd>
#include <string>

#include "rptutil/frame.h"

namespace kinloom {

// The build date ("Dec 22 2026") and time ("14:05:09") shown in the credit.
struct BuildStamp {
  std::string date;
  std::string time;
};

// Writes every report file, the main page last, with a progress line on out
// before each step. Returns 1.
int ProducePages(std::ostream& out, const BuildStamp& build, const EntriesWritten& progress = {});

// The main page alone (settings.IndexFileName), which counts ged.num_surnames.
void MakeMainPage(const BuildStamp& build);

}  // namespace kinloom
