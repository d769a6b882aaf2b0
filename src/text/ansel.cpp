#include "text/ansel.h"

#include <array>

namespace kinloom {

namespace {

// Indexed by byte - 0xA0; 0 where ANSEL assigns nothing.
constexpr std::array<char32_t, 0x30> kSpecial = {
    0,       // A0
    0x0141,  // A1 L with stroke
    0x00D8,  // A2 O with stroke
    0x0110,  // A3 D with stroke
    0x00DE,  // A4 thorn
    0x00C6,  // A5 AE
    0x0152,  // A6 OE
    0x02B9,  // A7 modifier prime (soft sign)
    0x00B7,  // A8 middle dot
    0x266D,  // A9 flat
    0x00AE,  // AA registered
    0x00B1,  // AB plus-minus
    0x01A0,  // AC O with horn
    0x01AF,  // AD U with horn
    0x02BC,  // AE modifier apostrophe (alif)
    0,       // AF
    0x02BB,  // B0 modifier turned comma (ayn)
    0x0142,  // B1 l with stroke
    0x00F8,  // B2 o with stroke
    0x0111,  // B3 d with stroke
    0x00FE,  // B4 thorn
    0x00E6,  // B5 ae
    0x0153,  // B6 oe
    0x02BA,  // B7 modifier double prime (hard sign)
    0x0131,  // B8 dotless i
    0x00A3,  // B9 pound
    0x00F0,  // BA eth
    0,       // BB
    0x01A1,  // BC o with horn
    0x01B0,  // BD u with horn
    0x25A1,  // BE empty box (GEDCOM)
    0x25A0,  // BF black box (GEDCOM)
    0x00B0,  // C0 degree
    0x2113,  // C1 script l
    0x2117,  // C2 sound recording copyright
    0x00A9,  // C3 copyright
    0x266F,  // C4 sharp
    0x00BF,  // C5 inverted question mark
    0x00A1,  // C6 inverted exclamation mark
    0x00DF,  // C7 sharp s
    0x20AC,  // C8 euro
    0,       // C9
    0,       // CA
    0,       // CB
    0,       // CC
    0x0065,  // CD midline e (GEDCOM)
    0x006F,  // CE midline o (GEDCOM)
    0x00DF,  // CF es zet (GEDCOM)
};

// Indexed by byte - 0xE0; 0 where ANSEL assigns nothing.
constexpr std::array<char32_t, 0x20> kMark = {
    0x0309,  // E0 hook above
    0x0300,  // E1 grave
    0x0301,  // E2 acute
    0x0302,  // E3 circumflex
    0x0303,  // E4 tilde
    0x0304,  // E5 macron
    0x0306,  // E6 breve
    0x0307,  // E7 dot above
    0x0308,  // E8 diaeresis
    0x030C,  // E9 caron
    0x030A,  // EA ring above
    0xFE20,  // EB ligature, left half
    0xFE21,  // EC ligature, right half
    0x0315,  // ED comma above right
    0x030B,  // EE double acute
    0x0310,  // EF candrabindu
    0x0327,  // F0 cedilla
    0x0328,  // F1 ogonek
    0x0323,  // F2 dot below
    0x0324,  // F3 diaeresis below
    0x0325,  // F4 ring below
    0x0333,  // F5 double low line
    0x0332,  // F6 low line
    0x0326,  // F7 comma below
    0x031C,  // F8 left half ring below
    0x032E,  // F9 breve below
    0xFE22,  // FA double tilde, left half
    0xFE23,  // FB double tilde, right half
    0,       // FC
    0,       // FD
    0x0313,  // FE comma above
    0,       // FF
};

}  // namespace

char32_t AnselSpecial(unsigned char byte) {
  return byte >= 0xA0 && byte < 0xD0 ? kSpecial[byte - 0xA0] : 0;
}

char32_t AnselMark(unsigned char byte) {
  return byte >= 0xE0 ? kMark[byte - 0xE0] : 0;
}

}  // namespace kinloom
