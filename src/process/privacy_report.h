#pragma once

// The privacy report: one tab-separated line for each person the site hides,
// saying why, for the publisher's eyes only.

#include <iosfwd>
#include <string_view>

#include "process/living_evidence.h"

namespace kinloom {

// The decision's word in the report: "living", "restricted", "no evidence";
// "shown" for a person the site shows.
std::string_view LivingVerdictWord(LivingVerdict verdict);

// The header line: identifier, name, decision, evidence.
void WritePrivacyReportHeader(std::ostream& out);

// One person's line. A shown person writes nothing. Tabs, line breaks and
// other control characters in any field become blanks, so that every line
// keeps four columns whatever the file holds.
void WritePrivacyReportLine(std::ostream& out, std::string_view id, std::string_view name,
                            LivingVerdict verdict, std::string_view evidence);

}  // namespace kinloom
