/*
 * Finds {name} marks in message patterns, to fill them from a list of values or to list their
 * names. Both scans ask one helper what opens at each position, so they agree on what a
 * placeholder is. Page text is escaped before it is filled, so markup in the values reaches the
 * page as markup.
 */
#include "i18n/placeholders.h"

#include <algorithm>

#include "text/escape.h"

namespace kinloom {
namespace {

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The name of the placeholder that opens at pattern[at], or empty.
std::string_view NameAt(std::string_view pattern, std::size_t at) {
  if (pattern[at] != '{') return {};
  std::size_t end = at + 1;
  while (end < pattern.size() && IsNameChar(pattern[end])) ++end;
  // "{}", "{n" and "{a b}" all end here and stay plain text.
  if (end == at + 1 || end >= pattern.size() || pattern[end] != '}') return {};
  return pattern.substr(at + 1, end - at - 1);
}

}  // namespace

std::string FillPlaceholders(std::string_view pattern,
                             std::initializer_list<PlaceholderValue> values) {
  std::string out;
  out.reserve(pattern.size());
  std::size_t k = 0;
  while (k < pattern.size()) {
    const std::string_view name = NameAt(pattern, k);
    if (!name.empty()) {
      const auto it = std::find_if(values.begin(), values.end(),
                                   [name](const PlaceholderValue& v) { return v.first == name; });
      if (it != values.end()) {
        out += it->second;
        // The 2 stands for the braces: "{n}" moves k on by 3.
        k += name.size() + 2;
        continue;
      }
    }
    out += pattern[k++];
  }
  return out;
}

std::vector<std::string_view> PlaceholdersOf(std::string_view pattern) {
  std::vector<std::string_view> names;
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    const std::string_view name = NameAt(pattern, k);
    if (!name.empty()) names.push_back(name);
  }
  // The names are views into pattern, so they last only as long as its characters.
  std::sort(names.begin(), names.end());
  return names;
}

std::string PageWords(std::string_view message, std::initializer_list<PlaceholderValue> html) {
  std::string escaped;
  AppendUtf8Html(escaped, message);
  if (html.size() == 0) return escaped;
  return FillPlaceholders(escaped, html);
}

}  // namespace kinloom
