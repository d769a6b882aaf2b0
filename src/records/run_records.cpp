/*
 * Keeps a copy of the input text while it is read for the first time, and afterwards ties the
 * loaded people and families to their records in that copy. RecordCapture stands in front of
 * another ByteSource; Read and Rewind pass each first-pass byte to Keep, which feeds the index
 * builder and a temporary file alike, so offsets in the index match the file. Finish turns both
 * into a RunRecords and must run after the tables in ged are filled.
 */
#include "records/run_records.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "core/kinloom.h"
#include "utils/fatal.h"

namespace kinloom {

namespace {

[[noreturn]] void DieKeeping(const char* what, int error) {
  Die(1, {Format("kinloom: cannot keep the decoded text of the file for the record pages (%s: "
                 "%s)\n",
                 what, std::strerror(error))});
}

// Whether record's first line names xref.
bool Names(const RecordIndex& index, const RecordSource& source, std::size_t record,
           std::string_view xref) {
  char buf[RecordIndexBuilder::kKeptLine];
  const std::size_t got = source.ReadAt(index.offset(record), buf, sizeof buf);
  std::string_view line(buf, got);
  line = line.substr(0, line.find('\n'));
  GedcomLine cut;
  return CutLine(line, cut) && cut.xref == xref;
}

// Ties each loaded record of a table to its record in the file. The loader
// takes the records in file order, so the next record of the kind is tried
// first; a record the loader passed over (or one it took that the index did
// not) falls back to a look-up.
template <typename Record>
std::vector<std::uint32_t> Tie(const RecordIndex& index, const RecordSource& source,
                               RecordKind kind, const std::vector<Record>& table, long loaded) {
  // Entries are record numbers plus 1, with 0 for none. If the file holds HEAD, I1, I2 and I3 and
  // the loader took I1 and I3, the result is 2 and 4: I1 is met at once, I3 by look-up.
  std::vector<std::uint32_t> records(static_cast<std::size_t>(loaded > 0 ? loaded : 0), 0);
  std::size_t next = 0;
  std::size_t unidentified = 0;
  for (std::size_t i = 0; i < records.size() && i < table.size(); ++i) {
    const std::string_view xref = Str(table[i].id);
    while (next < index.size() && index.kind(next) != kind) ++next;
    std::size_t found = RecordIndex::npos;
    if (xref.empty()) {
      found = index.Unidentified(kind, unidentified++);
    } else if (next < index.size() && Names(index, source, next, xref)) {
      found = next;
    } else {
      found = index.Find(xref, source);
    }
    // next stays where it is, so the following entry is still tried at the same place.
    if (found == RecordIndex::npos) continue;
    records[i] = static_cast<std::uint32_t>(found + 1);
    next = found + 1;
  }
  return records;
}

}  // namespace

std::size_t RunRecords::PersonRecord(std::size_t individual) const {
  return individual < people_.size() && people_[individual] != 0 ? people_[individual] - 1
                                                                 : RecordIndex::npos;
}

std::size_t RunRecords::FamilyRecord(std::size_t family) const {
  return family < families_.size() && families_[family] != 0 ? families_[family] - 1
                                                             : RecordIndex::npos;
}

RecordCapture::RecordCapture(ByteSource& inner) : inner_(inner), text_(std::tmpfile()) {
  if (!text_) DieKeeping("no temporary file", errno);
}

void RecordCapture::Keep(const char* bytes, std::size_t n) {
  if (n == 0) return;
  builder_.Feed(std::string_view(bytes, n));
  // The first error is only noted here; reading goes on, and Finish reports it.
  if (write_error_ == 0 && std::fwrite(bytes, 1, n, text_.get()) != n) {
    write_error_ = errno != 0 ? errno : EIO;
  }
}

std::size_t RecordCapture::Read(char* buf, std::size_t n) {
  const std::size_t got = inner_.Read(buf, n);
  if (first_pass_) Keep(buf, got);
  return got;
}

// The reader may turn back before the end, so the rest is drained into the copy first. Clearing
// first_pass_ keeps later passes from being appended again, which would shift the offsets.
void RecordCapture::Rewind() {
  if (first_pass_) {
    char block[1 << 16];
    for (std::size_t got; (got = inner_.Read(block, sizeof block)) > 0;) Keep(block, got);
    first_pass_ = false;
  }
  inner_.Rewind();
}

std::unique_ptr<RunRecords> RecordCapture::Finish() {
  if (first_pass_) Rewind();
  // The records are read through the descriptor with pread, which does not see what is still in
  // the stdio buffer.
  if (write_error_ == 0 && std::fflush(text_.get()) != 0) write_error_ = errno != 0 ? errno : EIO;
  if (write_error_ != 0) DieKeeping("writing", write_error_);
  auto records = std::make_unique<RunRecords>();
  records->index = builder_.Finish();
  // Moved before the source is made, as the source keeps the bare pointer taken from its new
  // owner.
  records->text_ = std::move(text_);
  records->source_ = std::make_unique<FileRecordSource>(records->text_.get());
  const RecordIndex& index = records->index;
  if (index.size() > 0 && index.kind(0) == RecordKind::kHead) {
    records->rule = AtSignRuleOf(ReadRecord(*records->source_, index.offset(0)));
  }
  records->people_ =
      Tie(index, *records->source_, RecordKind::kIndi, ged.individual, ged.NumIndivid);
  records->families_ = Tie(index, *records->source_, RecordKind::kFam, ged.family, ged.NumFamily);
  return records;
}

}  // namespace kinloom
