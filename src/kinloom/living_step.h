#pragma once

// The batch runs' privacy step: who is living, decided from every record by
// the options, with the report and the lines that count the hidden.

#include <cstdint>
#include <string>

#include "kinloom/rules.h"
#include "process/living_outcome.h"

namespace kinloom {

struct BatchOptions;

struct LivingChoice {
  LivingShown shown = LivingShown::kHide;
  std::int64_t today = 0;  // the day ages are reckoned from, as a day number
  int max_age = 110;
  std::string report;  // the privacy report's path; empty: none
};

LivingChoice LivingChoiceOf(const BatchOptions& o, std::int64_t today_unix);

// Who is living, by the evidence of every record; the report, when asked
// for, says why of each person hidden. A report that cannot be written ends
// the run.
LivingOutcome EvidencedLiving(const LivingChoice& choice, const LivingRun& run);

}  // namespace kinloom
