/*
 * Checks, reads and writes UTF-8 one sequence at a time. A single strict decoder decides what is
 * valid, and validation, replacement and reading all go by its answer, so they agree with each
 * other. For the last two an invalid byte costs one step and gives one U+FFFD, which keeps their
 * loops moving forward.
 */
#include "text/utf8.h"

#include "utils/words.h"

namespace kinloom {

namespace {

// The length of the valid sequence at text[i], 0 when there is none.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) return 1;
  std::size_t n = 0;
  char32_t min = 0;
  // C0 and C1 are left out because they could only begin overlong forms, and F5 upwards would lie
  // above U+10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    min = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - i < n) return 0;
  // The shift leaves the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  char32_t c = b0 & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  // Refuses what the lead byte alone does not show: E0 80 80 is an overlong 0, ED A0 80 the
  // surrogate U+D800, F4 90 80 80 is 0x110000.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

bool IsAscii(std::string_view text) {
  std::size_t i = 0;
  // Eight bytes at a time while a full word remains, so no load reaches past the end; up to seven
  // bytes are left for the loop below.
  for (; i + 8 <= text.size(); i += 8) {
    if ((LoadWord(text.data() + i) & kHighBits) != 0) return false;
  }
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  }
  return true;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = SequenceLength(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string ReplaceInvalidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = SequenceLength(text, i);
    if (n == 0) {
      // One mark for each byte, not for each broken sequence: E2 82 41 gives two marks and then
      // "A".
      AppendUtf8(out, kReplacementChar);
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const std::size_t n = SequenceLength(text, i);
  if (n == 0) {
    ++i;
    return kReplacementChar;
  }
  const auto b0 = static_cast<unsigned char>(text[i]);
  // A single byte is taken whole, since the mask for n = 1 would cut bit 6 and turn 'A' (0x41)
  // into 0x01.
  char32_t c = n == 1 ? b0 : (b0 & (0x7F >> n));
  for (std::size_t k = 1; k < n; ++k)
    c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  i += n;
  return c;
}

}  // namespace kinloom
