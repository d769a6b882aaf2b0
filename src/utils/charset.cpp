#include "utils/charset.h"

#include <array>
#include <cstdint>

#include "utils/strings.h"
#include "utils/words.h"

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
  for (const char c : {'"', '&', '<', '>'}) t[static_cast<unsigned char>(c)] = true;
  return t;
}();

// Bytes that the plain-text form drops.
constexpr ByteTable kTextSpecial = [] {
  ByteTable t{};
  for (int c = 128; c < 256; ++c) t[static_cast<std::size_t>(c)] = true;
  return t;
}();

// The end of the run of ordinary bytes that starts at from, for the HTML
// forms (kHtmlSpecial) or the plain-text form (kTextSpecial). Most texts are
// one such run, which is then copied whole.
template <bool kHtml>
std::size_t PlainRun(std::string_view text, std::size_t from) {
  // Eight bytes at a time while none of them is special.
  while (text.size() - from >= 8) {
    const std::uint64_t w = LoadWord(text.data() + from);
    if ((w & kHighBits) != 0) break;
    if (kHtml &&
        (BytesEqual(w, '"') | BytesEqual(w, '&') | BytesEqual(w, '<') | BytesEqual(w, '>')) != 0)
      break;
    from += 8;
  }
  const ByteTable& special = kHtml ? kHtmlSpecial : kTextSpecial;
  while (from < text.size() && !special[static_cast<unsigned char>(text[from])]) ++from;
  return from;
}

}  // namespace

void AppendAsciiHtml(std::string& out, std::string_view text) {
  for (std::size_t i = 0;;) {
    const std::size_t j = PlainRun<true>(text, i);
    out.append(text.data() + i, j - i);
    if (j == text.size()) return;
    if (static_cast<unsigned char>(text[j]) < 128) AppendEscaped(out, text[j]);
    i = j + 1;
  }
}

void AppendAnselHtml(std::string& out, std::string_view text) {
  for (std::size_t i = 0;;) {
    const std::size_t j = PlainRun<true>(text, i);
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
    const std::size_t j = PlainRun<false>(text, i);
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
template <void (*Append)(std::string&, std::string_view), bool kHtml>
Text Convert(std::string_view text) {
  if (PlainRun<kHtml>(text, 0) == text.size()) return allocstr(text);
  thread_local std::string buffer;
  buffer.clear();
  Append(buffer, text);
  return allocstr(buffer);
}

}  // namespace

Text ASCII_to_html(std::string_view text) {
  return Convert<AppendAsciiHtml, true>(text);
}
Text ASCII_to_text(std::string_view text) {
  return Convert<AppendPlainText, false>(text);
}
Text ANSEL_to_html(std::string_view text) {
  return Convert<AppendAnselHtml, true>(text);
}
Text ANSEL_to_text(std::string_view text) {
  return Convert<AppendPlainText, false>(text);
}
Text to_html(std::string_view text) {
  return Convert<AppendHtml, true>(text);
}
Text to_text(std::string_view text) {
  return Convert<AppendText, false>(text);
}

void strcpylow(std::string_view src, std::string& dst) {
  dst.assign(src);
  for (char& c : dst) c = AsciiLower(c);
}

}  // namespace kinloom
