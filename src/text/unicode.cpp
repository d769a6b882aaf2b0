/*
 * Wraps ICU for UTF-8 callers: text is converted to ICU's UTF-16 string, worked on and converted
 * back. Pure ASCII takes a shortcut past ICU where the result is the same. Failures of ICU are not
 * reported: normalisation then returns its input, and transliteration just drops what is not
 * printable ASCII.
 */
#include "text/unicode.h"

#include <memory>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include "text/utf8.h"

namespace kinloom {

namespace {

icu::UnicodeString FromUtf8(std::string_view utf8) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
}

std::string ToUtf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

bool HasControl(std::string_view text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return true;
  }
  return false;
}

}  // namespace

std::string Nfc(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return std::string(utf8);
  const icu::UnicodeString s = FromUtf8(utf8);
  if (nfc->isNormalized(s, status) && U_SUCCESS(status)) return std::string(utf8);
  // The check may have left a failure code, and ICU functions do nothing when they are handed one.
  status = U_ZERO_ERROR;
  const icu::UnicodeString n = nfc->normalize(s, status);
  return U_FAILURE(status) ? std::string(utf8) : ToUtf8(n);
}

std::string LowerCase(std::string_view utf8) {
  if (IsAscii(utf8)) {
    std::string out(utf8);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }
  icu::UnicodeString s = FromUtf8(utf8);
  // The root locale keeps the result independent of the machine's language; under Turkish rules
  // 'I' would not become 'i'.
  s.toLower(icu::Locale::getRoot());
  return ToUtf8(s);
}

std::string UpperCase(std::string_view utf8) {
  if (IsAscii(utf8)) {
    std::string out(utf8);
    for (char& c : out) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
  }
  icu::UnicodeString s = FromUtf8(utf8);
  s.toUpper(icu::Locale::getRoot());
  return ToUtf8(s);
}

struct AsciiTransliterator::Impl {
  std::unique_ptr<icu::Transliterator> latin;
};

AsciiTransliterator::AsciiTransliterator() : impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  impl_->latin.reset(
      icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
  // Without a transliterator Ascii() still works but loses letters: "José" gives "Jos" instead of
  // "Jose".
  if (U_FAILURE(status)) impl_->latin.reset();
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
AsciiTransliterator::~AsciiTransliterator() = default;

// Printable ASCII comes back as the very view passed in, so that result lives only as long as the
// caller's text; other results point into cache_. ASCII with a control character takes the long
// way to have it dropped.
std::string_view AsciiTransliterator::Ascii(std::string_view utf8) {
  if (IsAscii(utf8) && !HasControl(utf8)) return utf8;
  auto found = cache_.find(std::string(utf8));
  if (found != cache_.end()) return found->second;
  icu::UnicodeString s = FromUtf8(utf8);
  if (impl_->latin) impl_->latin->transliterate(s);
  std::string all = ToUtf8(s);
  std::string ascii;
  ascii.reserve(all.size());
  // Only printable ASCII is kept: a transliteration may give control
  // characters (U+2401 becomes 0x01), which would end a sort key's part.
  for (const char c : all) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) ascii += c;
  }
  // The view stays good while the cache grows: a rehash of an unordered_map does not move its
  // elements, and entries are not erased.
  return cache_.emplace(std::string(utf8), std::move(ascii)).first->second;
}

}  // namespace kinloom
