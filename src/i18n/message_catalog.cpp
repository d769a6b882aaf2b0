/*
 * Looks up messages in compiled gettext catalogs and gives back the English text it was passed
 * when a translation is absent or empty. FromMo checks and copies a catalog's bytes, then builds a
 * sorted index of views that Find searches for the other lookups. ForLanguage shortens a language
 * tag until a catalog matches, and ReadEmbedded caches what it has parsed. Copies of a Catalog
 * share one Data, so a translated view stays valid while any copy lives.
 */
#include "i18n/message_catalog.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "i18n/embedded_catalogs.h"
#include "i18n/plural_rule.h"

namespace kinloom {

struct Catalog::Entry {
  std::string_view context;  // empty: none
  std::string_view msgid;
  std::string_view msgstr;  // the plural forms separated by NUL
  bool plural = false;
};

// Built in place and from then on only shared: copying or moving bytes could leave the views in
// entries pointing at the old storage.
struct Catalog::Data {
  std::string language;
  std::string bytes;           // the .mo file; every view points into it
  std::vector<Entry> entries;  // sorted by context, then id
  PluralRule plural;
  // The count that holds until a header's Plural-Forms line replaces it together with the rule.
  std::uint64_t plural_count = 2;
};

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
// The same number with its bytes reversed, as a big-endian file shows it when read in
// little-endian order.
constexpr std::uint32_t kMagicSwapped = 0xde120495;
constexpr char kContextGlue = '\x04';

// Joins the bytes by shifting, so neither alignment nor the machine's byte order matters. It
// checks no bounds: the caller must know that four bytes follow at.
std::uint32_t Word(std::string_view bytes, std::size_t at, bool swapped) {
  std::uint32_t w = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const auto b = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k]));
    w |= swapped ? b << (8 * (3 - k)) : b << (8 * k);
  }
  return w;
}

// "nplurals=3; plural=(n==1 ? 0 : ...);" of the header's Plural-Forms line.
bool ReadPluralForms(std::string_view header, PluralRule& rule, std::uint64_t& count) {
  // False means a line that is there but unusable. The rule and the count are set only together,
  // once the expression has parsed.
  constexpr std::string_view kField = "Plural-Forms:";
  std::size_t at = 0;
  while (at < header.size()) {
    std::size_t end = header.find('\n', at);
    if (end == std::string_view::npos) end = header.size();
    std::string_view line = header.substr(at, end - at);
    at = end + 1;
    if (line.substr(0, kField.size()) != kField) continue;
    line.remove_prefix(kField.size());
    const std::size_t np = line.find("nplurals=");
    std::size_t pl = line.find("plural=");
    while (pl != std::string_view::npos && pl > 0 && line[pl - 1] != ' ' && line[pl - 1] != ';')
      pl = line.find("plural=", pl + 1);  // not the tail of another field's name
    if (np == std::string_view::npos || pl == std::string_view::npos) return false;
    std::uint64_t n = 0;
    std::size_t k = np + 9;
    // Stopping at 100 keeps a long run of digits from overflowing: "1234" ends at 123, which the
    // next check refuses.
    while (k < line.size() && line[k] >= '0' && line[k] <= '9' && n < 100) {
      n = n * 10 + static_cast<std::uint64_t>(line[k++] - '0');
    }
    if (n < 1 || n >= 100) return false;
    std::string_view expression = line.substr(pl + 7);
    expression = expression.substr(0, expression.find(';'));  // the fields in either order
    std::optional<PluralRule> parsed = PluralRule::Parse(expression);
    if (!parsed) return false;
    rule = std::move(*parsed);
    count = n;
    return true;
  }
  return true;  // no Plural-Forms: English's rule
}

// Skips index NULs: in "Tag\0Tage" index 1 gives "Tage". Too few forms give an empty view, which
// the callers answer with English.
std::string_view Form(std::string_view msgstr, std::uint64_t index) {
  std::size_t at = 0;
  for (std::uint64_t k = 0; k < index; ++k) {
    const std::size_t nul = msgstr.find('\0', at);
    if (nul == std::string_view::npos) return {};
    at = nul + 1;
  }
  const std::size_t nul = msgstr.find('\0', at);
  return msgstr.substr(at, nul == std::string_view::npos ? std::string_view::npos : nul - at);
}

// Makes "pt_BR" and "PT-br" the same "pt-br", so that requested tags and embedded names can be
// compared byte by byte.
std::string Normalized(std::string_view tag) {
  std::string out;
  for (const char c : tag) {
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
    } else if (c == '_') {
      out += '-';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

Catalog::Catalog() = default;

std::optional<Catalog> Catalog::FromMo(std::string_view language, std::string_view mo,
                                       std::string* error) {
  const auto fail = [error](const char* why) -> std::optional<Catalog> {
    if (error != nullptr) *error = why;
    return std::nullopt;
  };
  // The five header words read below end at byte 20.
  if (mo.size() < 20) return fail("too short for a compiled catalog");
  const std::uint32_t magic = Word(mo, 0, false);
  if (magic != kMagic && magic != kMagicSwapped) return fail("not a compiled catalog");
  const bool swapped = magic == kMagicSwapped;
  // The upper half is the major revision, 0 or 1 here; the minor one is ignored.
  if ((Word(mo, 4, swapped) >> 16) > 1) return fail("a compiled catalog of an unknown revision");
  // 64 bits keep the sums below from wrapping, since count * 8 alone can pass 32 bits.
  const std::uint64_t count = Word(mo, 8, swapped);
  const std::uint64_t originals = Word(mo, 12, swapped);
  const std::uint64_t translations = Word(mo, 16, swapped);
  if (originals + count * 8 > mo.size() || translations + count * 8 > mo.size())
    return fail("its string tables lie outside the file");

  auto data = std::make_shared<Data>();
  data->language = std::string(language);
  data->bytes = std::string(mo);
  // The views must be cut from this copy, not from mo, whose bytes belong to the caller.
  const std::string_view bytes = data->bytes;
  // Each string is given by its length and offset, and msgfmt ends it with a
  // NUL.
  const auto string_at = [&](std::uint64_t table, std::uint64_t k, std::string_view& out) -> bool {
    const std::uint64_t length = Word(bytes, table + k * 8, swapped);
    const std::uint64_t offset = Word(bytes, table + k * 8 + 4, swapped);
    // The >= leaves room for the closing NUL: in a file of 100 bytes, 10 bytes at offset 89 pass
    // and at offset 90 do not.
    if (offset + length >= bytes.size()) return false;
    out = bytes.substr(offset, length);
    return true;
  };
  data->entries.reserve(count);
  for (std::uint64_t k = 0; k < count; ++k) {
    std::string_view original, translation;
    if (!string_at(originals, k, original) || !string_at(translations, k, translation))
      return fail("a string lies outside the file");
    Entry e;
    const std::size_t glue = original.find(kContextGlue);
    if (glue != std::string_view::npos) {
      e.context = original.substr(0, glue);
      original.remove_prefix(glue + 1);
    }
    // A plural entry's original is "singular\0plural". Only the singular becomes the key, so
    // lookups must pass the singular.
    const std::size_t nul = original.find('\0');
    e.plural = nul != std::string_view::npos;
    e.msgid = original.substr(0, nul);  // the singular of a plural entry
    e.msgstr = translation;
    // The entry without context and id is the catalog's header. It is kept out of the index, so
    // its text is never handed out as a translation.
    if (e.context.empty() && e.msgid.empty()) {
      if (!ReadPluralForms(translation, data->plural, data->plural_count))
        return fail("its Plural-Forms cannot be read");
      continue;
    }
    data->entries.push_back(e);
  }
  // Find's binary search compares in this same order; change both or neither.
  std::sort(data->entries.begin(), data->entries.end(), [](const auto& a, const auto& b) {
    return std::tie(a.context, a.msgid) < std::tie(b.context, b.msgid);
  });
  Catalog catalog;
  // Must come before the move, which leaves data null.
  catalog.tag_ = data->language;
  catalog.data_ = std::move(data);
  return catalog;
}

std::string_view Catalog::Language() const {
  return data_ == nullptr ? std::string_view("en") : std::string_view(data_->language);
}

const Catalog::Entry* Catalog::Find(std::string_view context, std::string_view msgid) const {
  if (data_ == nullptr) return nullptr;
  const auto& entries = data_->entries;
  const auto it =
      std::lower_bound(entries.begin(), entries.end(), std::pair(context, msgid),
                       [](const Entry& e, const auto& key) {
                         return std::tie(e.context, e.msgid) < std::tie(key.first, key.second);
                       });
  // lower_bound stops at the first entry not below the key, which may be another message.
  if (it == entries.end() || it->context != context || it->msgid != msgid) return nullptr;
  return &*it;
}

std::string_view Catalog::Translate(std::string_view msgid) const {
  return TranslateIn({}, msgid);
}

// The result may be msgid itself, so the caller's text has to outlive it. A plural entry answers
// with its first form.
std::string_view Catalog::TranslateIn(std::string_view context, std::string_view msgid) const {
  const Entry* found = Find(context, msgid);
  if (found == nullptr) return msgid;
  const std::string_view s = Form(found->msgstr, 0);
  return s.empty() ? msgid : s;
}

std::string_view Catalog::TranslatePlural(std::string_view singular, std::string_view plural,
                                          std::uint64_t n) const {
  return TranslatePluralIn({}, singular, plural, n);
}

std::string_view Catalog::TranslatePluralIn(std::string_view context, std::string_view singular,
                                            std::string_view plural, std::uint64_t n) const {
  const std::string_view english = n == 1 ? singular : plural;
  const Entry* found = Find(context, singular);
  if (found == nullptr || !found->plural) return english;
  // data_ cannot be null here, because Find returns nothing without it.
  const std::uint64_t index = data_->plural.Evaluate(n);
  // The rule comes from the catalog and may yield a number beyond its own count of forms.
  if (index >= data_->plural_count) return english;
  const std::string_view s = Form(found->msgstr, index);
  return s.empty() ? english : s;
}

bool Catalog::Has(std::string_view context, std::string_view msgid) const {
  const Entry* found = Find(context, msgid);
  if (found == nullptr || found->msgstr.empty()) return false;
  // A plural entry carries one form per plural, none of them empty.
  const std::string_view s = found->msgstr;
  // With two plural forms "Tag\0Tage" passes, while "Tag" has too few and "Tag\0" ends in an empty
  // one.
  std::uint64_t forms = 1;
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (s[k] != '\0') continue;
    if (k + 1 == s.size() || s[k + 1] == '\0') return false;
    ++forms;
  }
  return found->plural ? forms == data_->plural_count : forms == 1;
}

std::uint64_t Catalog::PluralCount() const {
  return data_ == nullptr ? 2 : data_->plural_count;
}

namespace {

// Each embedded catalog is read once and kept for the whole run, so that the
// words handed out stay valid however long the caller keeps them.
std::optional<Catalog> ReadEmbedded(std::string_view language) {
  static std::mutex mutex;
  static std::map<std::string, Catalog, std::less<>> read;
  // Held while parsing too, so that threads asking for the same language at once do not read it
  // twice.
  const std::lock_guard<std::mutex> lock(mutex);
  if (const auto it = read.find(language); it != read.end()) return it->second;
  for (const EmbeddedCatalog& embedded : EmbeddedCatalogs()) {
    // The language must come in normalized, as ForLanguage passes it; only the embedded name is
    // converted here.
    if (Normalized(embedded.language) != language) continue;
    std::optional<Catalog> catalog = Catalog::FromMo(language, embedded.mo);
    if (!catalog) return std::nullopt;  // never with a catalog that msgfmt wrote
    read.emplace(std::string(language), *catalog);
    return catalog;
  }
  return std::nullopt;
}

}  // namespace

// Drops one subtag at a time from the right: "de-AT-1996" tries "de-at-1996", "de-at", then "de".
Catalog ForLanguage(std::string_view bcp47_tag) {
  const std::string tag = Normalized(bcp47_tag);
  std::string_view candidate = tag;
  while (!candidate.empty()) {
    // English needs no catalog. "en-GB" ends here as a match, not as a fallback.
    if (candidate == "en") {
      Catalog english;
      english.tag_ = tag;
      return english;
    }
    if (std::optional<Catalog> catalog = ReadEmbedded(candidate)) {
      // Sets the full tag on this copy only; the cached catalog keeps the language as its tag.
      catalog->tag_ = tag;
      return std::move(*catalog);
    }
    const std::size_t dash = candidate.rfind('-');
    // Without a dash the candidate becomes empty, which ends the loop.
    candidate = candidate.substr(0, dash == std::string_view::npos ? 0 : dash);
  }
  // Reached when no shortened tag matched, or the tag was empty; fell_back_ tells this apart from
  // English that was asked for.
  Catalog english;
  english.tag_ = tag;
  english.fell_back_ = true;
  return english;
}

}  // namespace kinloom
