/*
 * Writes the classic site from a finished site model. The letter pages and the surname list walk
 * the same surname runs, each a stretch of positions in sorted order, so the list links to the
 * very anchors the letter pages set.
 */
#include "report/classic_theme.h"

#include "kinloom.h"
#include "report/data_pages.h"
#include "report/index_pages.h"
#include "rptutil/fragments.h"
#include "rptutil/frame.h"
#include "utils/fatal.h"
#include "utils/prefetch.h"
#include "utils/strings.h"

namespace kinloom {

namespace {

// k is a position in sorted order; individual_sort turns it into one in ged.individual.
const Individual& Sorted(long k) {
  return ged.individual[static_cast<std::size_t>(ged.individual_sort[static_cast<std::size_t>(k)])];
}

void MakeModelIndex(const SiteModel& model) {
  // Without a run there is no first letter to open a page for.
  if (model.runs.empty()) return;
  char letter = model.runs.front().letter;
  CrlfWriter page = OpenLetterPage(letter, true);
  std::string line;
  for (const SurnameRun& run : model.runs) {
    // Runs of one letter must stand together: a, a, b opens two pages, but a, b, a would open the
    // page of a twice.
    if (run.letter != letter) {
      letter = run.letter;
      HTMLClose(page);
      page = OpenLetterPage(letter, false);
    }
    if (!run.anchor.empty()) {
      line.assign("<a name=\"");
      line += run.anchor;
      line += "\"> </a>\n";
      page.Put(line);
    }
    for (long k = run.first; k < run.first + run.count; ++k) {
      PrefetchSorted(k);
      if (settings.DatesOnIndex_yn == 'Y') {
        HTMLIndiDateLink(page, Sorted(k).index);
      } else {
        HTMLIndiLink(page, Sorted(k).index);
      }
    }
  }
  HTMLClose(page);
}

void MakeModelSurnames(const SiteModel& model) {
  ged.num_surnames = 0;
  CrlfWriter page = HTMLOpen(settings.OutputDir + "surname.htm", "Genealogy Surname List");
  HTMLLinkToBase(page);
  HTMLBreak(page);
  std::string line;
  for (std::size_t r = 0; r < model.runs.size(); ++r) {
    const SurnameRun& run = model.runs[r];
    line.clear();
    // A run without an anchor links to idx0.htm as a whole and is not counted as a surname. One
    // with letter s, anchor smith and 3 people links to idxs.htm#smith, followed by (3).
    if (run.anchor.empty()) {
      AppendFormat(line, "<a href=\"idx0.htm\">(none)</a>(%li)", run.count);
    } else {
      line += "<a href=\"idx";
      line += run.letter;
      line += ".htm#";
      line += run.anchor;
      line += "\">";
      line += Str(Sorted(run.first).surname);
      AppendFormat(line, "</a>(%li)", run.count);
      ++ged.num_surnames;
    }
    line += r + 1 == model.runs.size() ? "\n" : ",\n";
    page.Put(line);
  }
  HTMLClose(page);
}

}  // namespace

void ProduceClassicSite(const SiteModel& model, const BuildStamp& build,
                        const EntriesWritten& progress) {
  MakeModelIndex(model);
  MakeModelSurnames(model);
  MakePages(progress);
  MakeMainPage(build);
}

}  // namespace kinloom
