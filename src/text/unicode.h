#pragma once

// The Unicode rules the batch mode needs, over UTF-8 text: normalisation,
// case mapping and transliteration to ASCII (ICU underneath).

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kinloom {

std::string Nfc(std::string_view utf8);
// Full case mapping with the root locale's rules ("ß" upper-cases to "SS").
std::string LowerCase(std::string_view utf8);
std::string UpperCase(std::string_view utf8);

// Any script to printable ASCII ("Any-Latin; Latin-ASCII"; what is still not
// printable ASCII afterwards, control characters included, is dropped). A call costs microseconds,
// so each distinct text is transliterated once and ASCII text never.
class AsciiTransliterator {
 public:
  AsciiTransliterator();
  ~AsciiTransliterator();
  AsciiTransliterator(const AsciiTransliterator&) = delete;
  AsciiTransliterator& operator=(const AsciiTransliterator&) = delete;
  // The ASCII form of text; the view lives as long as the transliterator.
  std::string_view Ascii(std::string_view utf8);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unordered_map<std::string, std::string> cache_;
};

}  // namespace kinloom
