#pragma once

// The one spelling of a word that the search index stores and that the page
// script makes of a query word, in any script: assets/search-fold.js is the
// same function for the page, and the two must agree on every character.
//
// A word is folded by:
//   1. compatibility decomposition (NFKD), so that ligatures, full-width
//      forms and presentation forms become their letters ("ﬁ", "ĳ" -> "fi",
//      "ij") and accented letters their letter and marks;
//   2. dropping every combining mark (accents, tonos, harakat, niqqud, the
//      Vietnamese tones, the dot of "İ", the iota below of "ᾳ", the voicing
//      marks of kana) except the dependent vowel signs of the Indic and
//      South-East Asian scripts, which spell a vowel of the word as a letter
//      does ("राम" keeps its "ा");
//   3. full case folding ("ß" -> "ss", "ς" and "Σ" -> "σ");
//   4. spelling the letters that decomposition leaves whole as the index's
//      ASCII keys spell them ("ł" -> "l", "ø" -> "o", "æ" -> "ae", "þ" ->
//      "th", "ı" -> "i", ...);
//   5. composition (NFC), so that what is left reads as written (Han, Hangul
//      and kana without voicing marks stay as they are).
//
// German writes "ä", "ö", "ü" as "ae", "oe", "ue" where it has no umlaut, so a
// word with an umlaut has a second spelling: "Müller" is stored as "muller"
// and "mueller". A query word is looked up in every form FoldedForms gives,
// so "mueller" and "muller" both find Müller, "müller" also finds Mueller, and
// no other word with "ae" is made to match one with "a" ("Michael" stays
// apart from "Michal").

#include <string>
#include <string_view>
#include <vector>

namespace kinloom {

// The folded spelling of utf8 (invalid bytes count as U+FFFD). ASCII text is
// only lower-cased.
std::string FoldWord(std::string_view utf8);

// FoldWord(utf8) first, then, when the text has "ä", "ö" or "ü" (in any
// case), the same folding with "ae", "oe", "ue" for them.
std::vector<std::string> FoldedForms(std::string_view utf8);

}  // namespace kinloom
