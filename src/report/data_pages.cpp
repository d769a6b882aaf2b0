#include "report/data_pages.h"

#include "kinloom.h"
#include "rptutil/fragments.h"
#include "rptutil/frame.h"
#include "utils/fatal.h"
#include "utils/idindex.h"
#include "utils/prefetch.h"
#include "utils/strings.h"

namespace kinloom {

namespace {

bool Living(const Individual* p) {
  return p != nullptr && p->deceased == 'N';
}

// The bold name of somebody shown in full inside the entry (not its head).
void PutFullName(CrlfWriter& page, const Individual& p) {
  page.Put<"<b>">();
  page.Put(Str(p.surname));
  page.Put<", ">();
  page.Put(Str(p.given_names));
  page.Put<" ">();
  page.Put(Str(p.title));
  page.Put<"</b><br>\n">();
}

void PutMarriage(CrlfWriter& page, const Family& f, const Individual* husband,
                 const Individual* wife) {
  if (f.married != 'Y' ||
      (NullString(f.marriage_date) != 0 && NullString(f.marriage_place) != 0)) {
    return;
  }
  page.Put<"Marriage:\n">();
  if (f.marriage_date.present()) {
    if (settings.Eclipse_yn == 'Y' && (Living(husband) || Living(wife))) {
      page.Put<" --living--\n">();
    } else {
      page.Put<" ">();
      page.Put(Str(f.marriage_date));
      page.Put<"\n">();
    }
    if (f.marriage_place.present()) page.Put<"in ">();
  }
  if (f.marriage_place.present()) {
    page.Put<" ">();
    page.Put(Str(f.marriage_place));
    page.Put<"\n">();
  }
  page.Put<"<br>\n">();
}

// The block of the head's spouse family number which.
void PutFamily(CrlfWriter& page, long e, const Individual& head,
               std::int32_t which) {
  const Family* f = SpouseFamily(head, which);
  const Individual* husband = f != nullptr ? HusbandOf(*f) : nullptr;
  const Individual* wife = f != nullptr ? WifeOf(*f) : nullptr;
  const Individual* spouse = husband == &head ? wife : husband;

  page.Put<"Family:<blockquote>\n">();
  if (f != nullptr) {
    PutMarriage(page, *f, husband, wife);
    // A spouse without an entry of his own cannot be shown or linked.
    if (spouse != nullptr && spouse->valid == 'Y' && spouse->page >= 0) {
      page.Put<"Spouse:<blockquote>\n">();
      if (spouse->page == e) {
        PutFullName(page, *spouse);
        HTMLBirthDeath(page, spouse->index);
        HTMLParents(page, spouse->index);
      } else {
        HTMLIndiLink(page, spouse->index);
      }
      page.Put<"</blockquote>\n">();
    }
    if (f->child_count > 0) {
      page.Put<"Children:<blockquote>\n">();
      for (std::int32_t k = 0; k < f->child_count; ++k) {
        const Individual* child = ChildOf(*f, k);
        if (child == nullptr || child->valid != 'Y' || child->page < 0)
          continue;
        if (child->page == e) {
          PutFullName(page, *child);
          HTMLBirthDeath(page, child->index);
        } else {
          HTMLIndiLink(page, child->index);
        }
      }
      page.Put<"</blockquote>\n">();
    }
  }
  page.Put<"</blockquote>\n">();
}

// An entry reads its head, the head's family of origin with both parents,
// and each spouse family with both partners and the children: records and
// texts that lie all over the tables. They are asked for in steps, each a
// few entries ahead of use, as the records of the step before arrive.
constexpr long kHeadsAhead = 12;
constexpr long kFamiliesAhead = 8;
constexpr long kPeopleAhead = 4;
constexpr long kTextsAhead = 2;

const Individual& HeadOf(long e) {
  return ged.individual[static_cast<std::size_t>(
      ged.page_location[static_cast<std::size_t>(e)])];
}

// Calls visit for every family the entry of head shows.
template <typename Visit>
void ForFamiliesOf(const Individual& head, Visit visit) {
  if (head.famc_count > 0) {
    if (const Family* f = PeekFamilyOfChild(head)) visit(*f, false);
  }
  for (std::int32_t k = 0; k < head.fams_count; ++k) {
    if (const Family* f = PeekSpouseFamily(head, k)) visit(*f, true);
  }
}

// Calls visit for the partners of f and, in a spouse family, its children.
template <typename Visit>
void ForPeopleOf(const Family& f, bool spouse_family, Visit visit) {
  if (const Individual* h = PeekHusbandOf(f)) visit(*h);
  if (const Individual* w = PeekWifeOf(f)) visit(*w);
  if (!spouse_family) return;
  for (std::int32_t k = 0; k < f.child_count; ++k) {
    if (const Individual* c = PeekChildOf(f, k)) visit(*c);
  }
}

void PrefetchTextsOf(const Individual& p) {
  PrefetchText(p.surname);  // with the other texts of the name
  // The dates and places, stored as the record was read, may span two lines.
  PrefetchText(p.birth_date);
  PrefetchText(p.death_place);
}

void LookAhead(long e) {
  if (e + kHeadsAhead < ged.pctr) PrefetchRecord(HeadOf(e + kHeadsAhead));
  if (e + kFamiliesAhead < ged.pctr) {
    const Individual& head = HeadOf(e + kFamiliesAhead);
    PrefetchTextsOf(head);
    ForFamiliesOf(head, [](const Family& f, bool) { PrefetchRecord(f); });
  }
  if (e + kPeopleAhead < ged.pctr) {
    ForFamiliesOf(HeadOf(e + kPeopleAhead), [](const Family& f, bool spouse) {
      PrefetchText(f.marriage_date);
      ForPeopleOf(f, spouse, [](const Individual& p) { PrefetchRecord(p); });
    });
  }
  if (e + kTextsAhead < ged.pctr) {
    ForFamiliesOf(HeadOf(e + kTextsAhead), [](const Family& f, bool spouse) {
      ForPeopleOf(f, spouse, PrefetchTextsOf);
    });
  }
}

}  // namespace

void MakePages(const EntriesWritten& progress) {
  const long n = settings.idx_per_page;
  CrlfWriter page;
  for (long e = 0; e < ged.pctr; ++e) {
    if (e % n == 0) {
      if (e != 0) {
        HTMLClose(page);
        if (progress) progress(e);
      }
      page = HTMLOpen(settings.OutputDir + Format("dat%li.htm", e / n), "Genealogy Data");
    }
    LookAhead(e);
    MakeIndividual(page, e);
    if (e % n != n - 1) HTMLBreak(page);
  }
  if (ged.pctr > 0) HTMLClose(page);
}

void MakeIndividual(CrlfWriter& page, long e) {
  const Individual& head = ged.individual[static_cast<std::size_t>(
      ged.page_location[static_cast<std::size_t>(e)])];
  page.Put<"<blockquote>\n">();
  HTMLLinkToBase(page);
  page.Put<"<a name=\"">();
  page.PutNumber(e % settings.idx_per_page);
  page.Put<"\">\n<b>">();
  if (head.surname.present()) page.Put(Str(head.surname));
  page.Put<", ">();
  if (head.given_names.present()) {
    page.Put(Str(head.given_names));
    page.Put<" ">();
  }
  if (head.title.present()) {
    page.Put(Str(head.title));
    page.Put<" ">();
  }
  page.Put<"</b></a><br>\n">();
  HTMLBirthDeath(page, head.index);
  HTMLParents(page, head.index);
  for (std::int32_t k = 0; k < head.fams_count; ++k)
    PutFamily(page, e, head, k);
  page.Put<"</blockquote>\n">();
}

}  // namespace kinloom
