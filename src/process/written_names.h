#pragma once

// Name splitting for decoded text: every letter kept in the page form the run
// writes, sort keys and index letters from the name transliterated to ASCII,
// and every person shown, with or without a name.

#include <string_view>

#include "core/kinloom.h"

namespace kinloom {

class Warnings;

// The text shown for a person whose record has no name.
inline constexpr std::string_view kNoName = "(no name)";

// Splits the NAME of every loaded individual as BreakNames does, with
// page_text making the stored page form. The sort key is the transliterated
// surname, kKeyEnd, the written surname (WrittenSurname), kKeyEnd and the
// transliterated given names: so "van" sorts before "van Dyke", and people
// of one written surname stay together. Fills ged.alpha_usage. A person
// without a name is kept, shown as kNoName, with one warning for all.
void BreakWrittenNames(Text (*page_text)(std::string_view), Warnings& warnings);

// Sorts below every character of a name.
inline constexpr char kKeyEnd = '\x01';

// NFC, lower case by Unicode rules, control characters as blanks, blanks at
// both ends dropped.
std::string WrittenSurname(std::string_view surname);

}  // namespace kinloom
