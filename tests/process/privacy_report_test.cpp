/*
 * Writes privacy report lines to a string stream and compares the whole text: tab-separated
 * columns under a header, with control characters in the text columns turned into spaces.
 */
#include "process/privacy_report.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace kinloom {
namespace {

TEST(PrivacyReport, OneLinePerHiddenPersonWithFourColumns) {
  std::ostringstream out;
  WritePrivacyReportHeader(out);
  WritePrivacyReportLine(out, "I1", "Anna /Berg/", LivingVerdict::kLiving,
                         "born 1926; no death; within 110 years");
  // A kShown verdict writes nothing, so I2 is missing from the expected text.
  WritePrivacyReportLine(out, "I2", "Old /Berg/", LivingVerdict::kShown, "born 1700");
  WritePrivacyReportLine(out, "I3", "Carl /Berg/", LivingVerdict::kRestricted, "RESN confidential");
  WritePrivacyReportLine(out, "I4", "", LivingVerdict::kNoEvidence, "no dates; no dated relatives");
  EXPECT_EQ(out.str(),
            "identifier\tname\tdecision\tevidence\n"
            "I1\tAnna /Berg/\tliving\tborn 1926; no death; within 110 years\n"
            "I3\tCarl /Berg/\trestricted\tRESN confidential\n"
            "I4\t\tno evidence\tno dates; no dated relatives\n");
}

TEST(PrivacyReport, ControlCharactersCannotBreakTheColumnsOrTheTerminal) {
  struct Case {
    // A std::string, since one case holds a NUL byte that would end a C string.
    std::string name;
    const char* want;
  };
  // Each control character gives one space and runs are not merged: \r\n becomes two spaces, the
  // two bytes C2 9B one. That literal is split because the hex escape would take B as a digit.
  const Case kCases[] = {
      {"Anna\t/Berg/", "Anna /Berg/"},
      {"Anna\r\n/Berg/\n", "Anna  /Berg/ "},
      {"\x1b[2JAnna", " [2JAnna"},
      {std::string("A\0B\x7f", 4), "A B "},
      {"A\xC2\x9B"
       "B",
       "A B"},                                           // a C1 control in UTF-8
      {"Ren\xC3\xA9\xC2\xA0X", "Ren\xC3\xA9\xC2\xA0X"},  // letters and a no-break space stay
      {"trailing \xC2", "trailing \xC2"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    // The identifier and evidence carry controls too; only the final newline ends the line.
    WritePrivacyReportLine(out, "I\t1", c.name, LivingVerdict::kLiving, "_LIVING Y\n");
    EXPECT_EQ(out.str(), std::string("I 1\t") + c.want + "\tliving\t_LIVING Y \n");
  }
}

}  // namespace
}  // namespace kinloom
