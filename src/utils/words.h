#pragma once

// Eight bytes tested at once, for the loops that pass over every byte of the
// GEDCOM file and of the pages.

#include <cstdint>
#include <cstring>

namespace kinloom {

inline constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Eight bytes from p, which need not be aligned.
inline std::uint64_t LoadWord(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// Not zero exactly when w holds a zero byte. The high bit of the first zero
// byte is set, and none below it, so on a little-endian machine
// countr_zero / 8 is its position; bytes above it may be flagged wrongly.
constexpr std::uint64_t ZeroBytes(std::uint64_t w) {
  return (w - kEveryByte) & ~w & kHighBits;
}

// The same for the bytes of w that equal c.
constexpr std::uint64_t BytesEqual(std::uint64_t w, char c) {
  return ZeroBytes(w ^ (kEveryByte * static_cast<unsigned char>(c)));
}

}  // namespace kinloom
