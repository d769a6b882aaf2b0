/*
 * Reads the input once to size the tables for the second pass, leaving the record counts and
 * character set in the global ged and what it saw of the text in PrescanFacts. RefusalOf combines
 * both into a reason to turn the file down, so it needs a finished pass and an unchanged
 * ged.MAX_INDIVIDUALS.
 */
#include "load/prescan.h"

#include <ostream>

#include "core/kinloom.h"
#include "diag/warnings.h"
#include "load/load_rules.h"
#include "load/progress.h"
#include "load/record_tag.h"
#include "parser/tokenizer.h"

namespace kinloom {

namespace {

// The match is exact, and another value changes nothing: of several CHAR lines the last one
// recognized counts, and 0 stays when none is.
void SetCharSet(std::string_view value) {
  if (value == "ASCII" || value == "ANSI") ged.char_set = 1;
  if (value == "ANSEL") ged.char_set = 2;
  if (value == "UNICODE") ged.char_set = 3;
}

// Enough of a first line to show what the file is instead.
constexpr std::size_t kFirstLineShown = 40;

}  // namespace

int PreProcessGed(GedReader& in, std::ostream& out) {
  Warnings none;
  PreProcessGed(in, out, ClassicLoadRules(), none);
  return 1;
}

PrescanFacts PreProcessGed(GedReader& in, std::ostream& out, const LoadRules& rules,
                           Warnings& /*warnings: pass 2 gives them, once*/) {
  in.SetLineRules(rules.lines);
  PrescanFacts facts;
  ged.MAX_INDIVIDUALS = 0;
  ged.MAX_FAMILIES = 0;
  ged.char_set = 0;
  ProgressDots dots(out);
  for (int level = in.ReadStatment(); level != -1;) {
    // One byte more than is shown is kept, so that RefusalOf can tell a longer line, which gets
    // "...", from one of exactly 40 bytes.
    if (facts.lines++ == 0) facts.first_line = in.parser_line().substr(0, kFirstLineShown + 1);
    // Only -1 ends the loop; a line with another negative level is counted in lines but not here.
    if (level >= 0) ++facts.level_lines;
    // Only record lines and the CHAR line count; deeper lines are not cut.
    if (level == 0) {
      const int code = RecordCode(rules, in.GetToken(), in);
      if (code == kTokIndiRecord) ++ged.MAX_INDIVIDUALS;
      if (code == kTokFamRecord) ++ged.MAX_FAMILIES;
    } else if (level == 1 && in.GetToken() == "CHAR") {
      SetCharSet(in.GetEol());
    }
    level = in.ReadStatment();
    dots.LineRead();
  }
  out << '\n';
  ++ged.MAX_FAMILIES;
  ++ged.MAX_INDIVIDUALS;
  return facts;
}

std::optional<std::string> RefusalOf(const PrescanFacts& facts, const LoadRules& rules) {
  const std::string& file = rules.file;
  if (facts.lines == 0) return file + " is empty";
  if (facts.level_lines == 0) {
    std::string_view first = facts.first_line;
    bool text = true;
    for (const char c : first) {
      // Where char is signed, a byte such as 0xE9 would be negative and pass for a control
      // character; unsigned, bytes from 0x80 up count as text.
      const auto u = static_cast<unsigned char>(c);
      if ((u < 0x20 && c != '\t') || u == 0x7F) text = false;
    }
    if (!text) {
      return file + " is not a GEDCOM file: its first line does not begin with a level number " +
             "but with binary data";
    }
    std::string shown(first.substr(0, kFirstLineShown));
    if (first.size() > kFirstLineShown) shown += "...";
    return file + " is not a GEDCOM file: its first line, \"" + shown +
           "\", does not begin with a level number";
  }
  // The count includes the extra one, so 1 means no individual was found, even if there are
  // families.
  if (ged.MAX_INDIVIDUALS <= 1) return "no individual records in " + file;
  return std::nullopt;
}

}  // namespace kinloom
