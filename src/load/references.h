#pragma once

// The batch mode's check of the references once pass 2 is done: what does not
// resolve ends the run with the dialogue's message (strict) or is left out of
// its holder with a warning (lenient), so that every later step sees only
// references that resolve. The warnings name the file's lines, which pass 2
// does not keep for every reference: where one is wanted, the file is read
// once more, only then.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/kinloom.h"
#include "diag/warnings.h"

namespace kinloom {

class GedReader;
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

// The warnings of pass 2 and of the check, held until their lines are found.
// Only the first of each kind are shown, so only those that may be among
// them are kept and the others are counted: a file with millions of broken
// references keeps a few dozen texts.
class PendingWarnings {
 public:
  PendingWarnings() = default;
  // shown: how many of a kind are shown.
  explicit PendingWarnings(long shown) : shown_(shown) {}
  // A new warning of kind (a text of static storage) to fill in, or nullptr
  // when it cannot be among the shown ones and is only counted. holder and
  // slot: the record whose lines hold the warning's line, for warnings noted
  // record by record (each kind of record in the order of the file); holder
  // 0 for warnings noted in the order of their lines.
  PendingWarning* Add(const char* kind, char holder = 0, std::int32_t slot = 0);
  std::vector<PendingWarning>& kept() { return kept_; }
  // The number of those only counted, by kind.
  const std::map<std::string_view, long>& counted() const { return counted_; }

 private:
  struct Group {
    long kept = 0;
    std::int32_t last_slot = -1;
  };
  long shown_ = Warnings::kAll;
  std::vector<PendingWarning> kept_;
  std::map<std::pair<std::string_view, char>, Group> groups_;
  std::map<std::string_view, long> counted_;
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
  PendingWarnings warnings;
};

// Checks every reference of the loaded records by rules.references (kStrict
// or kLenient) after ResolveReferences, leaves the records with references
// that resolve and the index's table of them current, and gives every warning
// of pass 2 in the order of the file. in is at its end, and is read again
// only when a warning needs a line pass 2 did not keep.
void CheckReferences(GedReader& in, const LoadRules& rules, BatchLoad& load, Warnings& warnings);

// "@ID@", as the warnings name an identifier; "(no identifier)" for a record
// without one.
std::string QuotedId(Text id);

}  // namespace kinloom
