// Any bytes as decoded text, read record by record: the offsets table must
// be the same whichever pieces it is fed in, every offset must start a line
// of level 0 in order, and every record must read again (from memory and from
// a file alike) and extract, with each note's HTML made plain, without a
// sanitizer finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "records/note_text.h"
#include "records/person_record.h"
#include "records/record_index.h"
#include "records/source_record.h"
#include "utils/file_closer.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void PlainNotes(const std::vector<kinloom::RecordNote>& notes) {
  for (const kinloom::RecordNote& n : notes) (void)kinloom::PlainNoteText(n.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kinloom::RecordIndex;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const RecordIndex index = kinloom::IndexRecords(text);
  kinloom::RecordIndexBuilder builder;
  for (std::size_t at = 0; at < size; at += 3) builder.Feed(text.substr(at, 3));
  const RecordIndex pieces = builder.Finish();
  Check(pieces.size() == index.size());
  for (std::size_t r = 0; r < index.size(); ++r) {
    Check(pieces.offset(r) == index.offset(r) && pieces.kind(r) == index.kind(r));
    Check(index.offset(r) < size);
    Check(index.offset(r) == 0 || text[index.offset(r) - 1] == '\n');
    Check(r == 0 || index.offset(r) > index.offset(r - 1));
  }

  kinloom::OwnedFile file(std::tmpfile());
  Check(file != nullptr);
  std::fwrite(data, 1, size, file.get());
  std::fflush(file.get());
  const kinloom::TextRecordSource memory(text);
  const kinloom::FileRecordSource on_disk(file.get());
  const kinloom::RecordStore store(index, memory, kinloom::AtSignRule::kLeading);
  for (std::size_t r = 0; r < index.size(); ++r) {
    std::string a, b;
    Check(kinloom::RecordText(memory, index.offset(r), a) ==
          kinloom::RecordText(on_disk, index.offset(r), b));
    const kinloom::RecordTree tree = store.Read(r);
    switch (index.kind(r)) {
    case kinloom::RecordKind::kIndi: {
      const kinloom::PersonRecord p = kinloom::ExtractPerson(tree, store.Lookup());
      PlainNotes(p.notes);
      for (const kinloom::Fact& f : p.facts) PlainNotes(f.notes);
      break;
    }
    case kinloom::RecordKind::kSour:
      PlainNotes(kinloom::ExtractSource(tree, store.Lookup()).notes);
      break;
    case kinloom::RecordKind::kRepo: (void)kinloom::ExtractRepository(tree, store.Lookup()); break;
    default:
      (void)kinloom::ParseRecord(text.substr(index.offset(r)), kinloom::AtSignRule::kEveryDoubled);
    }
  }
  (void)kinloom::PlainNoteText(text);
  return 0;
}
