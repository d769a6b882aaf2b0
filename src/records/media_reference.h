#pragma once

// The media a record links, as the file writes them: GEDCOM 5.5.1 OBJE
// (inline, or a pointer to an OBJE record), GEDCOM 7 OBJE records with their
// FILE, FORM, MEDI, TITL and the link's CROP, and the vendors' _PHOTO (a
// person's picture) and _FILE (a FILE by another name). Plain values: what a
// reference finds on disk is decided elsewhere.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_tree.h"

namespace kinloom {

struct MediaFile {
  std::string file;    // the path or address as written
  std::string form;    // "jpg" (5.5.1) or "image/jpeg" (7.0)
  std::string medium;  // MEDI, or 5.5.1's TYPE under FORM: "photo", "book"
  std::string title;   // the file's own TITL
};

// GEDCOM 7 CROP, as written: a part that is missing or not a whole number is
// left out.
struct MediaCrop {
  std::optional<long> top, left, height, width;
};

struct MediaReference {
  std::string record;    // the OBJE record's identifier, for a pointer
  bool missing = false;  // a pointer to no such record: no file
  std::vector<MediaFile> files;
  std::string title;     // the link's TITL, else the record's (5.5.1)
  bool primary = false;  // _PRIM Y, or a _PHOTO link
  std::optional<MediaCrop> crop;
};

// The record with an identifier (without '@'); an empty tree when there is
// none. Records that link others are read through it, one step each: no
// pointer is followed further, so cycles of pointers end at once.
using RecordLookup = std::function<RecordTree(std::string_view xref)>;

// A tag that links media from the line it stands under.
bool IsMediaTag(std::string_view tag);

// The reference at line n of t (an OBJE, _PHOTO or _FILE line), with the
// OBJE record of a pointer read through lookup.
MediaReference MediaReferenceOf(const RecordTree& t, int n, const RecordLookup& lookup);

// Every media reference among the children of n, in file order.
std::vector<MediaReference> ExtractMedia(const RecordTree& t, int n, const RecordLookup& lookup);

}  // namespace kinloom
