/*
 * Strips from an extracted person what their page must not show. Facts carry their own restriction
 * and family, so they are tested directly. Names and titles are paired by order with the level-1
 * lines of the record tree, where RestrictedLines looks for a RESN below each. The tree must
 * therefore be the one the person was extracted from.
 */
#include "process/record_privacy.h"

#include <algorithm>
#include <vector>

#include "utils/strings.h"

namespace kinloom {

bool RestrictsShowing(std::string_view resn) {
  while (!resn.empty()) {
    const std::size_t comma = resn.find(',');
    // Without a comma the part is all that is left. "locked, privacy" fails on "locked", drops 7
    // characters and then matches "privacy" with its blank trimmed.
    const std::string_view part = TrimBlanks(resn.substr(0, comma));
    if (EqualsIgnoreAsciiCase(part, "confidential") || EqualsIgnoreAsciiCase(part, "privacy"))
      return true;
    if (comma == std::string_view::npos) break;
    resn.remove_prefix(comma + 1);
  }
  return false;
}

namespace {

// For each level-1 line of record with tag, in order: whether it is restricted.
std::vector<bool> RestrictedLines(const RecordTree& record, std::string_view tag) {
  std::vector<bool> lines;
  if (record.empty()) return lines;
  for (const int line : record.Children(record.root())) {
    if (record.Tag(line) != tag) continue;
    bool restricted = false;
    for (const int k : record.Children(line)) {
      if (record.Tag(k) == "RESN" && RestrictsShowing(record.Value(k))) restricted = true;
    }
    lines.push_back(restricted);
  }
  return lines;
}

// Erases the entries of items that answer of(item), the k-th of them being
// the k-th line of lines; where the two do not pair up, every entry goes if
// any line is restricted.
template <typename T, typename Of>
void EraseRestricted(std::vector<T>& items, const std::vector<bool>& lines, Of of) {
  // With no restricted line nothing is erased, even where the counts differ.
  if (std::find(lines.begin(), lines.end(), true) == lines.end()) return;
  std::size_t matching = 0;
  for (const T& item : items) matching += of(item) ? 1 : 0;
  std::size_t k = 0;
  std::vector<T> kept;
  for (T& item : items) {
    if (!of(item)) {
      kept.push_back(std::move(item));
      continue;
    }
    // Lines {false, true} drop the second of two matching items, but all of three. The count is
    // tested first, so lines[k] is read only when k is in range.
    const bool restricted = matching != lines.size() || lines[k];
    ++k;
    if (!restricted) kept.push_back(std::move(item));
  }
  items = std::move(kept);
}

}  // namespace

void KeepOnlyName(PersonRecord& person, std::string_view name) {
  PersonName only;
  only.tag = "NAME";
  only.value = std::string(name);
  // Replaces the whole list, so the other names go with the original.
  person.names.assign(1, std::move(only));
  person.aliases.clear();
}

void WithholdFromPage(PersonRecord& person, const RecordTree& record,
                      const std::function<bool(std::string_view family)>& family_hidden) {
  EraseRestricted(person.names, RestrictedLines(record, "NAME"),
                  [](const PersonName& n) { return n.tag == "NAME"; });
  EraseRestricted(person.titles, RestrictedLines(record, "TITL"),
                  [](const Title&) { return true; });
  const auto withheld = [&family_hidden](const Fact& f) {
    return RestrictsShowing(f.restriction) || (!f.family.empty() && family_hidden(f.family));
  };
  person.facts.erase(std::remove_if(person.facts.begin(), person.facts.end(), withheld),
                     person.facts.end());
  for (SpouseFamily& family : person.families) {
    // A family without an identifier cannot be asked about, so it keeps its notes and citations.
    if (family.family.empty() || !family_hidden(family.family)) continue;
    family.notes.clear();
    family.citations.clear();
  }
}

}  // namespace kinloom
