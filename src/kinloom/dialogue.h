#pragma once

// The console dialogue that fills the run settings.

#include <iosfwd>
#include <string>

namespace kinloom {

// One answer line from in: CRs dropped, a NUL ends the answer, only the first
// 1,023 characters kept (the rest of a longer line is consumed and dropped).
// False when the input has ended and no line could be read.
bool ReadAnswer(std::istream& in, std::string& answer);

// Asks every setting on out, reading answers from in, until the summary is
// confirmed with Y. End of input ends the run (status 1).
void AskSettings(std::istream& in, std::ostream& out);

// 1 when answer is six characters of 0-9, A-F (either case); upper-cases the
// characters it tests in place.
int is_valid_color(std::string& answer);

}  // namespace kinloom
