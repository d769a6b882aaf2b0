#pragma once

// The batch mode's check of the references once pass 2 is done: what does not
// resolve ends the run with the dialogue's message (strict) or is left out of
// its holder with a warning (lenient), so that every later step sees only
// references that resolve. The warnings name the file's lines, which pass 2
// does not keep for every reference: where one is wanted, the file is read
// once more, only then.

#include <cstdint>
#include <string>
#include <vector>

#include "kinloom.h"

namespace kinloom {

class GedReader;
class Warnings;
struct LoadRules;

// Where a line of the file is: the record (kind 'I' or 'F', slot) and the
// ordinal-th level-1 line of code in it, or the record's own line (code 0).
struct LineSite {
  char kind = 0;
  std::int32_t slot = 0;
  int code = 0;
  std::int32_t ordinal = 0;
};

// A warning whose lines are found at the end: at line, or at site when line is
// 0; second_site, when set, gives the line written between head and tail.
struct PendingWarning {
  const char* kind = "";
  long line = 0;
  LineSite site;
  std::string head;
  bool has_second = false;
  LineSite second_site;
  std::string tail;
};

// What pass 2 by the batch rules keeps for the check.
struct BatchLoad {
  // A further FAMC, HUSB or WIFE line of a record (the first is in the record).
  struct Extra {
    int code = 0;  // kTokFamc, kTokHusb or kTokWife
    std::int32_t holder = 0;
    Text id;
    long line = 0;
  };
  std::vector<Extra> extras;
  std::vector<PendingWarning> warnings;
};

// Checks every reference of the loaded records by rules.references (kStrict
// or kLenient) after ResolveReferences, leaves the records with references
// that resolve and the index's table of them current, and gives every warning
// of pass 2 in the order of the file. in is at its end, and is read again
// only when a warning needs a line pass 2 did not keep.
void CheckReferences(GedReader& in, const LoadRules& rules, BatchLoad& load, Warnings& warnings);

// "@ID@", as the warnings name an identifier.
std::string QuotedId(Text id);

}  // namespace kinloom
