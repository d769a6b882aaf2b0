/*
 * Writes the privacy report as tab-separated text: a header, and a line for each person whose
 * verdict is not kShown. The identifier, name and evidence pass through AppendField, so none of
 * them can add a column or a line. Each line is built whole before it goes to the stream.
 */
#include "process/privacy_report.h"

#include <ostream>
#include <string>

namespace kinloom {
namespace {

// C0 controls and DEL, and the C1 controls in their UTF-8 form (C2 80 to
// C2 9F), which some terminals obey as well; other bytes pass unchanged.
void AppendField(std::string& line, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      line += ' ';
    } else if (c == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      line += ' ';
      // Skips the second byte too: C2 85 gives one blank, and no stray 85 is left behind.
      ++i;
    } else {
      line += text[i];
    }
  }
}

}  // namespace

std::string_view LivingVerdictWord(LivingVerdict verdict) {
  switch (verdict) {
  case LivingVerdict::kShown: return "shown";
  case LivingVerdict::kLiving: return "living";
  case LivingVerdict::kRestricted: return "restricted";
  case LivingVerdict::kNoEvidence: return "no evidence";
  }
  return "shown";
}

void WritePrivacyReportHeader(std::ostream& out) {
  out << "identifier\tname\tdecision\tevidence\n";
}

void WritePrivacyReportLine(std::ostream& out, std::string_view id, std::string_view name,
                            LivingVerdict verdict, std::string_view evidence) {
  if (verdict == LivingVerdict::kShown) return;
  std::string line;
  // Sixteen covers the three tabs, the line end and the longest word, "no evidence", 15 characters
  // in all.
  line.reserve(id.size() + name.size() + evidence.size() + 16);
  AppendField(line, id);
  line += '\t';
  AppendField(line, name);
  line += '\t';
  line += LivingVerdictWord(verdict);
  line += '\t';
  AppendField(line, evidence);
  line += '\n';
  out << line;
}

}  // namespace kinloom
