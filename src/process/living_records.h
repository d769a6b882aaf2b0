#pragma once

// Who of the loaded people a batch site hides: the evidence of each person
// read again from their record and their spouse families' records, the
// relatives' births from the tables, one decision for each person, the
// privacy report, and the tables stripped of what may not be shown.

#include <cstdint>
#include <iosfwd>
#include <span>
#include <vector>

#include "process/living_evidence.h"
#include "process/living_outcome.h"
#include "records/record_tree.h"

namespace kinloom {

struct RunRecords;

// What one person's record and the records of their spouse families say.
// Only the facts a decision or its words can use are kept, in file order: the
// first dated death-type fact, the fact that ended earliest, the first dated
// birth and the first dated christening or baptism, so that a million people
// cost a few facts each.
struct RecordEvidence {
  // Facts the tables hold that carry a RESN confidential or privacy of their
  // own: withheld even where the person is shown.
  static constexpr std::uint8_t kBirthRestricted = 1 << 0;
  static constexpr std::uint8_t kDeathRestricted = 1 << 1;
  static constexpr std::uint8_t kTitleRestricted = 1 << 2;
  static constexpr std::uint8_t kMarriageRestricted = 1 << 3;  // of a spouse family

  std::uint16_t marks = 0;
  std::uint8_t restricted_facts = 0;  // the person's own, kBirth/kDeath/kTitleRestricted
  std::vector<DatedFact> facts;
  DayBounds birth;  // the first dated BIRT; not Dated() without one
};

// The marks come from the level-1 lines of person; the dated facts from the
// level-1 lines of person and of each family that carry a DATE, whose days
// are the possible days of the date (a date that does not parse is no
// evidence). Change dates and GEDCOM 7 "NO" lines are not facts.
RecordEvidence GatherEvidence(const RecordTree& person, std::span<const RecordTree> families);

// kMarriageRestricted where a MARR of family carries RESN confidential or privacy.
std::uint8_t RestrictedFamilyFacts(const RecordTree& family);

// Decides for every loaded person by clock, reading their records and those
// of their spouse families from records (none: nobody has a record). Where
// report is given, writes the privacy report's header and a line for each
// hidden person. Whoever has no record to read has no evidence of their own.
LivingOutcome DecideLivingFromRecords(const RunRecords* records, const LivingClock& clock,
                                      std::ostream* report);

}  // namespace kinloom
