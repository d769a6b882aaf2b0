#pragma once

// The rules by which the two passes read a GEDCOM file, chosen once per run by
// its driver: the dialogue's (the classic rules, which every step before the
// batch mode followed) or the batch mode's.

#include <string>
#include <string_view>

#include "core/kinloom.h"
#include "parser/tokenizer.h"

namespace kinloom {

// How a level-0 line is told to open an individual or a family record.
enum class RecordRule {
  kSubstring,  // a token with '@' on a line that holds "INDI" (else "FAM")
  kTag,        // the tag behind the identifier: "0 @X@ INDI", "0 @X@ FAM"
};

// Which of several NAME, TITL, BIRT, DEAT, MARR lines of a record, and of
// several DATE or PLAC lines of one event, gives the record its value.
enum class ValueRule {
  kLastWins,
  kFirstWins,  // the file's order of preference
};

// What a reference (FAMC, FAMS, HUSB, WIFE, CHIL) that names no record, or a
// record of the other kind, and a duplicated identifier do to the run.
enum class ReferenceRule {
  // The dialogue's: a duplicate ends the run in pass 2, a broken reference
  // when a later step asks for it.
  kClassic,
  // The same messages, but every reference is checked once loading is done.
  kStrict,
  // Broken references are left out and duplicates kept, each with a warning.
  kLenient,
};

struct LoadRules {
  LineRules lines;
  RecordRule records = RecordRule::kSubstring;
  ValueRule values = ValueRule::kLastWins;
  ReferenceRule references = ReferenceRule::kClassic;
  // The stored page form of TITL, DATE and PLAC values.
  Text (*page_text)(std::string_view) = nullptr;
  // Blank lines and lines without a level are counted in one warning.
  bool warn_skipped_lines = false;
  // The longest NAME and identifier, and the longest TITL, DATE or PLAC,
  // stored whole; a longer one is cut at a character boundary, with a
  // warning. The dialogue stores every value as read.
  std::size_t longest_name = std::string_view::npos;
  std::size_t longest_page_value = std::string_view::npos;
  // Control characters are dropped from the stored values, with one warning.
  bool drop_controls = false;
  // The escaped '@' of NAME, TITL, DATE and PLAC values read as the file's
  // version writes it: GEDCOM 7 doubles a value's leading '@' only, earlier
  // versions every '@'. The dialogue stores "@@" as read.
  bool decode_at_signs = false;
  // By the tag rule, INDI and FAM records without an identifier ("0 INDI")
  // are loaded too, under an identifier of their own (load/unidentified.h).
  bool keep_unidentified = false;
  // A reference to @VOID@ that names no record is the empty pointer: left out
  // without a warning.
  bool void_pointer = false;
  // A family link that only the person or only the family gives is joined
  // both ways, with one warning that counts them, so that the pages, which
  // follow the links from both ends, lose neither side.
  bool join_one_sided = false;
  // The file as the warnings and refusals name it.
  std::string file;
  // What the file says of itself goes to ged.file (FileFactsReader).
  bool keep_file_facts = false;
};

// The dialogue's rules; page_text is to_html.
LoadRules ClassicLoadRules();

// The batch mode's: whole lines ended by LF, CR LF or CR, the level first on
// its line, records told by their tag, those without identifier kept, the
// first of several values, '@' signs decoded, references by references
// (kStrict or kLenient), @VOID@ empty and one-sided links joined. page_text
// makes the page form of the decoded text (NumericRefHtml or Utf8Html). The
// file facts are kept.
LoadRules BatchLoadRules(ReferenceRule references, Text (*page_text)(std::string_view),
                         std::string file);

// The longest value stored whole by the batch rules; a longer one is cut at a
// character boundary, with a warning. The page form may write a character six
// times as long ("&quot;"), so the page values stop at a sixth of the text
// store's limit; so does NAME, stored as read, whose parts the name step
// stores in their page forms.
inline constexpr std::size_t kLongestPageValue = TextArena::kMaxText / 6;
inline constexpr std::size_t kLongestName = kLongestPageValue;

}  // namespace kinloom
