#pragma once

// The pages' words in the reader's language: a gettext catalog compiled by
// msgfmt and built into the program, chosen by a BCP 47 tag. English is the
// language of the message ids, so it needs no catalog of its own.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kinloom {

class Catalog {
 public:
  // English: every message is its own id.
  Catalog();

  // A catalog read from the bytes of a .mo file (either byte order), copied;
  // nullopt, with the reason in error, when they are not one.
  static std::optional<Catalog> FromMo(std::string_view language, std::string_view mo,
                                       std::string* error = nullptr);

  // The language the words are in: the catalog's ("de"), or "en".
  std::string_view Language() const;
  // The tag that was asked for, in lower case with '-' between its subtags.
  std::string_view Tag() const { return tag_; }
  // The tag asked for had no catalog, so the words are English; the caller
  // warns once.
  bool FellBack() const { return fell_back_; }

  // The translation, or the id itself where the catalog has none. A
  // translation stays valid while a copy of the catalog lives, and for the
  // whole run for the catalogs that ForLanguage gives.
  std::string_view Translate(std::string_view msgid) const;
  std::string_view TranslateIn(std::string_view context, std::string_view msgid) const;
  // The form for the count n by the catalog's Plural-Forms; English's
  // singular for 1 and plural otherwise where the catalog has none.
  std::string_view TranslatePlural(std::string_view singular, std::string_view plural,
                                   std::uint64_t n) const;
  std::string_view TranslatePluralIn(std::string_view context, std::string_view singular,
                                     std::string_view plural, std::uint64_t n) const;

  // The entry is in the catalog with every form translated (fuzzy entries
  // never reach a compiled catalog).
  bool Has(std::string_view context, std::string_view msgid) const;
  // How many plural forms the language has (nplurals).
  std::uint64_t PluralCount() const;

  friend Catalog ForLanguage(std::string_view bcp47_tag);

 private:
  struct Entry;
  struct Data;
  const Entry* Find(std::string_view context, std::string_view msgid) const;

  std::shared_ptr<const Data> data_;  // null for English
  std::string tag_ = "en";
  bool fell_back_ = false;
};

// The best catalog for a tag: the whole tag first, then with its last
// subtags dropped ("de-AT" finds "de", "pt-BR" finds "pt"), in any case and
// with '_' taken as '-'. English for "en" and for a tag without a catalog,
// which reports FellBack().
Catalog ForLanguage(std::string_view bcp47_tag);

}  // namespace kinloom
