#pragma once

// The pieces of a person that the pages repeat. Each takes a position in
// ged.individual and writes into an open page.

#include <string>

#include "kinloom.h"
#include "utils/writer.h"

namespace kinloom {

// The index page the person is listed on, as its name has it ("idx%c.htm"):
// the first character of the sort key when it is an ASCII letter, lower-cased,
// else '0'. The surname list links by the same rule, so that every link finds
// its anchor.
char IndexLetter(const Individual& p);
// "dat%i.htm#%i" for the person's entry, into target.
void IndiPage(long index, std::string& target);
int HTMLIndiLink(CrlfWriter& page, long index);
int HTMLIndiDateLink(CrlfWriter& page, long index);
// May end the run on a broken family reference.
int HTMLParents(CrlfWriter& page, long index);
int HTMLBirthDeath(CrlfWriter& page, long index);

}  // namespace kinloom
