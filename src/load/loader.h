#pragma once

#include <iosfwd>

namespace kinloom {

class GedReader;

// Pass 2: fills ged.individual and ged.family from the file and enters every
// record in the identifier index. Needs the tables at their capacities and an
// empty index. Prints the progress dots, a line end and the loader's warnings
// on out. A duplicate identifier or a table overflow ends the run (status 1).
int LoadGed(GedReader& in, std::ostream& out);

}  // namespace kinloom
