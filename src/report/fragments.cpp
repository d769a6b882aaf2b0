/*
 * Writes the pieces of a person that pages repeat: a link, a link with dates, the parents, and the
 * birth and death lines. The text of a person comes from ged.individual, while the model supplies
 * the address and the places and decides whether a birth date is hidden. The result is 1 on every
 * path, also when nothing was written, so it tells a caller nothing.
 */
#include "report/fragments.h"

#include "core/kinloom.h"
#include "utils/fatal.h"
#include "utils/idindex.h"
#include "utils/strings.h"

namespace kinloom {

namespace {

// The position is not checked here; callers must pass one that lies within ged.individual.
const Individual& Person(long index) {
  return ged.individual[static_cast<std::size_t>(index)];
}

// The opening tag of a link to the person's entry, without building the
// target text on its own.
void PutLinkOpen(CrlfWriter& page, const PageModel& model, const Individual& p) {
  // File 2 and anchor 5 give the target dat2.htm#5. The tag is left open for the name, and the
  // caller has to close it.
  const EntryAddress a = model.AddressOf(p);
  page.Put<"<a href=\"dat">();
  page.PutNumber(a.file);
  page.Put<".htm#">();
  page.PutNumber(a.anchor);
  page.Put<"\">">();
}

}  // namespace

int HTMLIndiLink(CrlfWriter& page, const PageModel& model, long index) {
  const Individual& p = Person(index);
  // Somebody without an entry has no address to link to, so not even the line break is written.
  if (!PageModel::Linkable(&p)) return 1;
  PutLinkOpen(page, model, p);
  const Text surname = SurnamePage(p);
  const Text given = GivenPage(p);
  if (NullString(surname) == 0) page.Put(Str(surname));
  page.Put<", ">();
  // Content decides here: an empty given name is left out together with its blank, while the comma
  // before it is written in any case.
  if (NullString(given) == 0) {
    page.Put(Str(given));
    page.Put<" ">();
  }
  if (NullString(p.title) == 0) page.Put(Str(p.title));
  page.Put<"</a><br>\n">();
  return 1;
}

int HTMLIndiDateLink(CrlfWriter& page, const PageModel& model, long index) {
  const Individual& p = Person(index);
  if (!PageModel::Linkable(&p)) return 1;
  PutLinkOpen(page, model, p);
  // Presence, not content, decides here: an empty given name still gets its
  // blank.
  const Text surname = SurnamePage(p);
  const Text given = GivenPage(p);
  if (surname.present()) page.Put(Str(surname));
  page.Put<", ">();
  if (given.present()) {
    page.Put(Str(given));
    page.Put<" ">();
  }
  if (p.title.present()) page.Put(Str(p.title));
  page.Put<"</a> (">();
  // "--living-" is completed by the separating hyphen that always follows.
  if (NullString(p.birth_date) == 0)
    page.Put(model.DatesHidden(p) ? "--living-" : Str(p.birth_date));
  // Written whatever dates are known: 1900 and 1970 give (1900-1970), a death date alone gives
  // (-1970), and no date at all gives (-).
  page.Put<"-">();
  if (NullString(p.death_date) == 0) page.Put(Str(p.death_date));
  page.Put<")<br>\n">();
  return 1;
}

int HTMLParents(CrlfWriter& page, const PageModel& model, long index) {
  const Individual& p = Person(index);
  if (p.famc_count == 0) return 1;
  const Family* f = FamilyOfChild(p);
  if (f == nullptr) return 1;
  const Individual* father = HusbandOf(*f);
  const Individual* mother = WifeOf(*f);
  // One known parent is enough for the block; whether a parent then gets a line depends on having
  // an entry to link to.
  if (father == nullptr && mother == nullptr) return 1;
  page.Put<"Parents:<blockquote>\n">();
  if (PageModel::Linkable(father)) {
    page.Put<"Father: ">();
    HTMLIndiLink(page, model, father->index);
  }
  if (PageModel::Linkable(mother)) {
    page.Put<"Mother: ">();
    HTMLIndiLink(page, model, mother->index);
  }
  page.Put<"</blockquote>\n">();
  return 1;
}

int HTMLBirthDeath(CrlfWriter& page, const PageModel& model, long index) {
  const Individual& p = Person(index);
  const Text birth_place = model.BirthPlace(p);
  const Text death_place = model.DeathPlace(p);
  // The flag alone is not enough: a line needs a date or a place with content, or the label would
  // stand by itself.
  if (p.birth_flag == 'Y' && (NullString(p.birth_date) == 0 || NullString(birth_place) == 0)) {
    page.Put<"Birth : ">();
    if (p.birth_date.present()) {
      // Only the date is replaced; the place after it is written as model.BirthPlace returned it.
      if (model.DatesHidden(p)) {
        page.Put<"--living-- ">();
      } else {
        page.Put(Str(p.birth_date));
        page.Put<" ">();
      }
    }
    if (birth_place.present()) page.Put(Str(birth_place));
    page.Put<"<br>\n">();
  }
  // Written only for somebody known to be dead, so never eclipsed.
  if (p.deceased == 'Y' && (NullString(p.death_date) == 0 || NullString(death_place) == 0)) {
    page.Put<"Death : ">();
    if (p.death_date.present()) {
      page.Put(Str(p.death_date));
      page.Put<" ">();
    }
    if (death_place.present()) page.Put(Str(death_place));
    page.Put<"<br>\n">();
  }
  // A sex other than F or M gets no line, even with the setting on.
  if (settings.Gender_yn == 'Y') {
    if (p.sex == 'F') page.Put<"Gender: Female<BR>\n">();
    if (p.sex == 'M') page.Put<"Gender: Male<BR>\n">();
  }
  return 1;
}

}  // namespace kinloom
