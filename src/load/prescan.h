#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace kinloom {

class GedReader;
class Warnings;
struct LoadRules;

// Pass 1: counts the individual and family records and finds the character
// set. Sets ged.MAX_INDIVIDUALS and ged.MAX_FAMILIES to the counts plus one and
// ged.char_set; prints the progress dots and a line end on out. Answers 1.
int PreProcessGed(GedReader& in, std::ostream& out);

// What pass 1 saw of the file besides the counts, for telling a file that is
// no GEDCOM file at all.
struct PrescanFacts {
  long lines = 0;          // physical lines
  long level_lines = 0;    // lines that begin with a level number
  std::string first_line;  // the first line's first bytes
};

// Pass 1 by rules (the reader is set to their line rules), with the same
// results as above.
PrescanFacts PreProcessGed(GedReader& in, std::ostream& out, const LoadRules& rules,
                           Warnings& warnings);

// Why a file that pass 1 read by the batch rules makes no site, as one line
// without a line end; none when it holds an individual record.
std::optional<std::string> RefusalOf(const PrescanFacts& facts, const LoadRules& rules);

}  // namespace kinloom
