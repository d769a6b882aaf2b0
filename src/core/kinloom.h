#pragma once

// The records, tables, counters and settings that every step of a run shares.
// A run fills them in a fixed order (settings, load, processing) and the report
// only reads them; ResetRun() brings everything back to the start of a run.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kinloom {

// A text owned by the run: a handle into the run's text arena. A default Text
// is absent (a null reference); a present Text may be empty. Handles are four
// bytes so that a million records stay small.
struct Text {
  std::uint32_t ref = 0;
  bool present() const { return ref != 0; }
  friend bool operator==(Text a, Text b) { return a.ref == b.ref; }
};

// Append-only store of the run's texts, released all at once by ResetRun().
// Each text is kept once with its length and a terminating NUL, in chunks that
// never move, so views of stored texts stay valid for the whole run.
class TextArena {
 public:
  static constexpr std::uint32_t kChunkBits = 20;
  static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
  static constexpr std::size_t kMaxText = 65535;

  // Throws std::bad_alloc when no memory (or no handle) is left.
  Text Store(std::string_view text);
  std::string_view View(Text t) const {
    if (!t.present()) return {};
    const char* p = chunks_[t.ref >> kChunkBits].get() + (t.ref & (kChunkSize - 1));
    const std::size_t len = static_cast<unsigned char>(p[0]) |
                            (static_cast<std::size_t>(static_cast<unsigned char>(p[1])) << 8);
    return {p + 2, len};
  }
  // NUL-terminated form, for printf-style formats.
  const char* CStr(Text t) const { return t.present() ? View(t).data() : ""; }
  std::size_t BytesUsed() const;

 private:
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::uint32_t used_ = kChunkSize;  // forces a first chunk on the first Store
};

// One distinct part of the names, a surname or the given names as a NAME line
// holds it, worked out once by the name step for every reader: people hold
// the handle of their parts.
struct NamePart {
  std::string raw;      // as the NAME holds it, between (or before) the slashes
  Text page;            // the page form the run writes; empty where nothing is shown
  std::string shown;    // batch runs: the page form, blanks at the ends dropped and
                        // each inner run of blanks made one
  std::string written;  // batch runs, surnames: NFC, lower case, blanks at the ends dropped
  std::string key;      // batch runs: transliterated to ASCII, trimmed, upper case

  // What the page form shows, as plain text.
  std::string_view plain() const;
};

class NameTable {
 public:
  using Handle = std::uint32_t;  // 0: none, a part without a page form
  NameTable() : parts_(1), pages_(1) {}
  const NamePart& operator[](Handle h) const { return parts_[h]; }
  // The page form alone, from a table of its own: the pages read it for
  // every person they show, and a million people make the parts too large
  // to stay in the caches.
  Text Page(Handle h) const { return pages_[h]; }
  Handle Add(NamePart part) {
    pages_.push_back(part.page);
    parts_.push_back(std::move(part));
    return static_cast<Handle>(parts_.size() - 1);
  }
  std::size_t size() const { return parts_.size(); }

 private:
  std::vector<NamePart> parts_;
  std::vector<Text> pages_;
};

struct Individual {
  char tag = 0;         // 'I' once loaded
  char valid = 0;       // 'Y' loaded, 'N' loaded without a name, 0 unused slot
  char sex = 0;         // first character of the SEX value, unconverted
  char deceased = 0;    // 'Y' DEAT seen, 'N' LVG seen or guessed living, 0 unknown
  char birth_flag = 0;  // 'Y' BIRT seen
  char placement = 0;   // 0 not placed, 'N' head, 'P' with parents, 'S' with spouse
  std::int32_t index = 0;
  std::int32_t page = -1;
  Text id;                        // plain text, without '@'
  Text name;                      // NAME value exactly as read
  Text title;                     // HTML form
  Text death_place;               // HTML form
  Text death_date;                // HTML form
  Text famc;                      // plain-text identifier; the last FAMC wins
  Text birth_place;               // HTML form
  Text birth_date;                // HTML form
  NameTable::Handle surname = 0;  // in Genealogy::names
  NameTable::Handle given_names = 0;
  Text sort_key;  // plain text, upper case
  // The spouse families are fams_count consecutive identifiers in
  // Genealogy::fams_pool from fams_first on (see Fams()).
  std::uint32_t fams_first = 0;
  std::int32_t fams_count = 0;
  std::int32_t famc_count = 0;
};

struct Family {
  char tag = 0;      // 'F' once loaded
  char valid = 0;    // 'Y' loaded, 0 unused slot
  char married = 0;  // 'Y' MARR seen
  std::int32_t index = 0;
  Text id;
  Text husband;
  Text wife;
  Text marriage_place;  // HTML form
  Text marriage_date;   // HTML form
  // child_count consecutive identifiers in Genealogy::children_pool.
  std::uint32_t children_first = 0;
  std::int32_t child_count = 0;
};

// A reference from the identifier index to a record: the kind the slot was
// entered as, and its position in that kind's table.
struct RecordRef {
  char kind = 0;  // 'I' or 'F'
  std::int32_t pos = 0;
};

struct IdIndex {
  struct Entry {
    Text key;  // the index's own copy of the identifier
    RecordRef record;
    std::uint32_t next = 0;   // 1 + position of the next entry of the chain; 0 ends it
    std::uint64_t check = 0;  // the key itself when short, else a hash of it
  };
  std::vector<std::uint32_t> hash_table;  // 1 + position of the chain's head; 0 empty
  long hash_table_size = 0;
  std::vector<Entry> entries;
  // The record each reference held in the tables names, or -1 (see
  // ResolveReferences in utils/idindex.h).
  std::vector<std::int32_t> resolved;
};

// The build date ("Dec 22 2026") and time ("14:05:09") shown in the credit.
struct BuildStamp {
  std::string date;
  std::string time;
};

struct RunSettings {
  std::string InFileName;
  long idx_per_page = 20;
  char Gendex_yn = 'N';
  char Gender_yn = 'N';
  char Eclipse_yn = 'N';
  long BornAfterYear = 1880;
  long MarriedAfterYear = 1900;
  char DatesOnIndex_yn = 'N';
  char Colors_yn = 'N';
  std::string Colors_background = "FFFFFF";
  std::string Colors_text = "000000";
  std::string Colors_link = "FF0000";
  std::string Colors_vlink = "0000FF";
  std::string IndexFileName = "index";
  std::string BackgroundImage;
  std::string MainPageName;
  std::string UserName;
  std::array<std::string, 10> UserAddress;
  std::string UserPhone;
  std::string UserEMail;
  std::string UserHomepage;
  std::string datestring;  // ends with '\n'
  // Where the pages go, ending with '/'; the dialogue's run always writes
  // "./html/", which its messages name.
  std::string OutputDir = "./html/";
};

// What the file says of itself, for the main page (FileFactsReader); the
// batch rules keep it, the dialogue's do not.
struct FileFacts {
  std::string header_note;  // HEAD NOTE, plain text, CONT lines as line breaks
  std::string submitter;    // the NAME of the header's SUBM record, plain text
  long sources = 0;         // SOUR records
};

struct Genealogy {
  TextArena texts;
  std::vector<Individual> individual;
  std::vector<Family> family;
  std::vector<std::int32_t> individual_sort;
  std::vector<std::int32_t> page_location;
  std::vector<Text> fams_pool;
  std::vector<Text> children_pool;
  IdIndex index;
  NameTable names;
  long NumIndivid = 0;
  long NumFamily = 0;
  long MAX_INDIVIDUALS = 0;
  long MAX_FAMILIES = 0;
  long SortCtr = 0;
  long pctr = 0;
  long num_surnames = 0;
  std::array<char, 27> alpha_usage{};
  char Lvg_Flags_Detected = 'N';
  int char_set = 0;  // 0 unknown, 1 ASCII, 2 ANSEL, 3 UNICODE
  FileFacts file;
};

// The program's version text and its author, shown in the banner and the
// credit paragraph of the main page.
inline constexpr const char* kVersion = "0.22";
inline constexpr const char* kAuthorName = "the KINLOOM developers";
inline constexpr const char* kAuthorEMail = "kinloom@kinloom.example";
inline constexpr const char* kHomepage = "https://kinloom.example/";
inline constexpr const char* kNotice = "Copyright (C) 2026 the KINLOOM developers.";
inline constexpr const char* kCopyrightYear = "2026";  // the year of kNotice

inline RunSettings settings;  // with ged, the only process-wide state of a run
inline Genealogy ged;

inline void ResetRun() {
  settings = {};
  ged = {};
}

inline std::string_view Str(Text t) {
  return ged.texts.View(t);
}
inline const char* CStr(Text t) {
  return ged.texts.CStr(t);
}

inline std::string_view NamePart::plain() const {
  return Str(page).empty() ? std::string_view() : std::string_view(raw);
}

inline const NamePart& Surname(const Individual& p) {
  return ged.names[p.surname];
}
inline const NamePart& GivenNames(const Individual& p) {
  return ged.names[p.given_names];
}
inline Text SurnamePage(const Individual& p) {
  return ged.names.Page(p.surname);
}
inline Text GivenPage(const Individual& p) {
  return ged.names.Page(p.given_names);
}

inline Text Fams(const Individual& p, std::int32_t k) {
  return ged.fams_pool[p.fams_first + k];
}
inline Text Child(const Family& f, std::int32_t k) {
  return ged.children_pool[f.children_first + k];
}

}  // namespace kinloom
