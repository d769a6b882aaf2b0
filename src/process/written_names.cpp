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

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// What a name part gives, worked out once for each distinct part: a million
// people share a few thousand surnames and given names, and the Unicode
// rules cost far more than a lookup. The stored page form is shared too.
struct PartForms {
  Text page;               // the page form
  std::string written;     // surnames only: WrittenSurname
  std::string ascii_upper; // transliterated, blanks at the ends dropped, upper case
};

class PartCache {
 public:
  PartCache(Text (*page_text)(std::string_view), AsciiTransliterator& ascii, bool surname)
      : page_text_(page_text), ascii_(ascii), surname_(surname) {}
  const PartForms& Of(std::string_view part) {
    const auto found = forms_.find(part);
    if (found != forms_.end()) return found->second;
    PartForms f;
    f.page = page_text_(part);
    if (surname_) f.written = WrittenSurname(part);
    AppendUpperAscii(f.ascii_upper, TrimBlanks(ascii_.Ascii(part)));
    return forms_.emplace(std::string(part), std::move(f)).first->second;
  }

 private:
  Text (*page_text_)(std::string_view);
  AsciiTransliterator& ascii_;
  bool surname_;
  std::unordered_map<std::string, PartForms, TextHash, std::equal_to<>> forms_;
};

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

std::string_view WrittenSurnameOfKey(std::string_view sort_key) {
  const std::size_t a = sort_key.find(kKeyEnd);
  if (a == std::string_view::npos) return {};
  const std::size_t b = sort_key.find(kKeyEnd, a + 1);
  return sort_key.substr(a + 1, b == std::string_view::npos ? std::string_view::npos : b - a - 1);
}

void BreakWrittenNames(Text (*page_text)(std::string_view), Warnings& warnings) {
  ged.alpha_usage.fill(0);
  AsciiTransliterator ascii;
  std::string key;
  std::string title;
  const Text empty = allocstr("");
  const Text no_name = page_text(kNoName);
  PartCache surnames(page_text, ascii, true);
  PartCache givens(page_text, ascii, false);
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
    const PartForms& surname = surnames.Of(parts.surname);
    const PartForms& given = givens.Of(parts.given);

    key.clear();
    if (surname.written.empty()) {
      key += '~';
    } else {
      if (surname.ascii_upper.empty() || !IsAsciiLetter(static_cast<unsigned char>(surname.ascii_upper[0])))
        key += '~';
      key += surname.ascii_upper;
    }
    key += kKeyEnd;
    key += surname.written;
    key += kKeyEnd;
    key += given.ascii_upper;

    p.surname = surname.written.empty() ? empty : surname.page;
    p.given_names = !has_name ? no_name : parts.given.empty() ? empty : given.page;
    p.sort_key = allocstr(Storable(key, false));

    const auto first = static_cast<unsigned char>(key[0]);
    ged.alpha_usage[IsAsciiLetter(first) ? static_cast<std::size_t>(AsciiUpper(static_cast<char>(first)) - 'A')
                                         : 26] = 1;
  }
  if (nameless > 0) {
    warnings.Warn("no name", Format("%li individual%s without a NAME, shown as \"(no name)\" and listed on idx0.htm",
                                    nameless, nameless == 1 ? "" : "s"));
  }
}

}  // namespace kinloom
