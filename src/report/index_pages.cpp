/*
 * Writes the alphabetical index pages in one walk over the sorted people, surname run by surname
 * run. One page is open at a time; a person listed under another letter closes it and opens the
 * next. The people of a letter must therefore stand together in the model's order, since a letter
 * that came back would open its page a second time.
 */
#include "report/index_pages.h"

#include "core/kinloom.h"
#include "report/fragments.h"
#include "report/frame.h"
#include "utils/charset.h"
#include "utils/fatal.h"
#include "utils/prefetch.h"
#include "utils/strings.h"

namespace kinloom {

// A letter as IndexLetter gives it.
CrlfWriter OpenLetterPage(char letter, bool first, const ClassicTexts& texts) {
  CrlfWriter page;
  if (letter != '0') {
    page = HTMLOpen(settings.OutputDir + PageModel::LetterFile(letter),
                    Format("Genealogy Index for surnames beginning with %c", AsciiUpper(letter)),
                    texts.background);
  } else {
    // The shorter title when this is the very first index page is intended.
    page = HTMLOpen(settings.OutputDir + PageModel::LetterFile('0'),
                    first ? "Index for surnames beginning with nothing or "
                            "non-alphabetic character"
                          : "Genealogy Index for surnames beginning with "
                            "nothing or non-alphabetic "
                            "character",
                    texts.background);
  }
  HTMLLinkToBase(page);
  HTMLBreak(page);
  return page;
}

void MakeIndex(const PageModel& model, const ClassicTexts& texts) {
  // Without runs no index page is written, and front() below needs at least one.
  if (model.runs().empty()) return;
  // The first page is opened ahead of the loop, so position 0 finds its letter already current.
  char letter = model.ListedOn(model.runs().front(), 0);
  CrlfWriter page = OpenLetterPage(letter, true, texts);
  std::string line;
  for (const SurnameRun& run : model.runs()) {
    for (long k = run.first; k < run.first + run.count; ++k) {
      PrefetchSorted(k);
      const Individual& p = PageModel::Sorted(k);
      // Asked for each person, not once for the run, because members of one run can be listed on
      // different pages.
      const char l = model.ListedOn(run, k);
      if (l != letter) {
        letter = l;
        HTMLClose(page);
        page = OpenLetterPage(letter, false, texts);
      }
      // A run's identifier stands once, before its first member, also when
      // the run goes on over the next page.
      if (k == run.first && !run.anchor.empty()) {
        // Written after the page switch above, so the anchor lands on the page of the run's first
        // member, where the surname list points.
        line.assign("<a name=\"");
        line += run.anchor;
        line += "\"> </a>\n";
        page.Put(line);
      }
      if (settings.DatesOnIndex_yn == 'Y') {
        HTMLIndiDateLink(page, model, p.index);
      } else {
        HTMLIndiLink(page, model, p.index);
      }
    }
  }
  // No change of letter follows the last person, so the last page is closed here.
  HTMLClose(page);
}

}  // namespace kinloom
