#include "process/pages.h"

#include <algorithm>

#include "core/kinloom.h"
#include "utils/idindex.h"

namespace kinloom {

namespace {

bool Placed(const Individual& x) {
  return x.placement != 0;
}

// Only ever called for someone who heads no entry yet, so pctr stays below the
// number of loaded individuals and page_location cannot overflow.
void MakeHead(Individual& x) {
  ged.page_location[static_cast<std::size_t>(ged.pctr)] = x.index;
  x.placement = 'N';
  x.page = static_cast<std::int32_t>(ged.pctr);
  ++ged.pctr;
}

void PlaceWithParents(Individual& p) {
  const Family* f = FamilyOfChild(p);
  Individual* father = f != nullptr ? HusbandOf(*f) : nullptr;
  Individual* mother = f != nullptr ? WifeOf(*f) : nullptr;
  if (father != nullptr && Placed(*father)) {
    p.page = father->page;
  } else if (mother != nullptr && Placed(*mother)) {
    p.page = mother->page;
  } else if (father != nullptr) {
    MakeHead(*father);
    p.page = father->page;
  } else if (mother != nullptr) {
    MakeHead(*mother);
    p.page = mother->page;
  } else {
    MakeHead(p);
  }
}

void PlaceWithSpouse(Individual& p) {
  const Family* f = SpouseFamily(p, 0);
  Individual* husband = f != nullptr ? HusbandOf(*f) : nullptr;
  Individual* wife = f != nullptr ? WifeOf(*f) : nullptr;
  if (husband == nullptr) {
    MakeHead(p);
    return;
  }
  Individual* spouse = husband->index == p.index ? wife : husband;
  if (spouse == nullptr) {
    MakeHead(p);
    return;
  }
  if (!Placed(*spouse)) MakeHead(*spouse);
  p.page = spouse->page;
}

}  // namespace

void DeterminePage() {
  std::fill(ged.page_location.begin(), ged.page_location.end(), -1);

  // People with several marriages head an entry that shows all of them, and
  // these entries come first.
  for (long slot = 0; slot < ged.MAX_INDIVIDUALS; ++slot) {
    Individual& p = ged.individual[static_cast<std::size_t>(slot)];
    if (p.valid == 'Y' && !Placed(p) && p.fams_count > 1) MakeHead(p);
  }

  for (long slot = 0; slot < ged.MAX_INDIVIDUALS; ++slot) {
    Individual& p = ged.individual[static_cast<std::size_t>(slot)];
    if (p.valid != 'Y' || Placed(p)) continue;
    if (p.fams_count == 0) {
      p.placement = 'P';
      PlaceWithParents(p);
    } else if (p.fams_count == 1) {
      p.placement = 'S';
      PlaceWithSpouse(p);
    } else {
      MakeHead(p);
    }
    // Someone who is his own parent or spouse in a broken file has just taken
    // his own, still unset, page; he gets an entry so that no link points
    // nowhere.
    if (p.page == -1) MakeHead(p);
  }
}

}  // namespace kinloom
