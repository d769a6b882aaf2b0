#pragma once

// The words of written dates in the reader's language: the qualifiers, the
// calendars' names and the Hebrew and French Republican months from the
// message catalog, the Gregorian months and the order of day, month and year
// from ICU's data for the locale.

#include <string_view>

#include "dates/date_words.h"

namespace kinloom {

class Catalog;

// English (EnglishDateWords(), unchanged) when the catalog's words are
// English, a fallback included; otherwise the catalog's words with ICU's
// months and patterns for the catalog's tag ("de-AT" has "Jänner").
DateWords DateWordsFor(const Catalog& catalog);

// The same for the catalog that ForLanguage chooses for the tag.
DateWords DateWordsForLanguage(std::string_view bcp47_tag);

}  // namespace kinloom
