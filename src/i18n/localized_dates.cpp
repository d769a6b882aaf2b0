#include "i18n/localized_dates.h"

#include <memory>
#include <string>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <utility>

#include "i18n/message_catalog.h"

namespace kinloom {
namespace {

std::string Utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// An ICU date pattern ("d. MMMM y", "d 'de' MMMM 'de' y", "LLLL y") as a
// pattern of DateWords: {day}, {month} and {year} for its fields, its
// literal text kept, any other field (an era, a weekday) left out.
// stand_alone tells whether the month is the nominative form (L).
std::string DateWordsPattern(const std::string& icu, bool* stand_alone = nullptr) {
  std::string out;
  std::size_t k = 0;
  while (k < icu.size()) {
    const char c = icu[k];
    if (c == '\'') {
      if (k + 1 < icu.size() && icu[k + 1] == '\'') {  // '' is a quote
        out += '\'';
        k += 2;
        continue;
      }
      ++k;
      while (k < icu.size()) {
        if (icu[k] == '\'') {
          if (k + 1 < icu.size() && icu[k + 1] == '\'') {
            out += '\'';
            k += 2;
            continue;
          }
          ++k;
          break;
        }
        out += icu[k++];
      }
      continue;
    }
    if (!IsAsciiLetter(c)) {
      out += c;
      ++k;
      continue;
    }
    std::size_t end = k;
    while (end < icu.size() && icu[end] == c) ++end;
    switch (c) {
    case 'd': out += "{day}"; break;
    case 'M':
    case 'L':
      out += "{month}";
      if (stand_alone != nullptr) *stand_alone = c == 'L';
      break;
    case 'y':
    case 'Y':
    case 'u': out += "{year}"; break;
    default: break;
    }
    k = end;
  }
  return out;
}

void TakeMonths(const icu::DateFormatSymbols& symbols,
                icu::DateFormatSymbols::DtContextType context, std::array<std::string, 12>& into) {
  std::int32_t count = 0;
  const icu::UnicodeString* months =
      symbols.getMonths(count, context, icu::DateFormatSymbols::WIDE);
  if (months == nullptr || count < 12) return;
  for (std::size_t k = 0; k < 12; ++k) into[k] = Utf8(months[k]);
}

// Months and patterns from ICU; false, with nothing changed, for a tag ICU
// cannot read.
bool FillFromLocale(std::string_view tag, DateWords& out) {
  DateWords w = out;
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(std::string(tag), status);
  if (U_FAILURE(status) || locale.isBogus()) return false;
  // The Gregorian months whatever calendar the locale prefers.
  locale.setKeywordValue("calendar", "gregorian", status);
  if (U_FAILURE(status)) return false;

  const icu::DateFormatSymbols symbols(locale, status);
  if (U_FAILURE(status)) return false;
  TakeMonths(symbols, icu::DateFormatSymbols::FORMAT, w.months);

  std::unique_ptr<icu::DateTimePatternGenerator> patterns(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  if (U_FAILURE(status) || patterns == nullptr) return false;
  const icu::UnicodeString day_month_year = patterns->getBestPattern("yMMMMd", status);
  const icu::UnicodeString month_year = patterns->getBestPattern("yMMMM", status);
  if (U_FAILURE(status)) return false;
  w.day_month_year = DateWordsPattern(Utf8(day_month_year));
  bool stand_alone = false;
  w.month_year = DateWordsPattern(Utf8(month_year), &stand_alone);
  if (stand_alone) {
    TakeMonths(symbols, icu::DateFormatSymbols::STANDALONE, w.months_alone);
  }
  out = std::move(w);
  return true;
}

}  // namespace

DateWords DateWordsFor(const Catalog& catalog) {
  if (catalog.Language() == "en") return EnglishDateWords();
  DateWords w = EnglishDateWords();
  // A tag that found its catalog by its language alone ("de-!!") may still
  // be one that ICU refuses: the language's own data then.
  if (!FillFromLocale(catalog.Tag(), w)) FillFromLocale(catalog.Language(), w);

  const auto date = [&catalog](std::string_view english) {
    return std::string(catalog.TranslateIn("date", english));
  };
  w.bc_year = date("{year} BC");
  w.french_year = date("year {year}");
  w.about = date("about {date}");
  w.calculated = date("calculated {date}");
  w.estimated = date("estimated {date}");
  w.before = date("before {date}");
  w.after = date("after {date}");
  w.between = date("between {first} and {second}");
  w.from = date("from {date}");
  w.to = date("to {date}");
  w.from_to = date("from {first} to {second}");
  w.interpreted = date("{phrase} (interpreted as {date})");
  w.with_calendar = date("{date} ({calendar})");
  w.with_gregorian = date("{date} ({gregorian})");
  w.julian = date("Julian");
  w.hebrew = date("Hebrew");
  w.french = date("French Republican");
  w.unknown_calendar = date("unknown calendar");

  const DateWords& english = EnglishDateWords();
  for (std::size_t k = 0; k < w.hebrew_months.size(); ++k)
    w.hebrew_months[k] = catalog.TranslateIn("Hebrew month", english.hebrew_months[k]);
  w.hebrew_adar = catalog.TranslateIn("Hebrew month", english.hebrew_adar);
  for (std::size_t k = 0; k < w.french_months.size(); ++k)
    w.french_months[k] = catalog.TranslateIn("French Republican month", english.french_months[k]);
  return w;
}

DateWords DateWordsForLanguage(std::string_view bcp47_tag) {
  return DateWordsFor(ForLanguage(bcp47_tag));
}

}  // namespace kinloom
