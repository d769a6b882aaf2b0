/*
 * Reduces an HTML note to plain text in one pass from left to right. PlainNoteText decides at each
 * position whether it sees an entity, a comment, a tag or ordinary text, and hands text and line
 * breaks to a PlainText, which holds the output and the pending space. No tree is built and tags
 * are not matched up, so unbalanced markup does not stop it. An unfinished comment, tag or script
 * takes the rest of the input with it.
 */
#include "records/note_text.h"

#include "text/utf8.h"
#include "utils/strings.h"

namespace kinloom {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool StartsWithIgnoreCase(std::string_view text, std::size_t at, std::string_view word) {
  return text.size() - at >= word.size() &&
         EqualsIgnoreAsciiCase(text.substr(at, word.size()), word);
}

// The tag's name in lower case: "<BR/>" -> "br", "</p>" -> "p".
std::string TagName(std::string_view tag) {
  std::size_t i = 1;
  if (i < tag.size() && tag[i] == '/') ++i;
  std::string name;
  while (i < tag.size() && (IsAsciiLetter(static_cast<unsigned char>(tag[i])) ||
                            IsAsciiDigit(static_cast<unsigned char>(tag[i])))) {
    name += AsciiLower(tag[i++]);
  }
  return name;
}

bool IsBlock(std::string_view name) {
  static constexpr std::string_view kBlocks[] = {
      "br", "div", "li",      "tr",      "ul",     "ol",         "table", "h1",
      "h2", "h3",  "h4",      "h5",      "h6",     "blockquote", "pre",   "hr",
      "dt", "dd",  "section", "article", "header", "footer"};
  for (std::string_view b : kBlocks) {
    if (b == name) return true;
  }
  return false;
}

// The character of an entity at text[at] ('&'); false to keep it as written.
bool DecodeEntity(std::string_view text, std::size_t at, std::string& out, std::size_t& len) {
  const std::size_t semi = text.find(';', at);
  // The semicolon must be within 12 characters, so a plain "&" is not paired with one far off in
  // the sentence. For "&hellip;" semi - at is 7, the name has 6 characters and len becomes 8.
  if (semi == std::string_view::npos || semi - at > 12) return false;
  const std::string_view name = text.substr(at + 1, semi - at - 1);
  len = semi - at + 1;
  if (!name.empty() && name[0] == '#') {
    const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return false;
    char32_t c = 0;
    for (const char d : digits) {
      int v;
      if (IsAsciiDigit(static_cast<unsigned char>(d))) {
        v = d - '0';
      } else if (hex && AsciiLower(d) >= 'a' && AsciiLower(d) <= 'f') {
        v = AsciiLower(d) - 'a' + 10;
      } else {
        return false;
      }
      c = c * (hex ? 16 : 10) + static_cast<char32_t>(v);
      // Sticks just above the Unicode range, so that a long run of digits can't overflow c and
      // wrap round to a valid character.
      if (c > 0x10FFFF) c = 0x110000;
    }
    // Zero, surrogates and values past the range become U+FFFD, the replacement character.
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    AppendUtf8(out, c);
    return true;
  }
  struct Named {
    std::string_view name;
    std::string_view text;
  };
  static constexpr Named kNamed[] = {
      {"amp", "&"},  {"lt", "<"},         {"gt", ">"},         {"quot", "\""},      {"apos", "'"},
      {"nbsp", " "}, {"ndash", "\u2013"}, {"mdash", "\u2014"}, {"hellip", "\u2026"}};
  for (const Named& n : kNamed) {
    if (EqualsIgnoreAsciiCase(n.name, name)) {
      out += n.text;
      return true;
    }
  }
  return false;
}

class PlainText {
 public:
  void Text(std::string_view s) {
    for (const char c : s) {
      if (IsSpace(c)) {
        // Whitespace is just noted here, and Char writes it as one space before the next
        // character. A run at the start of a line or of the output is dropped, and "a \n b" comes
        // out as "a b".
        space_ = !out_.empty() && out_.back() != '\n';
        continue;
      }
      Char(c);
    }
  }
  void Decoded(std::string_view s) {
    // Decoded characters bypass the collapsing, so the space from "&nbsp;" stays even beside other
    // spaces.
    for (const char c : s) Char(c);
  }
  void Break(int lines) {
    space_ = false;
    if (out_.empty()) return;
    // Newlines already there count, so "</p><p>" asks for two twice and still yields two, not
    // four.
    int have = 0;
    for (std::size_t i = out_.size(); i > 0 && out_[i - 1] == '\n'; --i) ++have;
    for (; have < lines; ++have) out_ += '\n';
  }
  // Moves the buffer out, so it is to be called once, at the end.
  std::string Done() {
    while (!out_.empty() && out_.back() == '\n') out_.pop_back();
    return std::move(out_);
  }

 private:
  void Char(char c) {
    if (space_) out_ += ' ';
    space_ = false;
    out_ += c;
  }
  std::string out_;
  bool space_ = false;
};

}  // namespace

std::string PlainNoteText(std::string_view html) {
  PlainText out;
  std::size_t i = 0;
  while (i < html.size()) {
    const char c = html[i];
    if (c == '&') {
      std::string decoded;
      std::size_t len = 0;
      if (DecodeEntity(html, i, decoded, len)) {
        out.Decoded(decoded);
        // Steps past the whole entity, so its result is not decoded again: "&amp;lt;" gives
        // "&lt;".
        i += len;
      } else {
        out.Decoded("&");
        ++i;
      }
      continue;
    }
    const bool opens_tag = c == '<' && i + 1 < html.size() &&
                           (IsAsciiLetter(static_cast<unsigned char>(html[i + 1])) ||
                            html[i + 1] == '/' || html[i + 1] == '!' || html[i + 1] == '?');
    if (!opens_tag) {
      // Searches from i + 1 because html[i] may itself be a "<" that is text, as in "a < b"; from
      // i the loop would not advance.
      const std::size_t next = html.find_first_of("&<", i + 1);
      const std::size_t end = next == std::string_view::npos ? html.size() : next;
      out.Text(html.substr(i, end - i));
      i = end;
      continue;
    }
    // Tested before ordinary tags because a comment may contain ">".
    if (StartsWithIgnoreCase(html, i, "<!--")) {
      const std::size_t end = html.find("-->", i + 4);
      i = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    const std::size_t close = html.find('>', i);
    if (close == std::string_view::npos) break;  // a tag cut short hides the rest
    const std::string_view tag = html.substr(i, close - i + 1);
    const std::string name = TagName(tag);
    i = close + 1;
    if ((name == "script" || name == "style") && tag[1] != '/') {
      // Their content is code, never text; it ends at the closing tag.
      const std::string end_tag = "</" + name;
      std::size_t end = i;
      while (end < html.size() && !StartsWithIgnoreCase(html, end, end_tag)) ++end;
      const std::size_t gt = html.find('>', end);
      i = gt == std::string_view::npos ? html.size() : gt + 1;
      continue;
    }
    if (name == "p") {
      out.Break(2);
    } else if (IsBlock(name)) {
      out.Break(1);
    }
  }
  return out.Done();
}

}  // namespace kinloom
