#include "utils/charset.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "utils/strings.h"

namespace kinloom {

namespace {

void AppendEscaped(std::string& out, char c) {
  switch (c) {
  case '"': out += "&quot;"; break;
  case '&': out += "&amp;"; break;
  case '<': out += "&lt;"; break;
  case '>': out += "&gt;"; break;
  default: out += c;
  }
}

// The entity suffix of an ANSEL diacritic, or nullptr when the byte is not one
// of the seven that have an HTML entity.
const char* AnselSuffix(unsigned char c) {
  switch (c) {
  case 0xE1: return "grave;";
  case 0xE2: return "acute;";
  case 0xE3: return "circ;";
  case 0xE4: return "tilde;";
  case 0xE8: return "uml;";
  case 0xEA: return "ring;";
  case 0xF0: return "cedil;";
  default: return nullptr;
  }
}

using ByteTable = std::array<bool, 256>;

// Bytes that the HTML forms do not copy as they stand: the four escaped
// characters and every byte from 128 on (dropped, or an ANSEL diacritic).
constexpr ByteTable kHtmlSpecial = [] {
  ByteTable t{};
  for (int c = 128; c < 256; ++c) t[static_cast<std::size_t>(c)] = true;
  for (const char c : {'"', '&', '<', '>'})
    t[static_cast<unsigned char>(c)] = true;
  return t;
}();

// Bytes that the plain-text form drops.
constexpr ByteTable kTextSpecial = [] {
  ByteTable t{};
  for (int c = 128; c < 256; ++c) t[static_cast<std::size_t>(c)] = true;
  return t;
}();

// The end of the run of ordinary bytes that starts at from. Most texts are
// one such run, which is then copied whole.
std::size_t PlainRun(std::string_view text, std::size_t from,
                     const ByteTable& special) {
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time while none of them is special: a byte from 128
    // on, or (for the HTML forms) one of the four escaped characters.
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    const bool html = &special == &kHtmlSpecial;
    const auto has = [](std::uint64_t w, char c) {
      const std::uint64_t x = w ^ (kOnes * static_cast<unsigned char>(c));
      return ((x - kOnes) & ~x & kHigh) != 0;
    };
    // The two tables above, and no other, are what the words are tested for.
    const bool known = html || &special == &kTextSpecial;
    while (known && text.size() - from >= 8) {
      std::uint64_t w;
      std::memcpy(&w, text.data() + from, 8);
      if ((w & kHigh) != 0) break;
      if (html && (has(w, '"') || has(w, '&') || has(w, '<') || has(w, '>')))
        break;
      from += 8;
    }
  }
  while (from < text.size() && !special[static_cast<unsigned char>(text[from])])
    ++from;
  return from;
}

}  // namespace

void AppendAsciiHtml(std::string& out, std::string_view text) {
  for (std::size_t i = 0;;) {
    const std::size_t j = PlainRun(text, i, kHtmlSpecial);
    out.append(text.data() + i, j - i);
    if (j == text.size()) return;
    if (static_cast<unsigned char>(text[j]) < 128) AppendEscaped(out, text[j]);
    i = j + 1;
  }
}

void AppendAnselHtml(std::string& out, std::string_view text) {
  for (std::size_t i = 0;;) {
    const std::size_t j = PlainRun(text, i, kHtmlSpecial);
    out.append(text.data() + i, j - i);
    if (j == text.size()) return;
    const auto c = static_cast<unsigned char>(text[j]);
    i = j + 1;
    if (c < 128) {
      AppendEscaped(out, text[j]);
      continue;
    }
    const char* suffix = AnselSuffix(c);
    // An entity only over an ASCII letter: any other base byte would reach the
    // page raw (a "<", a quote, a high byte), so the diacritic is dropped and
    // that byte goes through the ordinary rules on the next round.
    if (suffix != nullptr && i < text.size() &&
        IsAsciiLetter(static_cast<unsigned char>(text[i]))) {
      out += '&';
      out += text[i];
      out += suffix;
      ++i;
    }
  }
}

void AppendPlainText(std::string& out, std::string_view text) {
  for (std::size_t i = 0;;) {
    const std::size_t j = PlainRun(text, i, kTextSpecial);
    out.append(text.data() + i, j - i);
    if (j == text.size()) return;
    i = j + 1;
  }
}

void AppendHtml(std::string& out, std::string_view text) {
  if (ged.char_set == 2) {
    AppendAnselHtml(out, text);
  } else {
    AppendAsciiHtml(out, text);
  }
}

void AppendText(std::string& out, std::string_view text) {
  AppendPlainText(out, text);
}

namespace {

// A text that the conversion would copy unchanged is stored as it is.
template <void (*Append)(std::string&, std::string_view),
          const ByteTable& special>
Text Convert(std::string_view text) {
  if (PlainRun(text, 0, special) == text.size()) return allocstr(text);
  thread_local std::string buffer;
  buffer.clear();
  Append(buffer, text);
  return allocstr(buffer);
}

}  // namespace

Text ASCII_to_html(std::string_view text) {
  return Convert<AppendAsciiHtml, kHtmlSpecial>(text);
}
Text ASCII_to_text(std::string_view text) {
  return Convert<AppendPlainText, kTextSpecial>(text);
}
Text ANSEL_to_html(std::string_view text) {
  return Convert<AppendAnselHtml, kHtmlSpecial>(text);
}
Text ANSEL_to_text(std::string_view text) {
  return Convert<AppendPlainText, kTextSpecial>(text);
}
Text to_html(std::string_view text) {
  return Convert<AppendHtml, kHtmlSpecial>(text);
}
Text to_text(std::string_view text) {
  return Convert<AppendText, kTextSpecial>(text);
}

void strcpylow(std::string_view src, std::string& dst) {
  dst.assign(src);
  for (char& c : dst) c = AsciiLower(c);
}

}  // namespace kinloom
