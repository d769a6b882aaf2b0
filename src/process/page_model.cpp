#include "process/page_model.h"

#include <unordered_map>
#include <unordered_set>

#include "utils/charset.h"
#include "utils/fatal.h"
#include "utils/idindex.h"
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

// Calls run(first, count) for each run of the sorted people whose key (a view
// that stays valid) is the same by same.
template <typename Key, typename Same, typename Run>
void ForRuns(Key key, Same same, Run run) {
  long first = 0;
  std::string_view current;
  for (long k = 0; k < ged.SortCtr; ++k) {
    PrefetchSorted(k);
    const std::string_view mine = key(PageModel::Sorted(k));
    if (k > 0 && same(mine, current)) continue;
    if (k > 0) run(first, k - first, current);
    first = k;
    current = mine;
  }
  if (ged.SortCtr > 0) run(first, ged.SortCtr - first, current);
}

}  // namespace

PageModel::PageModel(const ModelRules& rules, HiddenPeople hidden, bool given_names_hidden)
    : hidden_(std::move(hidden)),
      given_names_hidden_(given_names_hidden),
      per_page_(settings.idx_per_page > 0 ? settings.idx_per_page : 1),
      private_(settings.Eclipse_yn == 'Y'),
      hide_places_(rules.hide_living_places && settings.Eclipse_yn == 'Y'),
      letter_per_run_(rules.runs == RunRule::kWrittenSurname) {
  const auto add = [this](long first, long count, std::string anchor) {
    SurnameRun run;
    run.first = first;
    run.count = count;
    run.letter = IndexLetter(Sorted(first));
    run.anchor = std::move(anchor);
    runs_.push_back(std::move(run));
  };
  if (rules.runs == RunRule::kStoredSurname) {
    ForRuns([](const Individual& p) { return Str(SurnamePage(p)); },
            [](std::string_view a, std::string_view b) { return EqualsIgnoreAsciiCase(a, b); },
            [&add](long first, long count, std::string_view surname) {
              std::string anchor;
              strcpylow(surname, anchor);
              add(first, count, std::move(anchor));
            });
    return;
  }
  std::unordered_set<std::string> used;
  // The next number to try for each base: every number below it was taken
  // already and taken names are never given back, so the search goes on
  // where it stopped and a run of clashing surnames costs linear time.
  std::unordered_map<std::string, int> next_number;
  // Only the modern pages name the people under each letter.
  ForRuns(
      [this](const Individual& p) {
        ++letter_people_[LetterSlot(IndexLetter(p))];
        return std::string_view(Surname(p).written);
      },
      [](std::string_view a, std::string_view b) { return a == b; },
      [&add, &used, &next_number](long first, long count, std::string_view written) {
        std::string anchor;
        if (!written.empty()) {
          const std::string base = AnchorOf(written);
          anchor = base;
          if (!used.insert(anchor).second) {
            int& n = next_number.try_emplace(base, 2).first->second;
            do {
              anchor = base + "-" + std::to_string(n++);
            } while (!used.insert(anchor).second);
          }
        }
        add(first, count, std::move(anchor));
      });
}

EntryAddress PageModel::AddressOf(const Family& f) const {
  if (const Individual* h = PeekHusbandOf(f); Linkable(h)) return AddressOf(*h);
  if (const Individual* w = PeekWifeOf(f); Linkable(w)) return AddressOf(*w);
  return {-1, 0};
}

std::string PageModel::DataFile(long file) {
  return Format("dat%li.htm", file);
}

void PageModel::AppendHref(std::string& out, EntryAddress a) {
  AppendFormat(out, "dat%li.htm#%li", a.file, a.anchor);
}

bool PageModel::Hidden(const Individual& p) const {
  if (hidden_.empty()) return private_ && Living(&p);
  const auto slot = static_cast<std::size_t>(&p - ged.individual.data());
  // Somebody outside the tables is nobody the privacy has cleared.
  return slot >= hidden_.size() || hidden_[slot];
}

bool PageModel::Hidden(const Family& f) const {
  return DatesHidden(HusbandOf(f), WifeOf(f));
}

Text PageModel::MarriagePlace(const Family& f) const {
  if (hide_places_ && (Living(PeekHusbandOf(f)) || Living(PeekWifeOf(f)))) return Text{};
  return f.marriage_place;
}

char PageModel::IndexLetter(const Individual& p) {
  const std::string_view key = Str(p.sort_key);
  if (key.empty() || !IsAsciiLetter(static_cast<unsigned char>(key[0]))) return '0';
  return AsciiLower(key[0]);
}

std::string PageModel::LetterFile(char letter) {
  return Format("idx%c.htm", letter);
}

const Individual* PageModel::PersonWithId(std::string_view xref) {
  const RecordRef* r = HashLookup(xref);
  if (r == nullptr || r->kind != 'I' || r->pos < 0 || r->pos >= ged.NumIndivid) return nullptr;
  const Individual& p = ged.individual[static_cast<std::size_t>(r->pos)];
  return p.valid != 0 ? &p : nullptr;
}

const Family* PageModel::FamilyWithId(std::string_view xref) {
  const RecordRef* r = HashLookup(xref);
  if (r == nullptr || r->kind != 'F' || r->pos < 0 || r->pos >= ged.NumFamily) return nullptr;
  const Family& f = ged.family[static_cast<std::size_t>(r->pos)];
  return f.valid != 0 ? &f : nullptr;
}

}  // namespace kinloom
