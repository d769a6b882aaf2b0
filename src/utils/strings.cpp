/*
 * Stores the run's texts in an arena of fixed-size chunks and holds the bodies of small text
 * helpers. allocstr passes a text to the arena and turns std::bad_alloc into the fatal exit, so
 * its callers get a handle or no return at all. The comparing, number-reading and blank-folding
 * helpers work on views and share no state.
 */
#include "utils/strings.h"

#include <cstring>
#include <new>

#include "utils/fatal.h"

namespace kinloom {

Text TextArena::Store(std::string_view text) {
  if (text.size() > kMaxText) throw std::bad_alloc();
  const auto need = static_cast<std::uint32_t>(text.size() + 3);
  // A text never spans two chunks: if it does not fit, the rest of the old chunk stays unused. The
  // chunk number must fit in the handle's bits above kChunkBits, hence the limit.
  if (used_ + need > kChunkSize) {
    if (chunks_.size() >= (std::size_t{1} << (32 - kChunkBits))) throw std::bad_alloc();
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunkSize));
    // Offset 0 of the first chunk would be handle 0, which means absent.
    used_ = chunks_.size() == 1 ? 1 : 0;
  }
  const auto chunk = static_cast<std::uint32_t>(chunks_.size() - 1);
  char* p = chunks_.back().get() + used_;
  // Two length bytes, low one first, then the text and a NUL: "abc" takes 6 bytes.
  p[0] = static_cast<char>(text.size() & 0xFF);
  p[1] = static_cast<char>(text.size() >> 8);
  if (!text.empty()) std::memcpy(p + 2, text.data(), text.size());
  p[2 + text.size()] = '\0';
  const Text t{(chunk << kChunkBits) | used_};
  used_ += need;
  return t;
}

std::size_t TextArena::BytesUsed() const {
  return chunks_.empty() ? 0 : (chunks_.size() - 1) * kChunkSize + used_;
}

void DieOutOfStringMemory() {
  Die(1, {"ERROR Allocatiing string, insufficient memory, KINLOOM exiting\n"});
}

Text allocstr(std::string_view text) {
  try {
    return ged.texts.Store(text);
  } catch (const std::bad_alloc&) {
    DieOutOfStringMemory();
  }
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

long ReadDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && IsAsciiDigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Clamping at each digit keeps the next multiplication within long long. 2147483648 survives
    // until the sign is known, since it is in range only when negative.
    if (value > 2147483648LL) value = 2147483648LL;
  }
  if (negative) return static_cast<long>(-value);
  return static_cast<long>(value > 2147483647LL ? 2147483647LL : value);
}

void AppendWords(std::string& out, std::string_view text) {
  text = TrimBlanks(text);
  // Most texts are short and need nothing: one pass tells.
  bool clean = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\t' || (c == ' ' && i + 1 < text.size() && text[i + 1] == ' ')) {
      clean = false;
      break;
    }
  }
  if (clean) {
    out += text;
    return;
  }
  // A blank is written only once another character follows, so "a \t b" gives "a b".
  bool gap = false;
  for (const char c : text) {
    if (c == ' ' || c == '\t') {
      gap = true;
      continue;
    }
    if (gap) out += ' ';
    gap = false;
    out += c;
  }
}

}  // namespace kinloom
