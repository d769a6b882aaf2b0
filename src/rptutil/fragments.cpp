/*
 * Writes the pieces of a person that pages repeat: name links with or without dates, the parents,
 * and the birth, death and gender lines. The person's page field, an entry number counted from 0,
 * yields both the data file and the anchor of a link, and a negative one means no entry. The
 * settings decide the entries per file, the eclipse and the gender line.
 */
#include "rptutil/fragments.h"

#include "kinloom.h"
#include "utils/fatal.h"
#include "utils/idindex.h"
#include "utils/strings.h"

namespace kinloom {

namespace {

// The index is not checked, so callers must pass a valid position.
const Individual& Person(long index) {
  return ged.individual[static_cast<std::size_t>(index)];
}

// Only 'N' in deceased hides a birth date; any other value leaves it shown.
bool Eclipsed(const Individual& p) {
  return settings.Eclipse_yn == 'Y' && p.deceased == 'N';
}

// A link is made only to somebody who has an entry of his own to point at.
bool Linkable(const Individual* p) {
  // The null test comes first because a family may lack a husband or wife.
  return p != nullptr && p->valid == 'Y' && p->page >= 0;
}

// The opening tag of a link to the person's entry, without building the
// target text on its own.
void PutLinkOpen(CrlfWriter& page, const Individual& p) {
  // With 50 entries per file, entry 120 becomes dat2.htm#20. The setting is a divisor here and
  // must not be 0.
  const long n = settings.idx_per_page;
  const long e = p.page;
  page.Put<"<a href=\"dat">();
  page.PutNumber(e / n);
  page.Put<".htm#">();
  page.PutNumber(e % n);
  page.Put<"\">">();
}

}  // namespace

char IndexLetter(const Individual& p) {
  const std::string_view key = Str(p.sort_key);
  // The empty test must precede key[0]. "Smith" gives 's'; a key starting with a digit or a
  // non-ASCII byte gives '0'.
  if (key.empty() || !IsAsciiLetter(static_cast<unsigned char>(key[0])))
    return '0';
  return AsciiLower(key[0]);
}

// Must keep the same arithmetic as PutLinkOpen. It does not test Linkable, so the caller has to:
// an entry of -1 with 50 per file would give "dat0.htm#-1".
void IndiPage(long index, std::string& target) {
  const long n = settings.idx_per_page;
  const long e = Person(index).page;
  target.clear();
  AppendFormat(target, "dat%li.htm#%li", e / n, e % n);
}

// Somebody without an entry leaves no trace, not even a line break. The comma is written even when
// the surname is empty.
int HTMLIndiLink(CrlfWriter& page, long index) {
  const Individual& p = Person(index);
  if (!Linkable(&p)) return 1;
  PutLinkOpen(page, p);
  if (NullString(p.surname) == 0) page.Put(Str(p.surname));
  page.Put<", ">();
  if (NullString(p.given_names) == 0) {
    page.Put(Str(p.given_names));
    page.Put<" ">();
  }
  if (NullString(p.title) == 0) page.Put(Str(p.title));
  page.Put<"</a><br>\n">();
  return 1;
}

// The dates follow the closed link: 1850 and 1910 show as "(1850-1910)", and two empty dates as
// "(-)".
int HTMLIndiDateLink(CrlfWriter& page, long index) {
  const Individual& p = Person(index);
  if (!Linkable(&p)) return 1;
  PutLinkOpen(page, p);
  // Presence, not content, decides here: an empty given name still gets its
  // blank.
  if (p.surname.present()) page.Put(Str(p.surname));
  page.Put<", ">();
  if (p.given_names.present()) {
    page.Put(Str(p.given_names));
    page.Put<" ">();
  }
  if (p.title.present()) page.Put(Str(p.title));
  page.Put<"</a> (">();
  // "--living-" is completed by the separating hyphen that always follows.
  if (NullString(p.birth_date) == 0)
    page.Put(Eclipsed(p) ? "--living-" : Str(p.birth_date));
  page.Put<"-">();
  if (NullString(p.death_date) == 0) page.Put(Str(p.death_date));
  page.Put<")<br>\n">();
  return 1;
}

int HTMLParents(CrlfWriter& page, long index) {
  const Individual& p = Person(index);
  if (p.famc_count == 0) return 1;
  const Family* f = FamilyOfChild(p);
  if (f == nullptr) return 1;
  const Individual* father = HusbandOf(*f);
  const Individual* mother = WifeOf(*f);
  // The heading needs only a recorded parent, while each line below needs one that can be linked.
  if (father == nullptr && mother == nullptr) return 1;
  page.Put<"Parents:<blockquote>\n">();
  // Tested here although HTMLIndiLink tests again, so that the label never stands without a name.
  if (Linkable(father)) {
    page.Put<"Father: ">();
    HTMLIndiLink(page, father->index);
  }
  if (Linkable(mother)) {
    page.Put<"Mother: ">();
    HTMLIndiLink(page, mother->index);
  }
  page.Put<"</blockquote>\n">();
  return 1;
}

// A line appears when its date or place has content; after that, presence alone decides which
// parts are put.
int HTMLBirthDeath(CrlfWriter& page, long index) {
  const Individual& p = Person(index);
  if (p.birth_flag == 'Y' &&
      (NullString(p.birth_date) == 0 || NullString(p.birth_place) == 0)) {
    page.Put<"Birth : ">();
    if (p.birth_date.present()) {
      if (Eclipsed(p)) {
        page.Put<"--living-- ">();
      } else {
        page.Put(Str(p.birth_date));
        page.Put<" ">();
      }
    }
    if (p.birth_place.present()) page.Put(Str(p.birth_place));
    page.Put<"<br>\n">();
  }
  // Written only for somebody known to be dead, so never eclipsed.
  if (p.deceased == 'Y' &&
      (NullString(p.death_date) == 0 || NullString(p.death_place) == 0)) {
    page.Put<"Death : ">();
    if (p.death_date.present()) {
      page.Put(Str(p.death_date));
      page.Put<" ">();
    }
    if (p.death_place.present()) page.Put(Str(p.death_place));
    page.Put<"<br>\n">();
  }
  // A sex other than 'F' or 'M' writes no line.
  if (settings.Gender_yn == 'Y') {
    if (p.sex == 'F') page.Put<"Gender: Female<BR>\n">();
    if (p.sex == 'M') page.Put<"Gender: Male<BR>\n">();
  }
  return 1;
}

}  // namespace kinloom
