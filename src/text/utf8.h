#pragma once

// UTF-8 as bytes: validity, code points, and the replacement of what is not.

#include <cstdint>
#include <string>
#include <string_view>

namespace kinloom {

inline constexpr char32_t kReplacementChar = 0xFFFD;

bool IsValidUtf8(std::string_view text);
// text with every byte that begins no valid sequence replaced by U+FFFD.
std::string ReplaceInvalidUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t c);
// The code point at text[i] of valid UTF-8, i moved past it. An invalid
// byte gives U+FFFD and moves one byte.
char32_t NextCodePoint(std::string_view text, std::size_t& i);
bool IsAscii(std::string_view text);

}  // namespace kinloom
