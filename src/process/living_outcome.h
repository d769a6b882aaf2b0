#pragma once

// What the privacy decided for a run, as the steps after it read it, and
// the tables stripped by it.

#include <cstdint>
#include <vector>

namespace kinloom {

// How much of a hidden person the site shows.
enum class LivingShown : std::uint8_t {
  kHide,   // the name and the links in the tree, nothing else
  kNames,  // as kHide, with "Living" for the given names
  kShow,   // everything: nobody is hidden
};

struct LivingOutcome {
  // For each slot of ged.individual: the site withholds this person's facts.
  std::vector<bool> hidden;
  // By slot of ged.individual and of ged.family: RecordEvidence's restricted
  // facts, for people and families that are shown.
  std::vector<std::uint8_t> restricted_facts;
  std::vector<bool> restricted_marriage;
  bool given_names_hidden = false;  // "Living" stands for their given names
  long hidden_count = 0;            // hidden people among the loaded
  long contradictions = 0;
};

// Removes from the tables what the site may not show: every date, place,
// title and gender of a hidden person, the marriage date and place of a
// family with a hidden spouse, each fact restricted on its own, and with
// kNames the given names (the surname stays, and so do the index letters).
// Runs after the names are split and before the sort. kShow removes the
// facts restricted on their own only.
void WithholdHidden(const LivingOutcome& outcome, LivingShown shown);

}  // namespace kinloom
