#pragma once

// The records of the file a run reads, kept so that a page (or the privacy
// decision) can read a person's whole record again by its offset. The first
// pass hands every decoded byte to RecordCapture, which finds the record
// starts and keeps the decoded text in an unnamed temporary file: whatever
// the input was (a pipe, a UTF-16 file), the text read again is the text the
// passes read, and it costs no memory.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "parser/source.h"
#include "records/record_index.h"
#include "records/record_tree.h"
#include "utils/file_closer.h"

namespace kinloom {

struct RunRecords {
  RunRecords() = default;
  RunRecords(const RunRecords&) = delete;
  RunRecords& operator=(const RunRecords&) = delete;

  RecordIndex index;
  // The decoded text, read by offset.
  const RecordSource& source() const { return *source_; }
  AtSignRule rule = AtSignRule::kEveryDoubled;  // AtSignRuleOf the header
  RecordStore Store() const { return RecordStore(index, *source_, rule); }
  // The record number of ged.individual[i] / ged.family[i]; RecordIndex::npos
  // where none.
  std::size_t PersonRecord(std::size_t individual) const;
  std::size_t FamilyRecord(std::size_t family) const;

 private:
  friend class RecordCapture;
  OwnedFile text_;
  std::unique_ptr<RecordSource> source_;
  std::vector<std::uint32_t> people_;    // record + 1; 0: none
  std::vector<std::uint32_t> families_;  // record + 1; 0: none
};

// A source that hands on another's bytes and, on the first pass, keeps them.
// A first pass that stops before the end is completed on Rewind, so the text
// kept is always the whole of it.
class RecordCapture : public ByteSource {
 public:
  // Ends the run (Fatal) when no temporary file can be had.
  explicit RecordCapture(ByteSource& inner);
  std::size_t Read(char* buf, std::size_t n) override;
  void Rewind() override;

  // After the second pass, once the loader has filled the tables: the
  // records, with each loaded person and family tied to theirs. Ends the run
  // (Fatal) when the kept text could not be written.
  std::unique_ptr<RunRecords> Finish();

 private:
  void Keep(const char* bytes, std::size_t n);

  ByteSource& inner_;
  OwnedFile text_;
  RecordIndexBuilder builder_;
  bool first_pass_ = true;
  int write_error_ = 0;  // the first write's errno
};

}  // namespace kinloom
