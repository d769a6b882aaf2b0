#include "process/site_model.h"

#include <unordered_set>

#include "kinloom.h"
#include "process/written_names.h"
#include "rptutil/fragments.h"
#include "utils/prefetch.h"
#include "utils/strings.h"

namespace kinloom {

namespace {

// An identifier and URL fragment made from a written surname: letters and
// digits of ASCII, '-', '.' and '_' stay, each inner run of blanks and every
// other character becomes '_'. Kept to ASCII so that every tool that checks
// links finds the target without percent-encoding.
std::string AnchorOf(std::string_view written) {
  std::string anchor;
  bool blank = false;
  for (const char c : written) {
    if (c == ' ' || c == '\t') {
      if (!blank) anchor += '_';
      blank = true;
      continue;
    }
    blank = false;
    const auto u = static_cast<unsigned char>(c);
    if (IsAsciiLower(u) || IsAsciiDigit(u) || c == '-' || c == '.' || c == '_') {
      anchor += c;
    } else if (u < 0x80 || (u & 0xC0) != 0x80) {
      anchor += '_';  // one '_' per character, not per byte
    }
  }
  return anchor;
}

}  // namespace

SiteModel BuildSiteModel() {
  SiteModel model;
  std::unordered_set<std::string> used;
  const auto person = [](long k) -> const Individual& {
    return ged.individual[static_cast<std::size_t>(ged.individual_sort[static_cast<std::size_t>(k)])];
  };
  std::string_view current;
  for (long k = 0; k < ged.SortCtr; ++k) {
    PrefetchSorted(k);
    const Individual& p = person(k);
    const std::string_view written = WrittenSurnameOfKey(Str(p.sort_key));
    const char letter = IndexLetter(p);
    ++model.letter_people[LetterSlot(letter)];
    if (k > 0 && written == current) {
      ++model.runs.back().count;
      continue;
    }
    current = written;
    SurnameRun run;
    run.first = k;
    run.count = 1;
    run.letter = letter;
    if (!written.empty()) {
      const std::string base = AnchorOf(written);
      run.anchor = base;
      for (int n = 2; !used.insert(run.anchor).second; ++n) run.anchor = base + "-" + std::to_string(n);
    }
    model.runs.push_back(std::move(run));
  }
  return model;
}

}  // namespace kinloom
