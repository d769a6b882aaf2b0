#include "process/names.h"

#include <string>
#include <string_view>

#include "core/kinloom.h"
#include "utils/charset.h"
#include "utils/strings.h"

namespace kinloom {

namespace {

// "~" sorts after every letter, so people without a surname, or with one that
// does not start with a letter, come after Z.
void BuildSortKey(std::string& key, const NameParts& parts) {
  key.clear();
  if (parts.surname.empty()) {
    key += "~ ";
  } else {
    if (!IsAsciiLetter(static_cast<unsigned char>(parts.surname[0]))) key += '~';
    key += parts.surname;
    key += ' ';
  }
  key += parts.given;
  for (char& c : key) c = AsciiUpper(c);
}

}  // namespace

// GEDCOM puts the surname between slashes; everything before the first slash,
// its trailing blank included, is the given part, and whatever follows the
// closing slash is a suffix such as " Jr.".
NameParts SplitName(std::string_view name) {
  NameParts parts;
  const std::size_t open = name.find('/');
  parts.given = name.substr(0, open);
  if (open == std::string_view::npos) return parts;
  const std::string_view rest = name.substr(open + 1);
  // A plain loop: find_first_of searches its three characters for every
  // character of the name.
  std::size_t close = 0;
  while (close < rest.size() && rest[close] != '/' && rest[close] != '\n' && rest[close] != '\r')
    ++close;
  if (close == rest.size()) close = std::string_view::npos;
  parts.surname = rest.substr(0, close);
  if (close != std::string_view::npos) parts.suffix = rest.substr(close + 1);
  return parts;
}

void BreakNames() {
  ged.alpha_usage.fill(0);
  std::string key;
  std::string title;
  // Texts are never changed in place, so every empty one can be the same.
  const Text empty = allocstr("");
  const auto make = [empty](std::string_view raw) {
    NamePart part;
    part.raw = raw;
    part.page = raw.empty() ? empty : to_html(raw);
    return part;
  };
  PartIndex surnames;
  PartIndex givens;
  for (long slot = 0; slot < ged.MAX_INDIVIDUALS; ++slot) {
    Individual& p = ged.individual[static_cast<std::size_t>(slot)];
    if (p.valid != 'Y') continue;

    const NameParts parts = SplitName(Str(p.name));
    if (!parts.suffix.empty()) {
      // The title is already HTML, so the suffix joins it in HTML form too: a
      // raw "&" or "<" from the NAME line would otherwise reach the page.
      title.assign(Str(p.title));
      AppendHtml(title, parts.suffix);
      FreeIfNotNull(p.title);
      p.title = allocstr(title);
    }
    if (!p.title.present()) p.title = empty;

    BuildSortKey(key, parts);
    p.surname = surnames.Of(parts.surname, make);
    p.given_names = givens.Of(parts.given, make);
    p.sort_key = to_text(key);

    if (NullString(p.name)) {
      // Nobody lists a nameless person, so its "~ " key must not light up the
      // non-letter index page on the main page.
      p.valid = 'N';
      continue;
    }
    const std::string_view stored = Str(p.sort_key);
    const auto first = static_cast<unsigned char>(stored.empty() ? '\0' : stored[0]);
    const std::size_t flag =
        IsAsciiLetter(first) ? static_cast<std::size_t>(AsciiUpper(static_cast<char>(first)) - 'A')
                             : 26;
    ged.alpha_usage[flag] = 1;
  }
}

}  // namespace kinloom
