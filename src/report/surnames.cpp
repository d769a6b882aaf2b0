#include "report/surnames.h"

#include "kinloom.h"
#include "rptutil/frame.h"
#include "utils/fatal.h"
#include "utils/prefetch.h"
#include "utils/strings.h"

namespace kinloom {

namespace {

// The index page a run is filed under follows the first member's sort key,
// as the index pages do, so that the link always finds its anchor.
char IndexLetterOf(const Individual& p) {
  const std::string_view key = Str(p.sort_key);
  if (key.empty() || !IsAsciiLetter(static_cast<unsigned char>(key[0])))
    return '0';
  return AsciiLower(key[0]);
}

void PutEntry(CrlfWriter& page, std::string& line, const Individual& first,
              long count, bool last) {
  const std::string_view surname = Str(first.surname);
  line.clear();
  if (surname.empty()) {
    AppendFormat(line, "<a href=\"idx0.htm\">(none)</a>(%li)", count);
  } else {
    line += "<a href=\"idx";
    line += IndexLetterOf(first);
    line += ".htm#";
    for (const char c : surname) line += AsciiLower(c);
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
  CrlfWriter page = HTMLOpen("./html/surname.htm", "Genealogy Surname List");
  HTMLLinkToBase(page);
  HTMLBreak(page);

  const auto person = [](long k) -> const Individual& {
    return ged.individual[static_cast<std::size_t>(
        ged.individual_sort[static_cast<std::size_t>(k)])];
  };
  std::string line;
  long run_start = 0;
  for (long k = 1; k <= ged.SortCtr; ++k) {
    PrefetchSorted(k);
    if (k < ged.SortCtr &&
        EqualsIgnoreAsciiCase(Str(person(k).surname),
                              Str(person(run_start).surname))) {
      continue;
    }
    PutEntry(page, line, person(run_start), k - run_start, k == ged.SortCtr);
    run_start = k;
  }
  HTMLClose(page);
}

}  // namespace kinloom
