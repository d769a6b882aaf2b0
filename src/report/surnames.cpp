#include "report/surnames.h"

#include "kinloom.h"
#include "rptutil/fragments.h"
#include "rptutil/frame.h"
#include "utils/charset.h"
#include "utils/fatal.h"
#include "utils/prefetch.h"
#include "utils/strings.h"

namespace kinloom {

namespace {

// A run is filed under the index page of its first member.
void PutEntry(CrlfWriter& page, std::string& line, std::string& anchor,
              const Individual& first, long count, bool last) {
  const std::string_view surname = Str(first.surname);
  line.clear();
  if (surname.empty()) {
    AppendFormat(line, "<a href=\"idx0.htm\">(none)</a>(%li)", count);
  } else {
    line += "<a href=\"idx";
    line += IndexLetter(first);
    line += ".htm#";
    strcpylow(surname, anchor);
    line += anchor;
    line += "\">";
    line += surname;
    AppendFormat(line, "</a>(%li)", count);
    ++ged.num_surnames;
  }
  line += last ? "\n" : ",\n";
  page.Put(line);
}

}  // namespace

void MakeSurname() {
  ged.num_surnames = 0;
  CrlfWriter page = HTMLOpen(settings.OutputDir + "surname.htm", "Genealogy Surname List");
  HTMLLinkToBase(page);
  HTMLBreak(page);

  const auto person = [](long k) -> const Individual& {
    return ged.individual[static_cast<std::size_t>(
        ged.individual_sort[static_cast<std::size_t>(k)])];
  };
  std::string line;
  std::string anchor;
  long run_start = 0;
  for (long k = 1; k <= ged.SortCtr; ++k) {
    PrefetchSorted(k);
    if (k < ged.SortCtr &&
        EqualsIgnoreAsciiCase(Str(person(k).surname),
                              Str(person(run_start).surname))) {
      continue;
    }
    PutEntry(page, line, anchor, person(run_start), k - run_start,
             k == ged.SortCtr);
    run_start = k;
  }
  HTMLClose(page);
}

}  // namespace kinloom
