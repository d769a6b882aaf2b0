/*
 * Writes the surname list, one entry with its head count for each run, in the model's order. An
 * entry links to the anchor that MakeIndex sets before the run's first member.
 */
#include "report/surnames.h"

#include "core/kinloom.h"
#include "report/frame.h"
#include "utils/fatal.h"

namespace kinloom {

void MakeSurname(const PageModel& model, const ClassicTexts& texts) {
  // Reset first, so that a second call does not add to the earlier count.
  ged.num_surnames = 0;
  CrlfWriter page =
      HTMLOpen(settings.OutputDir + "surname.htm", "Genealogy Surname List", texts.background);
  HTMLLinkToBase(page);
  HTMLBreak(page);
  std::string line;
  const std::vector<SurnameRun>& runs = model.runs();
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const SurnameRun& run = runs[r];
    line.clear();
    // A run is filed under the index page of its first member.
    if (run.anchor.empty()) {
      // No anchor to jump to, so the link names the page alone and the run is not counted as a
      // surname.
      AppendFormat(line, "<a href=\"idx0.htm\">(none)</a>(%li)", run.count);
    } else {
      line += "<a href=\"";
      line += PageModel::LetterFile(run.letter);
      line += '#';
      line += run.anchor;
      line += "\">";
      line += Str(SurnamePage(PageModel::Sorted(run.first)));
      AppendFormat(line, "</a>(%li)", run.count);
      ++ged.num_surnames;
    }
    line += r + 1 == runs.size() ? "\n" : ",\n";
    page.Put(line);
  }
  HTMLClose(page);
}

}  // namespace kinloom
