/*
 * Fills the plain structs that the source and repository pages show from the tree of one record.
 * Both extractors pick the root's children by tag, take single values through TextOf, and pass the
 * lookup on to the helpers for notes and media. An empty tree gives a struct with nothing filled
 * in.
 */
#include "records/source_record.h"

namespace kinloom {

namespace {

// A missing child and a pointer both come back as empty text, so an identifier never stands where
// a title belongs.
std::string TextOf(const RecordTree& t, int n) {
  return n == RecordTree::kNone || t.IsPointer(n) ? std::string() : std::string(t.Value(n));
}

}  // namespace

SourceRecord ExtractSource(const RecordTree& t, const RecordLookup& lookup) {
  SourceRecord s;
  if (t.empty()) return s;
  const int root = t.root();
  s.xref = std::string(t.Xref(root));
  s.title = TextOf(t, t.Child(root, "TITL"));
  s.author = TextOf(t, t.Child(root, "AUTH"));
  s.publication = TextOf(t, t.Child(root, "PUBL"));
  s.abbreviation = TextOf(t, t.Child(root, "ABBR"));
  s.text = TextOf(t, t.Child(root, "TEXT"));
  for (int k : t.Children(root)) {
    if (t.Tag(k) != "REPO") continue;
    RepositoryCall call;
    (t.IsPointer(k) ? call.repository : call.text) = std::string(t.Value(k));
    for (int j : t.Children(k)) {
      if (t.Tag(j) == "CALN") call.call_numbers.push_back(TextOf(t, j));
    }
    // Read below k, not the root: these notes belong to this one repository call.
    call.notes = ExtractNotes(t, k, lookup);
    s.repositories.push_back(std::move(call));
  }
  s.notes = ExtractNotes(t, root, lookup);
  s.media = ExtractMedia(t, root, lookup);
  return s;
}

RepositoryRecord ExtractRepository(const RecordTree& t, const RecordLookup& lookup) {
  RepositoryRecord r;
  if (t.empty()) return r;
  const int root = t.root();
  r.xref = std::string(t.Xref(root));
  r.name = TextOf(t, t.Child(root, "NAME"));
  r.address = AddressText(t, t.Child(root, "ADDR"));
  r.notes = ExtractNotes(t, root, lookup);
  return r;
}

}  // namespace kinloom
