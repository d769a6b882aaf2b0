#include "report/data_pages.h"

#include "core/kinloom.h"
#include "report/fragments.h"
#include "report/frame.h"
#include "utils/fatal.h"
#include "utils/idindex.h"
#include "utils/prefetch.h"
#include "utils/strings.h"

namespace kinloom {

namespace {

// The bold name of somebody shown in full inside the entry (not its head).
void PutFullName(CrlfWriter& page, const Individual& p) {
  page.Put<"<b>">();
  page.Put(Str(SurnamePage(p)));
  page.Put<", ">();
  page.Put(Str(GivenPage(p)));
  page.Put<" ">();
  page.Put(Str(p.title));
  page.Put<"</b><br>\n">();
}

void PutMarriage(CrlfWriter& page, const PageModel& model, const Family& f,
                 const Individual* husband, const Individual* wife) {
  const Text place = model.MarriagePlace(f);
  if (f.married != 'Y' || (NullString(f.marriage_date) != 0 && NullString(place) != 0)) {
    return;
  }
  page.Put<"Marriage:\n">();
  if (f.marriage_date.present()) {
    if (model.DatesHidden(husband, wife)) {
      page.Put<" --living--\n">();
    } else {
      page.Put<" ">();
      page.Put(Str(f.marriage_date));
      page.Put<"\n">();
    }
    if (place.present()) page.Put<"in ">();
  }
  if (place.present()) {
    page.Put<" ">();
    page.Put(Str(place));
    page.Put<"\n">();
  }
  page.Put<"<br>\n">();
}

// The block of the head's spouse family number which.
void PutFamily(CrlfWriter& page, const PageModel& model, long e, const Individual& head,
               std::int32_t which) {
  const Family* f = SpouseFamily(head, which);
  const Individual* husband = f != nullptr ? HusbandOf(*f) : nullptr;
  const Individual* wife = f != nullptr ? WifeOf(*f) : nullptr;
  const Individual* spouse = husband == &head ? wife : husband;

  page.Put<"Family:<blockquote>\n">();
  if (f != nullptr) {
    PutMarriage(page, model, *f, husband, wife);
    // A spouse without an entry of his own cannot be shown or linked.
    if (PageModel::Linkable(spouse)) {
      page.Put<"Spouse:<blockquote>\n">();
      if (spouse->page == e) {
        PutFullName(page, *spouse);
        HTMLBirthDeath(page, model, spouse->index);
        HTMLParents(page, model, spouse->index);
      } else {
        HTMLIndiLink(page, model, spouse->index);
      }
      page.Put<"</blockquote>\n">();
    }
    if (f->child_count > 0) {
      page.Put<"Children:<blockquote>\n">();
      for (std::int32_t k = 0; k < f->child_count; ++k) {
        const Individual* child = ChildOf(*f, k);
        if (!PageModel::Linkable(child)) continue;
        if (child->page == e) {
          PutFullName(page, *child);
          HTMLBirthDeath(page, model, child->index);
        } else {
          HTMLIndiLink(page, model, child->index);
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
  return PageModel::HeadOf(e);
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
  PrefetchText(SurnamePage(p));  // with the other texts of the name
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
    ForFamiliesOf(HeadOf(e + kTextsAhead),
                  [](const Family& f, bool spouse) { ForPeopleOf(f, spouse, PrefetchTextsOf); });
  }
}

}  // namespace

void MakePages(const PageModel& model, const ClassicTexts& texts, const EntriesWritten& progress) {
  CrlfWriter page;
  for (long e = 0; e < model.entries(); ++e) {
    const EntryAddress a = model.EntryOf(e);
    if (a.anchor == 0) {
      if (e != 0) {
        HTMLClose(page);
        if (progress) progress(e);
      }
      page = HTMLOpen(settings.OutputDir + PageModel::DataFile(a.file), "Genealogy Data",
                      texts.background);
    }
    LookAhead(e);
    MakeIndividual(page, model, e);
    if (!model.EndsFile(e)) HTMLBreak(page);
  }
  if (model.entries() > 0) HTMLClose(page);
}

void MakeIndividual(CrlfWriter& page, const PageModel& model, long e) {
  const Individual& head = PageModel::HeadOf(e);
  page.Put<"<blockquote>\n">();
  HTMLLinkToBase(page);
  page.Put<"<a name=\"">();
  page.PutNumber(model.EntryOf(e).anchor);
  page.Put<"\">\n<b>">();
  const Text surname = SurnamePage(head);
  const Text given = GivenPage(head);
  if (surname.present()) page.Put(Str(surname));
  page.Put<", ">();
  if (given.present()) {
    page.Put(Str(given));
    page.Put<" ">();
  }
  if (head.title.present()) {
    page.Put(Str(head.title));
    page.Put<" ">();
  }
  page.Put<"</b></a><br>\n">();
  HTMLBirthDeath(page, model, head.index);
  HTMLParents(page, model, head.index);
  for (std::int32_t k = 0; k < head.fams_count; ++k) PutFamily(page, model, e, head, k);
  page.Put<"</blockquote>\n">();
}

}  // namespace kinloom
