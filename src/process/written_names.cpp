#include "process/written_names.h"

#include <string>
#include <unordered_map>

#include "diag/warnings.h"
#include "process/names.h"
#include "text/unicode.h"
#include "utils/fatal.h"
#include "utils/strings.h"

namespace kinloom {

namespace {

void AppendUpperAscii(std::string& key, std::string_view ascii) {
  for (const char c : ascii) key += AsciiUpper(c);
}

// At most what the text store holds of text, never ending inside a UTF-8
// sequence or, for a page form, inside an entity.
std::string_view Storable(std::string_view text, bool html) {
  std::size_t n = TextArena::kMaxText;
  if (text.size() <= n) return text;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  if (html) {
    const std::size_t amp = text.rfind('&', n - 1);
    if (amp != std::string_view::npos && text.find(';', amp) >= n) n = amp;
  }
  return text.substr(0, n);
}

}  // namespace

std::string WrittenSurname(std::string_view surname) {
  std::string lower = LowerCase(Nfc(surname));
  // A control character would end the surname's part of a sort key early;
  // it is a blank here.
  for (char& c : lower) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return std::string(TrimBlanks(lower));
}

void BreakWrittenNames(Text (*page_text)(std::string_view), Warnings& warnings) {
  ged.alpha_usage.fill(0);
  AsciiTransliterator ascii;
  std::string key;
  std::string title;
  const Text empty = allocstr("");
  // What a part gives is worked out once for each distinct part: the Unicode
  // rules cost far more than a lookup.
  const auto make = [&](std::string_view raw, bool surname) {
    NamePart part;
    part.raw = raw;
    part.page = page_text(raw);
    if (surname) {
      part.written = WrittenSurname(raw);
      // A surname of blanks alone is no surname.
      if (part.written.empty()) part.page = empty;
    }
    AppendUpperAscii(part.key, TrimBlanks(ascii.Ascii(raw)));
    AppendWords(part.shown, Str(part.page));
    return part;
  };
  const auto make_surname = [&make](std::string_view raw) { return make(raw, true); };
  const auto make_given = [&make](std::string_view raw) { return make(raw, false); };
  PartIndex surnames;
  PartIndex givens;
  const NameTable::Handle no_name = givens.Of(kNoName, make_given);
  long nameless = 0;
  for (long slot = 0; slot < ged.MAX_INDIVIDUALS; ++slot) {
    Individual& p = ged.individual[static_cast<std::size_t>(slot)];
    if (p.valid == 0 || p.tag != 'I') continue;
    p.valid = 'Y';

    const NameParts parts = SplitName(Str(p.name));
    if (!parts.suffix.empty()) {
      title.assign(Str(p.title));
      title += Str(page_text(parts.suffix));
      p.title = allocstr(Storable(title, true));
    }
    if (!p.title.present()) p.title = empty;

    const bool has_name = NullString(p.name) == 0;
    if (!has_name) ++nameless;
    // The reader hands over NFC text already.
    const NameTable::Handle surname_part = surnames.Of(parts.surname, make_surname);
    const NameTable::Handle given_part = givens.Of(parts.given, make_given);
    const NamePart& surname = ged.names[surname_part];
    const NamePart& given = ged.names[given_part];

    key.clear();
    if (surname.written.empty()) {
      key += '~';
    } else {
      if (surname.key.empty() || !IsAsciiLetter(static_cast<unsigned char>(surname.key[0])))
        key += '~';
      key += surname.key;
    }
    key += kKeyEnd;
    key += surname.written;
    key += kKeyEnd;
    key += given.key;

    p.surname = surname_part;
    p.given_names = has_name ? given_part : no_name;
    p.sort_key = allocstr(Storable(key, false));

    const auto first = static_cast<unsigned char>(key[0]);
    ged.alpha_usage[IsAsciiLetter(first)
                        ? static_cast<std::size_t>(AsciiUpper(static_cast<char>(first)) - 'A')
                        : 26] = 1;
  }
  if (nameless > 0) {
    warnings.Warn(
        "no name",
        Format("%li individual%s without a NAME, shown as \"(no name)\" and listed on idx0.htm",
               nameless, nameless == 1 ? "" : "s"));
  }
}

}  // namespace kinloom
