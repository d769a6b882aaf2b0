#pragma once

// ANSEL (the character set GEDCOM names, with its GEDCOM additions) as
// Unicode: the bytes from 0x80 up, each either a character of its own or a
// combining mark. ANSEL writes a mark before its base letter, Unicode after
// it; the decoder does the reordering.

namespace kinloom {

// The character the byte stands for when it is one of ANSEL's special
// letters and symbols (0xA1 to 0xC8 and the GEDCOM additions); 0 otherwise.
char32_t AnselSpecial(unsigned char byte);
// The Unicode combining mark of a mark byte (0xE0 to 0xFE); 0 otherwise.
char32_t AnselMark(unsigned char byte);

}  // namespace kinloom
