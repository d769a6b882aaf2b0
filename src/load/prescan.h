#pragma once

#include <iosfwd>

namespace kinloom {

class GedReader;

// Pass 1: counts the individual and family records and finds the character
// set. Sets ged.MAX_INDIVIDUALS and ged.MAX_FAMILIES to the counts plus one and
// ged.char_set; prints the progress dots and a line end on out. Answers 1.
int PreProcessGed(GedReader& in, std::ostream& out);

}  // namespace kinloom
