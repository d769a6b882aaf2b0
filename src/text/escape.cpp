/*
 * Turns decoded UTF-8 into HTML text and back. The appending functions go through the input once
 * and add to the caller's string; the two that return Text first look for a character that needs
 * escaping and, finding none, store the input directly. The way back copies whatever it does not
 * recognise as a reference, so stray ampersands survive.
 */
#include "text/escape.h"

#include "text/utf8.h"
#include "utils/strings.h"

namespace kinloom {

namespace {

bool AppendEntity(std::string& out, char c) {
  switch (c) {
  case '"': out += "&quot;"; return true;
  case '&': out += "&amp;"; return true;
  case '<': out += "&lt;"; return true;
  case '>': out += "&gt;"; return true;
  default: return false;
  }
}

// Has to look for the same four characters as AppendEntity: one missing here would reach the page
// unescaped through the direct path.
bool NeedsNoEscape(std::string_view text, bool ascii_only) {
  for (const char c : text) {
    if (c == '"' || c == '&' || c == '<' || c == '>') return false;
    if (ascii_only && static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

void AppendNumericRefHtml(std::string& out, std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      if (!AppendEntity(out, utf8[i])) out += utf8[i];
      ++i;
      continue;
    }
    const char32_t c = NextCodePoint(utf8, i);
    out += "&#";
    out += std::to_string(static_cast<unsigned long>(c));
    out += ';';
  }
}

void AppendUtf8Html(std::string& out, std::string_view utf8) {
  for (const char c : utf8) {
    if (!AppendEntity(out, c)) out += c;
  }
}

Text NumericRefHtml(std::string_view utf8) {
  if (NeedsNoEscape(utf8, true)) return allocstr(utf8);
  thread_local std::string buffer;
  buffer.clear();
  AppendNumericRefHtml(buffer, utf8);
  return allocstr(buffer);
}

Text Utf8Html(std::string_view utf8) {
  if (NeedsNoEscape(utf8, false)) return allocstr(utf8);
  thread_local std::string buffer;
  buffer.clear();
  AppendUtf8Html(buffer, utf8);
  return allocstr(buffer);
}

// What is written is not read again, so "&amp;lt;" becomes "&lt;" and not "<".
void AppendPlainFromHtml(std::string& out, std::string_view html) {
  for (std::size_t i = 0; i < html.size();) {
    if (html[i] != '&') {
      out += html[i++];
      continue;
    }
    const std::size_t semi = html.find(';', i);
    // With no semicolon within 12 bytes the '&' is ordinary text: it is copied alone and the scan
    // goes on right behind it.
    if (semi == std::string_view::npos || semi - i > 12) {
      out += html[i++];
      continue;
    }
    const std::string_view name = html.substr(i + 1, semi - i - 1);
    if (name == "quot") {
      out += '"';
    } else if (name == "amp") {
      out += '&';
    } else if (name == "lt") {
      out += '<';
    } else if (name == "gt") {
      out += '>';
    } else if (name.size() > 1 && name[0] == '#') {
      char32_t c = 0;
      bool ok = true;
      for (std::size_t k = 1; k < name.size(); ++k) {
        // Testing c before each step keeps the product within 32 bits. "#233" runs through 2, 23
        // and 233; in "#xE9" the 'x' is no digit, so the reference stays as written.
        if (!IsAsciiDigit(static_cast<unsigned char>(name[k])) || c > 0x10FFFF) {
          ok = false;
          break;
        }
        c = c * 10 + static_cast<char32_t>(name[k] - '0');
      }
      if (!ok || c > 0x10FFFF) {
        out += html[i++];
        continue;
      }
      AppendUtf8(out, c);
    } else {
      out += html[i++];
      continue;
    }
    i = semi + 1;
  }
}

std::string PlainFromHtml(std::string_view html) {
  std::string out;
  AppendPlainFromHtml(out, html);
  return out;
}

}  // namespace kinloom
