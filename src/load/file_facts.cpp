#include "load/file_facts.h"

#include <algorithm>

#include "records/record_tree.h"
#include "text/controls.h"

namespace kinloom {

namespace {

// A text value as written: GEDCOM 7 writes a leading '@' doubled.
std::string_view TextValue(std::string_view value) {
  if (value.size() >= 2 && value[0] == '@' && value[1] == '@') value.remove_prefix(1);
  return value;
}

bool IsPointer(std::string_view value) {
  return value.size() >= 3 && value.front() == '@' && value.back() == '@' && value[1] != '@';
}

// Appends text while out stays within longest; once cut, *full is set and
// nothing more is appended.
void AppendCut(std::string& out, std::string_view text, std::size_t longest, bool* full) {
  if (*full) return;
  std::size_t n = text.size();
  if (out.size() + n > longest) {
    n = longest - std::min(longest, out.size());
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    *full = true;
  }
  out.append(text.substr(0, n));
}

// A submitter's name as a reader writes it: the slashes that mark a surname
// dropped, blanks made single.
std::string PersonName(std::string_view value) {
  std::string name;
  for (const char c : value) {
    const char b = c == '/' || c == '\t' ? ' ' : c;
    if (b == ' ' && (name.empty() || name.back() == ' ')) continue;
    name += b;
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// The note's lines without their control characters, the breaks kept.
std::string NoteText(std::string_view note) {
  std::string out;
  long dropped = 0;
  for (std::size_t from = 0; from <= note.size();) {
    std::size_t to = note.find('\n', from);
    if (to == std::string_view::npos) to = note.size();
    if (from > 0) out += '\n';
    out += DropControls(note.substr(from, to - from), &dropped);
    from = to + 1;
  }
  return out;
}

}  // namespace

void FileFactsReader::Line(int level, std::string_view line) {
  // Most lines of these records are deeper than anything read here.
  if (level > 2 || (level == 2 && !in_note_) || (level == 1 && record_ == Record::kOther)) return;
  GedcomLine l;
  if (!CutLine(line, l)) return;
  if (level == 0) {
    in_note_ = false;
    record_ = Record::kOther;
    if (l.tag == "HEAD") {
      record_ = Record::kHead;
    } else if (l.tag == "SUBM") {
      record_ = Record::kSubm;
      in_named_ = !named_.empty() && l.xref == named_;
    } else if (l.tag == "SOUR") {
      ++sources_;
    }
    return;
  }
  if (level == 2) {
    if (l.tag == "CONT") {
      AppendCut(note_, "\n", kLongestNote, &note_full_);
      AppendCut(note_, TextValue(l.value), kLongestNote, &note_full_);
    } else if (l.tag == "CONC") {
      AppendCut(note_, TextValue(l.value), kLongestNote, &note_full_);
    }
    return;
  }
  in_note_ = false;
  if (record_ == Record::kHead) {
    if (l.tag == "NOTE" && !IsPointer(l.value) && note_.empty()) {
      in_note_ = true;
      AppendCut(note_, TextValue(l.value), kLongestNote, &note_full_);
    } else if (l.tag == "SUBM" && IsPointer(l.value) && named_.empty()) {
      named_ = std::string(l.value.substr(1, l.value.size() - 2));
    }
  } else if (l.tag == "NAME") {
    if (!first_seen_) {
      first_seen_ = true;
      first_ = PersonName(TextValue(l.value));
    }
    if (in_named_ && chosen_.empty()) chosen_ = PersonName(TextValue(l.value));
  }
}

FileFacts FileFactsReader::Finish() {
  FileFacts facts;
  long dropped = 0;
  // Trailing line breaks of the note show as nothing.
  while (!note_.empty() && (note_.back() == '\n' || note_.back() == ' ')) note_.pop_back();
  facts.header_note = NoteText(note_);
  facts.submitter = DropControls(chosen_.empty() ? first_ : chosen_, &dropped);
  facts.sources = sources_;
  return facts;
}

}  // namespace kinloom
