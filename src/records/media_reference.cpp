/*
 * Turns a line that links media into a plain MediaReference, whether the line points to a record
 * or carries its file itself. MediaReferenceOf picks the tree to read, ReadBody takes files, form
 * and title from it, and ReadLink then goes over the link's own lines. That order matters, because
 * what the link says replaces what the record said. ExtractMedia applies this to the direct
 * children of a line.
 */
#include "records/media_reference.h"

#include <charconv>

#include "utils/strings.h"

namespace kinloom {

namespace {

constexpr int kNone = RecordTree::kNone;

// The kNone test lets callers pass the result of Child straight in. A pointer gives empty text, so
// an identifier is not taken for a title or a path.
std::string TextOf(const RecordTree& t, int n) {
  return n == kNone || t.IsPointer(n) ? std::string() : std::string(TrimBlanks(t.Value(n)));
}

bool IsYes(std::string_view v) {
  v = TrimBlanks(v);
  return EqualsIgnoreAsciiCase(v, "Y") || EqualsIgnoreAsciiCase(v, "YES");
}

// The whole value has to be digits: "120" gives 120, while "12px" stops short of the end, and
// "-5", an empty value or a number too large for long give nullopt.
std::optional<long> WholeNumber(std::string_view v) {
  v = TrimBlanks(v);
  long n = 0;
  const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (v.empty() || error != std::errc() || end != v.data() + v.size() || n < 0) return std::nullopt;
  return n;
}

// A FILE (or _FILE) line with what stands below it. GEDCOM 5.5.1 puts FORM
// beside FILE in an inline OBJE and MEDI's forerunner TYPE below FORM.
MediaFile FileOf(const RecordTree& t, int n) {
  MediaFile f;
  f.file = TextOf(t, n);
  for (int k : t.Children(n)) {
    const std::string_view tag = t.Tag(k);
    if (tag == "FORM") {
      f.form = TextOf(t, k);
      for (int j : t.Children(k)) {
        if (t.Tag(j) == "MEDI" || t.Tag(j) == "TYPE") f.medium = TextOf(t, j);
      }
    } else if (tag == "TITL") {
      f.title = TextOf(t, k);
    } else if (tag == "MEDI") {
      f.medium = TextOf(t, k);
    }
  }
  return f;
}

bool IsMediaTagName(std::string_view tag) {
  return tag == "OBJE" || tag == "_PHOTO" || tag == "_FILE";
}

void ReadBody(const RecordTree& t, int n, MediaReference& ref) {
  const std::string_view tag = t.Tag(n);
  // "1 _FILE path" or "1 _PHOTO path": the line is the file.
  if (tag != "OBJE" && !t.IsPointer(n) && !t.Value(n).empty()) {
    ref.files.push_back(FileOf(t, n));
    return;
  }
  std::string form, medium;  // an inline 5.5.1 OBJE's, for the files that lack their own
  for (int k : t.Children(n)) {
    const std::string_view c = t.Tag(k);
    if (c == "FILE" || c == "_FILE") {
      MediaFile f = FileOf(t, k);
      if (!f.file.empty()) ref.files.push_back(std::move(f));
    } else if (c == "FORM") {
      form = TextOf(t, k);
      medium = TextOf(t, t.Child(k, "MEDI"));
      if (medium.empty()) medium = TextOf(t, t.Child(k, "TYPE"));
    } else if (c == "TITL") {
      if (ref.title.empty()) ref.title = TextOf(t, k);
    } else if (c == "_PRIM") {
      if (IsYes(t.Value(k))) ref.primary = true;
    }
  }
  // Applied after the loop because FORM may stand after FILE. With FORM "jpg" beside two files,
  // one of which has its own "png", the other gets "jpg".
  for (MediaFile& f : ref.files) {
    if (f.form.empty()) f.form = form;
    if (f.medium.empty()) f.medium = medium;
  }
  // A 7.0 record titles its files one by one: the first title names the whole.
  if (ref.title.empty()) {
    for (const MediaFile& f : ref.files) {
      if (!f.title.empty()) {
        ref.title = f.title;
        break;
      }
    }
  }
}

// _PHOTO sets primary first, so a _PRIM N below a _PHOTO pointer still turns it off, as it does a
// record's _PRIM Y. The lines below an inline reference were read by ReadBody, hence the early
// return.
void ReadLink(const RecordTree& t, int n, MediaReference& ref) {
  if (t.Tag(n) == "_PHOTO") ref.primary = true;
  if (!t.IsPointer(n)) return;
  for (int k : t.Children(n)) {
    const std::string_view c = t.Tag(k);
    if (c == "TITL") {
      const std::string title = TextOf(t, k);
      if (!title.empty()) ref.title = title;
    } else if (c == "_PRIM") {
      ref.primary = IsYes(t.Value(k));
    } else if (c == "CROP") {
      MediaCrop crop;
      crop.top = WholeNumber(t.ChildValue(k, "TOP"));
      crop.left = WholeNumber(t.ChildValue(k, "LEFT"));
      crop.height = WholeNumber(t.ChildValue(k, "HEIGHT"));
      crop.width = WholeNumber(t.ChildValue(k, "WIDTH"));
      ref.crop = crop;
    }
  }
}

}  // namespace

bool IsMediaTag(std::string_view tag) {
  return IsMediaTagName(tag);
}

MediaReference MediaReferenceOf(const RecordTree& t, int n, const RecordLookup& lookup) {
  MediaReference ref;
  if (t.IsPointer(n)) {
    ref.record = std::string(t.Value(n));
    // A pointer with an empty value asks for no record and is not reported as missing; missing is
    // for an identifier that lookup answers with an empty tree.
    const RecordTree record = ref.record.empty() ? RecordTree() : lookup(ref.record);
    if (record.empty()) {
      ref.missing = !ref.record.empty();
    } else {
      ReadBody(record, record.root(), ref);
    }
  } else {
    ReadBody(t, n, ref);
  }
  ReadLink(t, n, ref);
  return ref;
}

std::vector<MediaReference> ExtractMedia(const RecordTree& t, int n, const RecordLookup& lookup) {
  std::vector<MediaReference> media;
  for (int k : t.Children(n)) {
    if (IsMediaTag(t.Tag(k))) media.push_back(MediaReferenceOf(t, k, lookup));
  }
  return media;
}

}  // namespace kinloom
