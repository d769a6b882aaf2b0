#pragma once

// The run's owned texts and the plain-ASCII character classes every module uses.
// Never <cctype>: its answers depend on the locale and a negative char is
// undefined behaviour there.

#include <string_view>

#include "core/kinloom.h"

namespace kinloom {

// A new copy of text in the run's arena; never absent. Out of memory ends the
// run with the string-copy message and status 1.
Text allocstr(std::string_view text);

// Releases t when present; t is absent afterwards.
inline void FreeIfNotNull(Text& t) {
  t = Text{};
}

// 1 when t is absent or empty, 0 when it holds at least one character.
inline int NullString(Text t) {
  return Str(t).empty() ? 1 : 0;
}

// The lines of the string-copy failure.
[[noreturn]] void DieOutOfStringMemory();

constexpr bool IsAsciiUpper(unsigned char c) {
  return c >= 'A' && c <= 'Z';
}
constexpr bool IsAsciiLower(unsigned char c) {
  return c >= 'a' && c <= 'z';
}
constexpr bool IsAsciiLetter(unsigned char c) {
  return IsAsciiUpper(c) || IsAsciiLower(c);
}
constexpr bool IsAsciiDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
constexpr char AsciiUpper(char c) {
  return IsAsciiLower(static_cast<unsigned char>(c)) ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char AsciiLower(char c) {
  return IsAsciiUpper(static_cast<unsigned char>(c)) ? static_cast<char>(c - 'A' + 'a') : c;
}

// text without the blanks and tabs at both ends.
constexpr std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// text appended without the blanks and tabs at both ends, each inner run of
// them as one blank.
void AppendWords(std::string& out, std::string_view text);

// Equal when only the case of ASCII letters differs.
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);

// Reads a decimal number the way C's atol does: leading white space, an
// optional sign, digits up to the first other character; no digits give 0.
// A value beyond 32 bits saturates at 2147483647 (or -2147483648).
long ReadDecimal(std::string_view text);

}  // namespace kinloom
