// Every shared real file, decoded as the batch mode decodes it, is read
// record by record through the offsets table, and each person's extracted
// record is held against an independent walk of the raw lines: every fact
// line of the person and of their spouse families that carries a value, a
// date or a place, every name, alias and title, every note's text, every
// citation and every media link must be found in it.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "records/person_record.h"
#include "records/record_index.h"
#include "test_util.h"
#include "text/decode.h"
#include "utils/strings.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;

using testing::kNoSharedFolder;

std::vector<std::string> SharedFiles() {
  return testing::SharedGedcomPaths();
}
std::string Decoded(const fs::path& path) {
  return testing::DecodedFile(path);
}

// The test's own reading of the lines, kept apart from the module's.
struct RawLine {
  int level = 0;
  std::string xref, tag, value;
  bool pointer = false;
};

bool Blank(char c) {
  return c == ' ' || c == '\t';
}

// Splits one line and returns false when it has no level or no tag. For "0 @I1@ INDI" it gives
// level 0, xref "I1", tag "INDI" and an empty value. After a false return out may be partly
// filled, so the caller discards it.
bool Cut(std::string_view s, RawLine& out) {
  if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
  std::size_t i = s.find_first_not_of(" \t");
  if (i == std::string_view::npos || s[i] < '0' || s[i] > '9') return false;
  out = {};
  // The level is capped after each digit, so a long run of digits cannot overflow: the largest
  // step is 1,000,000 * 10 + 9.
  while (i < s.size() && s[i] >= '0' && s[i] <= '9')
    out.level = std::min(out.level * 10 + (s[i++] - '0'), 1000000);
  if (i == s.size() || !Blank(s[i])) return false;
  while (i < s.size() && Blank(s[i])) ++i;
  auto word = [&] {
    const std::size_t start = i;
    while (i < s.size() && !Blank(s[i])) ++i;
    return std::string(s.substr(start, i - start));
  };
  std::string first = word();
  if (!first.empty() && first[0] == '@') {
    // Both '@' signs are cut off. Without a closing one, what follows the first '@' is taken.
    out.xref = first.substr(
        1, first.size() >= 2 && first.back() == '@' ? first.size() - 2 : std::string::npos);
    while (i < s.size() && Blank(s[i])) ++i;
    first = word();
  }
  if (first.empty()) return false;
  out.tag = first;
  // Only one blank is skipped, so further blanks stay in the value, as CONC lines need.
  if (i < s.size()) out.value = std::string(s.substr(i + 1));
  return true;
}

// The two vectors run in step. A parent always stands before its child, and only the record's
// first line has -1, because a line of level 0 opens a new record.
struct RawRecord {
  std::vector<RawLine> lines;
  std::vector<int> parent;  // of each line, -1 for the first
};

// Reads the whole text into records, independently of the code under test. The constructor works
// in a fixed order: it first cuts the lines and links parents, then finds the version, and only
// then finishes the values, because Unescape depends on seven.
class RawFile {
 public:
  RawFile(std::string_view text) {
    std::size_t pos = 0;
    std::vector<int> open;
    while (pos < text.size()) {
      std::size_t nl = text.find('\n', pos);
      if (nl == std::string_view::npos) nl = text.size();
      RawLine line;
      const bool ok = Cut(text.substr(pos, nl - pos), line);
      // Moved on before the test for a bad line, or skipping one would loop forever.
      pos = nl + 1;
      if (!ok) continue;
      if (line.level == 0) {
        records.emplace_back();
        open.clear();
      }
      // Lines before the first level-0 line belong to no record and are dropped.
      if (records.empty()) continue;
      RawRecord& r = records.back();
      // open holds the chain of lines above the current one. With levels 0, 1, 4, 2 the line at 4
      // gets the line at 1 as parent, then the 2 closes the 4 and gets that same parent.
      while (!open.empty() && r.lines[static_cast<std::size_t>(open.back())].level >= line.level) {
        open.pop_back();
      }
      r.parent.push_back(open.empty() ? -1 : open.back());
      open.push_back(static_cast<int>(r.lines.size()));
      r.lines.push_back(std::move(line));
    }
    seven = false;
    for (std::size_t i = 0; !records.empty() && i < records[0].lines.size(); ++i) {
      const RawLine& l = records[0].lines[i];
      // The parent is tested because other structures of a header can carry a VERS line too.
      if (l.tag == "VERS" && records[0].parent[i] >= 0 &&
          records[0].lines[static_cast<std::size_t>(records[0].parent[i])].tag == "GEDC") {
        seven = !l.value.empty() && l.value[0] == '7';
      }
    }
    for (std::size_t r = 0; r < records.size(); ++r) {
      RawRecord& rec = records[r];
      for (std::size_t i = 0; i < rec.lines.size(); ++i) Finish(rec, i);
      const std::string& xref = rec.lines[0].xref;
      // The first record with an identifier keeps it, the same choice the index's Find makes.
      if (!xref.empty() && by_xref.count(xref) == 0) by_xref[xref] = r;
    }
  }

  // The line's value: a pointer's identifier, or the text with the file's
  // '@' escapes undone and its CONT and CONC lines joined.
  void Finish(RawRecord& rec, std::size_t i) {
    RawLine& l = rec.lines[i];
    // Continuation lines keep their raw value, since the line above them unescapes each piece when
    // joining.
    if (l.tag == "CONT" || l.tag == "CONC") return;
    std::string v = l.value;
    while (!v.empty() && Blank(v.back())) v.pop_back();
    // The search from position 1 must meet its first '@' or blank at the very end: "@F1@" gives 3,
    // its last position. A second '@' marks an escaped sign and '#' a calendar, so both stay text.
    if (v.size() >= 3 && v.front() == '@' && v.back() == '@' && v[1] != '@' && v[1] != '#' &&
        v.find_first_of("@ ", 1) == v.size() - 1) {
      l.pointer = true;
      l.value = v == "@VOID@" ? "" : v.substr(1, v.size() - 2);
      return;
    }
    std::string joined = Unescape(l.value);
    for (std::size_t j = i + 1; j < rec.lines.size(); ++j) {
      // A line at the same level or above ends the subtree. Deeper lines with another parent are
      // passed over, so each CONT joins only its own line.
      if (rec.lines[j].level <= l.level) break;
      if (rec.parent[j] != static_cast<int>(i)) continue;
      if (rec.lines[j].tag == "CONT") joined += "\n" + Unescape(rec.lines[j].value);
      if (rec.lines[j].tag == "CONC") joined += Unescape(rec.lines[j].value);
    }
    l.value = joined;
  }

  std::string Unescape(const std::string& v) const {
    // Version 7 doubles only a leading '@': "@@Joe" becomes "@Joe" and "a@@b" is unchanged.
    if (seven) return v.rfind("@@", 0) == 0 ? v.substr(1) : v;
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
      out += v[i];
      // The second of a pair is skipped, so "a@@b" becomes "a@b" and four signs become two.
      if (v[i] == '@' && i + 1 < v.size() && v[i + 1] == '@') ++i;
    }
    return out;
  }

  const RawRecord* Find(const std::string& xref) const {
    const auto it = by_xref.find(xref);
    // The pointer goes into records, which must not grow while it is in use.
    return it == by_xref.end() ? nullptr : &records[it->second];
  }

  std::vector<RawRecord> records;
  std::map<std::string, std::size_t> by_xref;
  bool seven = false;
};

// Tags of a person's or family's record that are no facts: they are names,
// links, bookkeeping or media, each checked elsewhere or left out on purpose.
const std::set<std::string> kNotFacts = {
    "NAME", "SEX",  "FAMC",    "FAMS",   "HUSB",  "WIFE", "CHIL", "ALIA", "_MARNM",
    "_AKA", "TITL", "NOTE",    "SNOTE",  "SOUR",  "OBJE", "ASSO", "CHAN", "CREA",
    "RIN",  "REFN", "AFN",     "RFN",    "RESN",  "SUBM", "UID",  "_UID", "EXID",
    "_UPD", "FSID", "_FSFTID", "_PHOTO", "_PRIM", "ANCI", "DESI", "CONT", "CONC"};

// Why a note or citation line is not looked for in the model, or empty:
// media and change records keep their own notes, and a citation within a
// citation is not read.
std::string LeftOut(const RawRecord& r, std::size_t line) {
  bool in_citation = false;
  for (int a = r.parent[line]; a > 0; a = r.parent[static_cast<std::size_t>(a)]) {
    const std::string& tag = r.lines[static_cast<std::size_t>(a)].tag;
    if (tag == "OBJE" || tag == "CHAN") return "under " + tag;
    if (tag == "SOUR") {
      // A SOUR line with any SOUR above it is nested. A note is left out only when two SOUR lines
      // stand above it, so the notes of a plain citation are still looked for.
      if (in_citation || r.lines[line].tag == "SOUR") return "citation under citation";
      in_citation = true;
    }
  }
  return {};
}

// Counts for one file, or for all files in Totals. found and missing count a family's lines once
// for each spouse who has them, lines and elsewhere only once per family.
struct Tally {
  std::map<std::string, long> found;      // kind -> lines found in the model
  std::map<std::string, long> missing;    // kind -> lines missing
  std::map<std::string, long> elsewhere;  // notes and citations of structures left out
  std::map<std::string, long> lines;      // distinct lines looked for, by kind
  // At most 20 per file, so one broken rule does not flood the output.
  std::vector<std::string> examples;
};

// Made on first use and shared by the tests and the printer of one process.
Tally& Totals() {
  static Tally t;
  return t;
}

// Takes each wanted entry out of have, which is a copy for that reason. Repeats count: two equal
// lines wanted and one held give one found and one missing. Entries left over in have are not
// reported, so the check runs in one direction only.
void Check(const std::string& kind, const std::multiset<std::string>& want,
           std::multiset<std::string> have, Tally& tally, const std::string& who) {
  for (const std::string& w : want) {
    const auto it = have.find(w);
    if (it != have.end()) {
      // Erasing by iterator removes a single copy. Erasing by value would remove all equal ones
      // and make repeats look missing.
      have.erase(it);
      ++tally.found[kind];
    } else {
      ++tally.missing[kind];
      if (tally.examples.size() < 20) tally.examples.push_back(who + " " + kind + ": " + w);
    }
  }
}

// The person's own facts have an empty family, so a birth reads "|BIRT||1900|Paris" and a marriage
// in F1 "F1|MARR||1920|Paris". Both sides must build the key in the same order.
std::string FactKey(const std::string& family, const std::string& tag, const std::string& value,
                    const std::string& date, const std::string& place) {
  return family + "|" + tag + "|" + value + "|" + date + "|" + place;
}

// A media link as both sides name it: its record, or its first file.
std::string MediaKey(const MediaReference& m) {
  // The '@' keeps a record's identifier apart from a file of the same name.
  if (!m.record.empty()) return "@" + m.record;
  return m.files.empty() ? std::string() : m.files.front().file;
}

// Points at a local set of the person being checked, so it is set before the first AddMedia and
// cleared at the end of that person's turn. While it is null, AddMedia does nothing.
std::multiset<std::string>* have_media = nullptr;  // where AddNotesAndCitations puts media

void AddMedia(const std::vector<MediaReference>& media) {
  if (have_media == nullptr) return;
  for (const MediaReference& m : media) have_media->insert(MediaKey(m));
}

void AddNotesAndCitations(const std::vector<RecordNote>& notes,
                          const std::vector<Citation>& citations, std::multiset<std::string>& n,
                          std::multiset<std::string>& c) {
  for (const RecordNote& x : notes) n.insert(x.text);
  for (const Citation& x : citations) {
    // A cited record is written as '@' and its identifier, a citation in words as its text, in the
    // same form as want_citations.
    c.insert(x.pointer ? "@" + x.source : x.text);
    // The notes of a citation go into the same set as the others, because the raw walk does not
    // separate them either.
    for (const RecordNote& y : x.notes) n.insert(y.text);
    AddMedia(x.media);
  }
}

// A _FILE line below an OBJE passes this test too, but LeftOut then sets it aside as "under OBJE",
// so the link is not counted twice.
bool IsMediaLine(const std::string& tag) {
  return tag == "OBJE" || tag == "_PHOTO" || tag == "_FILE";
}

// The media link at line i of r, as MediaKey names it.
std::string RawMediaKey(const RawRecord& r, std::size_t i) {
  const RawLine& l = r.lines[i];
  if (l.pointer) return l.value.empty() ? std::string() : "@" + l.value;
  // A line other than OBJE names its file in its own value.
  if (l.tag != "OBJE") return std::string(TrimBlanks(l.value));
  for (std::size_t j = i + 1; j < r.lines.size() && r.lines[j].level > l.level; ++j) {
    if (r.parent[j] == static_cast<int>(i) &&
        (r.lines[j].tag == "FILE" || r.lines[j].tag == "_FILE")) {
      const std::string_view v = TrimBlanks(r.lines[j].value);
      // An empty file line is passed over, and the next one below the same OBJE is tried.
      if (!v.empty()) return std::string(v);
    }
  }
  return {};
}

// The parameter is the file's path relative to the shared folder, or kNoSharedFolder when there is
// none.
class SharedRecordsTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SharedRecordsTest, EveryPersonsRecordIsExtractedWhole) {
  if (GetParam() == kNoSharedFolder) {
    GTEST_SKIP() << "shared GEDCOM folder not found beside " << KINLOOM_SHARED_GEDCOM;
  }
  const fs::path path = fs::path(KINLOOM_SHARED_GEDCOM).parent_path() / GetParam();
  const std::string text = Decoded(path);
  const RawFile raw(text);

  RecordIndexBuilder builder;
  // Fed in pieces of 4096 bytes, so that records and lines of real files fall across the joins.
  for (std::size_t at = 0; at < text.size(); at += 4096) {
    builder.Feed(std::string_view(text).substr(at, 4096));
  }
  const RecordIndex index = builder.Finish();
  // Both counts are needed, since count leaves out individuals without an identifier.
  if (index.count(RecordKind::kIndi) + index.unidentified_count(RecordKind::kIndi) == 0) {
    GTEST_SKIP() << GetParam() << " holds no individual";
  }
  const TextRecordSource source(text);
  // Only a first record that is a header can name the version. Without one, the 5.5.1 reading of
  // '@' is used.
  const AtSignRule rule = index.size() > 0 && index.kind(0) == RecordKind::kHead
                              ? AtSignRuleOf(ReadRecord(source, index.offset(0)))
                              : AtSignRule::kEveryDoubled;
  const RecordStore store(index, source, rule);
  // If the two readings disagreed on the version, escaped values would differ further on and hide
  // the cause.
  ASSERT_EQ(rule == AtSignRule::kLeading, raw.seven);

  Tally tally;
  // Kept over the whole file, so a family met again through the other spouse is compared again but
  // not counted again in lines.
  std::set<std::string> families_counted;
  std::size_t raw_record = 0;
  for (std::size_t r = 0; r < index.size(); ++r, ++raw_record) {
    // Both readings must list the same level-0 lines in the same order, as records are paired by
    // position. This also guards the access below.
    ASSERT_LT(raw_record, raw.records.size());
    if (index.kind(r) != RecordKind::kIndi) continue;
    const RawRecord& person = raw.records[raw_record];
    ASSERT_EQ(person.lines[0].tag, "INDI");
    const PersonRecord p = ExtractPerson(store.Read(r), store.Lookup());
    const std::string who = GetParam() + " @" + person.lines[0].xref + "@";

    std::multiset<std::string> want_facts, want_names, want_aliases, want_titles, want_notes,
        want_citations, want_media;
    // The person's own record has an empty family name, and each spouse family found is added
    // after it.
    std::vector<std::pair<std::string, const RawRecord*>> scopes = {{"", &person}};
    std::set<std::string> seen;
    for (const RawLine& l : person.lines) {
      if (l.level != 1 || l.tag != "FAMS" || !l.pointer || l.value.empty()) continue;
      // A family linked twice is searched once, otherwise its lines would be wanted twice.
      if (!seen.insert(l.value).second) continue;
      if (const RawRecord* fam = raw.Find(l.value)) scopes.emplace_back(l.value, fam);
    }
    for (const auto& [family, rec] : scopes) {
      // The insert runs only for families and succeeds the first time one is seen. A person's own
      // lines are counted each time.
      const bool count_facts = family.empty() || families_counted.insert(family).second;
      // Starts after the record's own line, so parent is never -1 below.
      for (std::size_t i = 1; i < rec->lines.size(); ++i) {
        const RawLine& l = rec->lines[i];
        const int parent = rec->parent[i];
        // Media, notes and citations are handled at any depth before the tests for facts, which
        // look only at lines directly below the record.
        if (IsMediaLine(l.tag)) {
          const std::string why = LeftOut(*rec, i);
          const std::string& above = rec->lines[static_cast<std::size_t>(parent)].tag;
          // Media of a name, a link or an association are no page's.
          const bool placed = parent == 0 || kNotFacts.count(above) == 0 || above == "SOUR";
          if (!why.empty() || !placed) {
            if (count_facts) ++tally.elsewhere["media " + (why.empty() ? "under " + above : why)];
            continue;
          }
          // A void pointer names nothing to look for, while an OBJE with an empty value may still
          // have its file below it.
          if (!l.pointer || !l.value.empty()) {
            if (count_facts) ++tally.lines["media"];
            want_media.insert(RawMediaKey(*rec, i));
          }
          continue;
        }
        if (l.tag == "NOTE" || l.tag == "SNOTE" || l.tag == "SOUR") {
          const std::string why = LeftOut(*rec, i);
          const bool note = l.tag != "SOUR";
          if (!why.empty()) {
            if (count_facts) ++tally.elsewhere[(note ? "note " : "citation ") + why];
            continue;
          }
          if (count_facts) ++tally.lines[note ? "notes" : "citations"];
          if (!note) {
            want_citations.insert(l.pointer ? "@" + l.value : l.value);
            continue;
          }
          std::string note_text = l.value;
          if (l.pointer) {
            const RawRecord* n = raw.Find(l.value);
            // A pointer is replaced by the shared note's text. When the record is absent or holds
            // only another pointer, an empty text is still wanted, so the model must keep a note
            // there.
            note_text = n != nullptr && !n->lines[0].pointer ? n->lines[0].value : "";
          }
          want_notes.insert(note_text);
          continue;
        }
        // _MARNM and _AKA count as names both directly below the person and below a NAME line.
        if (family.empty() && (l.tag == "NAME" || l.tag == "_MARNM" || l.tag == "_AKA") &&
            (parent == 0 || rec->lines[static_cast<std::size_t>(parent)].tag == "NAME")) {
          want_names.insert(l.value);
          ++tally.lines["names"];
          continue;
        }
        // From here on only direct children of the record matter. Deeper lines are details of a
        // fact and are read through it.
        if (parent != 0) continue;
        if (family.empty() && l.tag == "ALIA") {
          // A void alias is not wanted, matching the empty aliases left out on the model's side.
          if (l.pointer && l.value.empty()) continue;
          want_aliases.insert((l.pointer ? "@" : "") + l.value);
          ++tally.lines["aliases"];
          continue;
        }
        std::string date, place;
        bool has_date = false, has_place = false;
        // Takes the first DATE and the first PLAC directly below the line. The flags, not the
        // texts, mark them as found, so an empty first DATE is not replaced by a later one.
        for (std::size_t j = i + 1; j < rec->lines.size() && rec->lines[j].level > l.level; ++j) {
          if (rec->parent[j] != static_cast<int>(i)) continue;
          if (rec->lines[j].tag == "DATE" && !has_date) {
            date = rec->lines[j].value;
            has_date = true;
          }
          if (rec->lines[j].tag == "PLAC" && !has_place) {
            place = rec->lines[j].value;
            has_place = true;
          }
        }
        if (family.empty() && l.tag == "TITL") {
          want_titles.insert(l.value + "|" + date + "|" + place);
          ++tally.lines["titles"];
          continue;
        }
        if (kNotFacts.count(l.tag) != 0) continue;
        const bool value = !l.pointer && !l.value.empty();
        // A bare line such as "1 BIRT" with neither date nor place says nothing to compare.
        if (!value && !has_date && !has_place) continue;
        // "1 NO MARR" becomes tag "NO MARR" with an empty value, which is how a negated MARR of
        // the model is written below.
        const std::string key = l.tag == "NO"
                                    ? FactKey(family, "NO " + l.value, "", date, place)
                                    : FactKey(family, l.tag, l.pointer ? "" : l.value, date, place);
        want_facts.insert(key);
        if (count_facts) ++tally.lines[l.tag == "NO" ? "NO" : l.tag];
      }
    }

    std::multiset<std::string> have_facts, have_names, have_aliases, have_titles, have_notes,
        have_citations, media;
    // Must come before the first AddMedia, which would otherwise drop what it is given.
    have_media = &media;
    AddMedia(p.media);
    for (const SpouseFamily& f : p.families) AddMedia(f.media);
    for (const Fact& f : p.facts) {
      AddMedia(f.media);
      have_facts.insert(
          FactKey(f.family, f.negated ? "NO " + f.tag : f.tag, f.value, f.date, f.place));
      // Notes and citations from all parts of the person go into two common sets, so the check
      // proves that each is held, not where.
      AddNotesAndCitations(f.notes, f.citations, have_notes, have_citations);
    }
    for (const PersonName& n : p.names) {
      have_names.insert(n.value);
      AddNotesAndCitations(n.notes, n.citations, have_notes, have_citations);
    }
    for (const Alias& a : p.aliases) {
      // An alias with neither person nor text comes from a void pointer and has no wanted entry.
      if (!a.person.empty() || !a.text.empty())
        have_aliases.insert(a.person.empty() ? a.text : "@" + a.person);
      AddNotesAndCitations(a.notes, a.citations, have_notes, have_citations);
    }
    for (const Association& a : p.associations) {
      AddNotesAndCitations(a.notes, a.citations, have_notes, have_citations);
    }
    for (const Title& t : p.titles) {
      have_titles.insert(t.value + "|" + t.date + "|" + t.place);
      AddNotesAndCitations(t.notes, t.citations, have_notes, have_citations);
    }
    for (const ParentFamily& f : p.parents) {
      AddNotesAndCitations(f.notes, f.citations, have_notes, have_citations);
    }
    for (const SpouseFamily& f : p.families) {
      AddNotesAndCitations(f.notes, f.citations, have_notes, have_citations);
    }
    AddNotesAndCitations(p.notes, p.citations, have_notes, have_citations);

    Check("fact", want_facts, have_facts, tally, who);
    Check("name", want_names, have_names, tally, who);
    Check("alias", want_aliases, have_aliases, tally, who);
    Check("title", want_titles, have_titles, tally, who);
    Check("note", want_notes, have_notes, tally, who);
    Check("citation", want_citations, have_citations, tally, who);
    Check("media", want_media, media, tally, who);
    // media goes out of scope here, so the pointer must not outlive it.
    have_media = nullptr;
  }
  // Each example becomes a failure of its own, and the counts by kind follow.
  for (const std::string& e : tally.examples) ADD_FAILURE() << e;
  for (const auto& [kind, n] : tally.missing) EXPECT_EQ(n, 0) << kind << " lines missing";
  // Added even when lines are missing, but a skipped file returns earlier and adds nothing.
  for (const auto& [kind, n] : tally.found) Totals().found[kind] += n;
  for (const auto& [kind, n] : tally.elsewhere) Totals().elsewhere[kind] += n;
  for (const auto& [kind, n] : tally.lines) Totals().lines[kind] += n;
}

INSTANTIATE_TEST_SUITE_P(Shared, SharedRecordsTest, ::testing::ValuesIn(SharedFiles()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           // Google Test allows only letters, digits and underscores here, so
                           // "age-1.ged" becomes "age_1_ged". Names must also be unique: two paths
                           // that differ only in punctuation would collide.
                           std::string n;
                           for (const char c : p.param) {
                             n += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                          (c >= '0' && c <= '9')
                                      ? c
                                      : '_';
                           }
                           return n;
                         });

// The counts over all files, for the record: run the suite in one process
// (--gtest_filter='*SharedRecords*') to see them.
class CountsPrinter : public ::testing::EmptyTestEventListener {
  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    const Tally& t = Totals();
    // Nothing is printed when no shared record was compared, as when the filter left the suite
    // out.
    if (t.found.empty()) return;
    std::cout << "Shared records, lines looked for:";
    for (const auto& [kind, n] : t.lines) std::cout << " " << kind << "=" << n;
    std::cout << "\nFound in the people's records (a family's once per spouse):";
    for (const auto& [kind, n] : t.found) std::cout << " " << kind << "=" << n;
    std::cout << "\nLeft out:";
    for (const auto& [kind, n] : t.elsewhere) std::cout << " [" << kind << "]=" << n;
    std::cout << "\n";
  }
};

// Google Test owns the listeners it is given.
const bool kPrinterAdded = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new CountsPrinter);
  // Setting the constant at start-up is what adds the printer, before the tests run.
  return true;
}();

}  // namespace
}  // namespace kinloom
