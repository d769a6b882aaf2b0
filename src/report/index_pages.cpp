#include "report/index_pages.h"

#include "kinloom.h"
#include "rptutil/fragments.h"
#include "rptutil/frame.h"
#include "utils/charset.h"
#include "utils/fatal.h"
#include "utils/prefetch.h"
#include "utils/strings.h"

namespace kinloom {

// A letter as IndexLetter gives it.
CrlfWriter OpenLetterPage(char letter, bool first) {
  CrlfWriter page;
  if (letter != '0') {
    page = HTMLOpen(settings.OutputDir + Format("idx%c.htm", letter),
                    Format("Genealogy Index for surnames beginning with %c",
                           AsciiUpper(letter)));
  } else {
    // The shorter title when this is the very first index page is intended.
    page = HTMLOpen(settings.OutputDir + "idx0.htm",
                    first ? "Index for surnames beginning with nothing or "
                            "non-alphabetic character"
                          : "Genealogy Index for surnames beginning with "
                            "nothing or non-alphabetic "
                            "character");
  }
  HTMLLinkToBase(page);
  HTMLBreak(page);
  return page;
}

void MakeIndex() {
  if (ged.SortCtr <= 0) return;
  const auto person = [](long k) -> const Individual& {
    return ged.individual[static_cast<std::size_t>(
        ged.individual_sort[static_cast<std::size_t>(k)])];
  };

  char letter = IndexLetter(person(0));
  CrlfWriter page = OpenLetterPage(letter, true);
  std::string remembered;  // carries over from one page to the next
  std::string line;
  std::string anchor;
  for (long k = 0; k < ged.SortCtr; ++k) {
    PrefetchSorted(k);
    const Individual& p = person(k);
    const char l = IndexLetter(p);
    if (l != letter) {
      letter = l;
      HTMLClose(page);
      page = OpenLetterPage(letter, false);
    }
    const std::string_view surname = Str(p.surname);
    // People without a surname end a run of the surname list, so the same
    // surname after them starts a new entry there and needs its own anchor,
    // also when the conversion dropped its first byte and it lands on
    // idx0.htm after the letter page that ended with the same name.
    if (surname.empty()) remembered.clear();
    if (!surname.empty() && !EqualsIgnoreAsciiCase(surname, remembered)) {
      remembered.assign(surname);
      strcpylow(surname, anchor);
      line.assign("<a name=\"");
      line += anchor;
      line += "\"> </a>\n";
      page.Put(line);
    }
    if (settings.DatesOnIndex_yn == 'Y') {
      HTMLIndiDateLink(page, p.index);
    } else {
      HTMLIndiLink(page, p.index);
    }
  }
  HTMLClose(page);
}

}  // namespace kinloom
