#pragma once

// Where the page of a person or a source lives in the site, decided by the
// record alone so that publishing the file again, with people added, removed
// or reordered, never moves it.
//
// The scheme, as the manual gives it:
//
//   Each person has a page people/DIR/NAME.htm and each source a page sources/DIR/NAME.htm. NAME
//   comes from the record's UID (or _UID) where it has one, and from its identifier otherwise. A
//   key of up to 40 capital ASCII letters and digits is written in lower case: I1234 becomes i1234.
//   Any other key is written as its ASCII letters (in lower case) and digits, every run of other
//   characters between them as one hyphen, at most 40 characters (a single "x" where none is left),
//   followed by a hyphen and 8 characters of a hash of the whole key, so that keys that differ only
//   in case or in characters left out still get names of their own: i1 becomes i1-pn4xv26a. The
//   names of Windows devices (con, nul, com1, ...) are written the second way too. A name made from
//   a UID starts with "u_"; a record without identifier or UID is named "n_" followed by its
//   position among the records of its kind that have neither, counting from 1. DIR is three
//   hexadecimal digits, 000 to 3ff: the 64-bit FNV-1a hash of NAME modulo 1024: a ten-million-
//   person file puts about 9,800 pages in each folder, far below 50,000, and the number of folders
//   never changes as the file grows. Names hold only a-z, 0-9, "-" and "_", valid in any address
//   and on file systems that ignore case.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kinloom {

// What names a record's page: its UID where it has one, else its identifier
// (without '@'), else its position among the records of its kind that have
// neither, counted from 0 in file order. A UID that two records of the file
// share names neither: the caller passes it empty for both.
struct RecordKey {
  std::string_view uid;
  std::string_view xref;
  std::size_t position = 0;
};

inline constexpr int kPageFolders = 1024;

// The file name of the record's page, without folder or extension: "i1234".
std::string RecordPageName(const RecordKey& key);

// The folder of a page name, 0 to kPageFolders - 1.
int PageFolder(std::string_view name);

// "people/1c4/i1234.htm" and "sources/0a2/s12.htm", relative to the site.
std::string PersonPagePath(const RecordKey& key);
std::string SourcePagePath(const RecordKey& key);

// 64-bit FNV-1a, the hash the names and folders are made with.
std::uint64_t Fnv1a64(std::string_view bytes);

}  // namespace kinloom
