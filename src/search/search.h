#pragma once

// The name search of a modern site: search.htm and the index it reads, small
// script files that the page loads through <script> elements as the words of
// a query need them, so that it works from a folder on disk as well as from
// any static host.
//
// Files beside the pages:
//   search.js            the page's script (assets/search.js)
//   search-index.js      how many people, the people per part, the word parts
//   search-fold.js,      the folding of a query word and its sounds-alike
//   search-soundex.js    codes, twins of folding.h and soundex.h
//   search-w-KEY.js      the indexed words of KEY (see WordKey) and of the
//                        keys after it up to the next file's, each word
//                        with the people it is part of
//   search-pN.js         people N*kSearchChunk on: link, years, the number
//                        of the birth place and the name as the pages head it;
//                        the link is the person's page ("1c4/i12" for
//                        people/1c4/i12.htm), else the family-group entry
//   search-lN.js         the birth places N*kPlaceChunk on, the commonest
//                        first
//
// A person's words are the words of the name (surname, given names, title
// and suffix), the sounds-alike codes of the surname ("=619000"), the years
// of birth, death and marriage and the words of those places; of somebody
// whose dates are hidden, only the name and its codes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "frame/site_frame.h"
#include "i18n/message_catalog.h"
#include "process/page_model.h"

namespace kinloom {
class PersonDirectory;
}

namespace kinloom {

inline constexpr long kSearchChunk = 2048;       // people per search-pN.js
inline constexpr std::size_t kPlaceChunk = 512;  // places per search-lN.js
// The words that do not start with an ASCII character share this many files
// by their first code point: the scripts of Han or Hangul have thousands of
// first characters.
inline constexpr int kSearchBuckets = 32;

struct SearchSettings {
  // Frames search.htm as every other page of the site is framed; none: the
  // page is not written.
  PageWriter write_page;
  // The birth and death years beside each name (never a living person's
  // under --private).
  bool years = true;
  // The page's and the script's words; a language other than English hands
  // the script its messages in the page.
  Catalog words;
  // Where each person's own page is, which a result then links to; none:
  // results link to the family-group entries.
  const PersonDirectory* people = nullptr;
};

// Writes search.htm, search.js and the index files into dir for the people of
// model in its sorted order, with its addresses and what it hides. A file
// that cannot be written ends the run (status 1).
void WriteSearch(const std::filesystem::path& dir, const PageModel& model,
                 const SearchSettings& s = {});

// The pieces below are what the files are made of, for the tests.

// text as the inside of a double-quoted script string that no HTML parser
// or script parser can be led out of.
void AppendJsString(std::string& out, std::string_view utf8);

// The indexed words of a name part, title or place (plain UTF-8): the words
// of its ASCII key (runs of ASCII letters and digits of the transliteration,
// lower case), then the words as written (runs of letters, marks and digits
// of the text in NFC) in each of their folded forms (FoldedForms) that
// differs from every word before.
std::vector<std::string> IndexedWords(std::string_view plain);

// The year of a date in plain text (the first run of three or four digits),
// or empty.
std::string_view YearOf(std::string_view date);

// Sorted person numbers as the index files hold them: gaps and runs in a
// base-32 code of letters and digits (see Decode in assets/search.js).
std::string EncodePostings(const std::vector<std::uint32_t>& ids);

// A person's page as a result holds it: "people/1c4/i12.htm" is "1c4/i12".
void AppendPagePath(std::string& out, std::string_view page);

// The index file a word is in before any split: its first two characters,
// or, for a word not starting with an ASCII character, "#" and its first
// code point modulo kSearchBuckets.
std::string WordKey(std::string_view word);

// The name of a result as plain text, as the pages head the person: "Surname,
// Given Title", without the comma where either side is empty.
std::string ResultName(const Individual& p);

// The file name part of a word key: ASCII letters and digits as they are,
// every other character as '_', its code point in hex, '_'.
std::string KeyFileName(std::string_view key);

}  // namespace kinloom
