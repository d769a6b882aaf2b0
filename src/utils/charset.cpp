#include "utils/charset.h"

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

}  // namespace

void AppendAsciiHtml(std::string& out, std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 128) AppendEscaped(out, c);
  }
}

void AppendAnselHtml(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 128) {
      AppendEscaped(out, text[i]);
      continue;
    }
    const char* suffix = AnselSuffix(c);
    // An entity only over an ASCII letter: any other base byte would reach the
    // page raw (a "<", a quote, a high byte), so the diacritic is dropped and
    // that byte goes through the ordinary rules on the next round.
    if (suffix != nullptr && i + 1 < text.size() &&
        IsAsciiLetter(static_cast<unsigned char>(text[i + 1]))) {
      out += '&';
      out += text[i + 1];
      out += suffix;
      ++i;
    }
  }
}

void AppendPlainText(std::string& out, std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 128) out += c;
  }
}

void AppendHtml(std::string& out, std::string_view text) {
  if (ged.char_set == 2) {
    AppendAnselHtml(out, text);
  } else {
    AppendAsciiHtml(out, text);
  }
}

void AppendText(std::string& out, std::string_view text) { AppendPlainText(out, text); }

namespace {

template <void (*Append)(std::string&, std::string_view)>
Text Convert(std::string_view text) {
  thread_local std::string buffer;
  buffer.clear();
  Append(buffer, text);
  return allocstr(buffer);
}

}  // namespace

Text ASCII_to_html(std::string_view text) { return Convert<AppendAsciiHtml>(text); }
Text ASCII_to_text(std::string_view text) { return Convert<AppendPlainText>(text); }
Text ANSEL_to_html(std::string_view text) { return Convert<AppendAnselHtml>(text); }
Text ANSEL_to_text(std::string_view text) { return Convert<AppendPlainText>(text); }
Text to_html(std::string_view text) { return Convert<AppendHtml>(text); }
Text to_text(std::string_view text) { return Convert<AppendText>(text); }

void strcpylow(std::string_view src, std::string& dst) {
  dst.assign(src);
  for (char& c : dst) c = AsciiLower(c);
}

}  // namespace kinloom
