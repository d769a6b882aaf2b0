#pragma once

// Daitch–Mokotoff Soundex, by which the search finds surnames that sound
// alike: Meyer, Maier, Mayer and Meier all code as 619000. A name's letters
// are read in groups (the longest group of the rules' table that starts at
// each letter), and each group gives the digits its table row has for the
// start of the name, for before a vowel, or for anywhere else; a group with
// two readings ("ch" as in Bach or as in Charlie, "rz" as "r" and "z" or as
// Polish "ż") gives a code for each. A group whose digits end those of the
// group just before adds nothing ("pp", "ks" then "z"), unless a letter that
// gives no digit (a vowel) parts the two; six digits make a code, and a
// shorter one is filled with zeros.
// assets/search-soundex.js is the same function for the page; the two agree
// on every word.

#include <string>
#include <string_view>
#include <vector>

namespace kinloom {

class AsciiTransliterator;

// The codes of the letters a-z of word (either case; every other character
// is passed over, so give it folded), the first reading of each group first,
// each code once; none when word has no such letter.
std::vector<std::string> DaitchMokotoff(std::string_view word);

// The codes of a name in any script: its folded form (FoldWord), or, when
// that has letters outside a-z, the folded form of its Latin spelling by
// ascii, so that "Мейер" codes as Mejer does. The page codes only the Latin
// letters of a query, as it has no transliteration.
std::vector<std::string> SoundexCodes(std::string_view name, AsciiTransliterator& ascii);

}  // namespace kinloom
