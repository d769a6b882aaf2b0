#pragma once

// The name search of a modern site: search.htm and the index it reads, small
// script files that the page loads through <script> elements as the words of
// a query need them, so that it works from a folder on disk as well as from
// any static host.
//
// Files beside the pages:
//   search.js            the page's script (assets/search.js)
//   search-index.js      how many people, the people per part, the word parts
//   search-w-KEY.js      the indexed words beginning with KEY (mostly their
//                        first two characters) and the people each is part of
//   search-pN.js         people N*kSearchChunk on: link, "Surname, Given", years;
//                        the link is the person's page ("1c4/i12" for
//                        people/1c4/i12.htm), else the family-group entry

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "frame/site_frame.h"
#include "process/page_model.h"

namespace kinloom {
class PersonDirectory;
}

namespace kinloom {

inline constexpr long kSearchChunk = 2048;  // people per search-pN.js

struct SearchSettings {
  // Frames search.htm as every other page of the site is framed; none: the
  // page is not written.
  PageWriter write_page;
  // The birth and death years beside each name (never a living person's
  // under --private).
  bool years = true;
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

// The indexed words of a name part (plain UTF-8): the words of its ASCII key
// (runs of ASCII letters and digits of the transliteration, lower case),
// then the words as written (runs of letters, marks and digits of the text in
// NFC, lower case) that differ from every key word.
std::vector<std::string> IndexedWords(std::string_view plain);

// The year of a date in plain text (the first run of three or four digits),
// or empty.
std::string_view YearOf(std::string_view date);

// Sorted person numbers as the index files hold them: gaps and runs in a
// base-32 code of letters and digits (see Decode in assets/search.js).
std::string EncodePostings(const std::vector<std::uint32_t>& ids);

// A person's page as a result holds it: "people/1c4/i12.htm" is "1c4/i12".
void AppendPagePath(std::string& out, std::string_view page);

// The file name part of a word key: ASCII letters and digits as they are,
// every other character as '_', its code point in hex, '_'.
std::string KeyFileName(std::string_view key);

}  // namespace kinloom
