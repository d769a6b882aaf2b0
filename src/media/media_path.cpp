/*
 * Turns a reference into path parts by its text alone, without consulting the disk. ParseReference
 * takes the front off in a fixed order (file scheme and host, leading separators, drive), then
 * splits the rest. Percent-decoding follows the split and refuses separators, so an escape cannot
 * add a level to the path.
 */
#include "media/media_path.h"

#include "utils/strings.h"

namespace kinloom {
namespace {

// prefix must be given in lower case, since only s is folded.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiLower(s[i]) != prefix[i]) return false;
  }
  return true;
}

int HexValue(char c) {
  if (IsAsciiDigit(static_cast<unsigned char>(c))) return c - '0';
  const char l = AsciiLower(c);
  if (l >= 'a' && l <= 'f') return l - 'a' + 10;
  return -1;
}

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// "C:" or "c|" at the start: a drive letter, as Windows and old file URLs write it.
bool IsDrive(std::string_view s) {
  // A third character, if there is one, must be a separator: "c:/photos" passes, "c:photos" does
  // not.
  return s.size() >= 2 && IsAsciiLetter(static_cast<unsigned char>(s[0])) &&
         (s[1] == ':' || s[1] == '|') && (s.size() == 2 || IsSeparator(s[2]));
}

// A URL scheme: a letter, then letters, digits, '+', '-' or '.', then ':'.
// One letter is a drive, not a scheme.
std::size_t SchemeLength(std::string_view s) {
  if (s.empty() || !IsAsciiLetter(static_cast<unsigned char>(s[0]))) return 0;
  std::size_t i = 1;
  while (i < s.size() && (IsAsciiLetter(static_cast<unsigned char>(s[i])) ||
                          IsAsciiDigit(static_cast<unsigned char>(s[i])) || s[i] == '+' ||
                          s[i] == '-' || s[i] == '.'))
    ++i;
  // At least two characters must precede the colon: "ftp:" gives 3, while "c:" stops at 1 and
  // gives 0.
  return i >= 2 && i < s.size() && s[i] == ':' ? i : 0;
}

}  // namespace

bool IsRemoteReference(std::string_view ref) {
  ref = TrimBlanks(ref);
  return StartsWithNoCase(ref, "http://") || StartsWithNoCase(ref, "https://");
}

std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Two characters must follow the '%'. "%20" then gives 2 * 16 + 0 = 32, a space.
    if (i + 2 >= text.size()) return std::nullopt;
    const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    const char c = static_cast<char>(hi * 16 + lo);
    if (c == '\0' || IsSeparator(c)) return std::nullopt;
    out += c;
    i += 2;
  }
  return out;
}

ReferencePath ParseReference(std::string_view ref, bool decode) {
  ReferencePath path;
  ref = TrimBlanks(ref);
  // Tested before SchemeLength, which would otherwise report "file:" as another scheme.
  if (StartsWithNoCase(ref, "file:")) {
    ref.remove_prefix(5);
    decode = true;
    path.absolute = true;
    if (ref.substr(0, 2) == "//") {
      // The host (empty for "file:///…") is not part of the path.
      ref.remove_prefix(2);
      const std::size_t slash = ref.find('/');
      ref = slash == std::string_view::npos ? std::string_view{} : ref.substr(slash);
    }
  } else if (SchemeLength(ref) > 0) {
    path.other_scheme = true;
    return path;
  }
  while (!ref.empty() && IsSeparator(ref.front())) {
    path.absolute = true;
    ref.remove_prefix(1);
  }
  if (IsDrive(ref)) {
    path.absolute = true;
    ref.remove_prefix(2);
  }
  std::size_t start = 0;
  // After the last part start is size() + 1, which ends the loop. A trailing separator yields one
  // more part, empty and so dropped.
  while (start <= ref.size()) {
    std::size_t end = start;
    while (end < ref.size() && !IsSeparator(ref[end])) ++end;
    const std::string_view part = ref.substr(start, end - start);
    if (!part.empty() && part != ".") {
      std::optional<std::string> decoded;
      if (decode) decoded = PercentDecoded(part);
      std::string text = decoded ? std::move(*decoded) : std::string(part);
      // "%2e" is "." once decoded: dropped like a written one.
      if (text != ".") path.parts.push_back(std::move(text));
    }
    start = end + 1;
  }
  return path;
}

}  // namespace kinloom
