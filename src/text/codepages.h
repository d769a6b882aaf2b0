#pragma once

// The single-byte code pages older GEDCOM files are written in: each byte
// below 0x80 is itself (controls stay controls), and each table gives the
// characters of the bytes 0x80 to 0xFF, 0 where the code page assigns none.

#include <array>

namespace kinloom {

using HighHalf = std::array<char32_t, 128>;

const HighHalf& Windows1252High();
const HighHalf& Cp437High();
const HighHalf& MacRomanHigh();

}  // namespace kinloom
