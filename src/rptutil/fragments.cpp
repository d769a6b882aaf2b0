#include "rptutil/fragments.h"

namespace kinloom {

void IndiPage(long, std::string&) {}
int HTMLIndiLink(CrlfWriter&, long) { return 1; }
int HTMLIndiDateLink(CrlfWriter&, long) { return 1; }
int HTMLParents(CrlfWriter&, long) { return 1; }
int HTMLBirthDeath(CrlfWriter&, long) { return 1; }

}  // namespace kinloom
