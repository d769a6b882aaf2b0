#pragma once

// A family link that only one of its ends gives: a family's HUSB, WIFE or
// CHIL whose person names no FAMS or FAMC back, or a person's FAMS or FAMC
// whose family does not name them. The pages follow the links from both ends
// (an entry shows a person's spouse families and a family's children), so a
// link given from one side only hides what lies on the other; joining it both
// ways keeps it, with one warning that counts the links joined.

namespace kinloom {

struct BatchLoad;

// Joins every one-sided link of the loaded records, once every reference they
// hold resolves (after the check of the references): the family is added to
// the person's spouse families, or becomes the parents' family of a person
// without one; the person is added to the family's children, or takes the
// family's free husband or wife place (the one their SEX suggests first).
// What the records cannot hold is left as it is: a second parents' family of
// a person who names another, and a spouse family whose husband and wife are
// both others. Linear in the people, families and links; notes the warning
// in load.warnings.
void JoinOneSidedLinks(BatchLoad& load);

}  // namespace kinloom
