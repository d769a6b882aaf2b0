#pragma once

#include <iosfwd>

namespace kinloom {

class GedReader;
class Warnings;
struct LoadRules;

// Pass 2: fills ged.individual and ged.family from the file and enters every
// record in the identifier index. Needs the tables at their capacities and an
// empty index. Prints the progress dots, a line end and the loader's warnings
// on out. A duplicate identifier or a table overflow ends the run (status 1).
int LoadGed(GedReader& in, std::ostream& out);

// Pass 2 by rules (the reader is set to their line rules); the classic rules
// load exactly as above. By the batch rules it also checks the references
// (ReferenceRule) and gives its warnings to warnings, in the order of the
// file; afterwards every reference held in the records resolves.
int LoadGed(GedReader& in, std::ostream& out, const LoadRules& rules, Warnings& warnings);

}  // namespace kinloom
