/*
 * Blanks the stored birth and death places of people whose deceased is 'N', and the marriage place
 * of families with such a partner.
 */
#include "process/privacy.h"

#include "kinloom.h"
#include "utils/idindex.h"

namespace kinloom {

namespace {

// A null partner counts as not living.
bool Living(const Individual* p) { return p != nullptr && p->deceased == 'N'; }

}  // namespace

void HideLivingPlaces() {
  for (Individual& p : ged.individual) {
    if (p.valid == 0 || !Living(&p)) continue;
    p.birth_place = Text{};
    p.death_place = Text{};
  }
  for (Family& f : ged.family) {
    if (f.valid != 'Y') continue;
    if (Living(PeekHusbandOf(f)) || Living(PeekWifeOf(f))) f.marriage_place = Text{};
  }
}

}  // namespace kinloom
