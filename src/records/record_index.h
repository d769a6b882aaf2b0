#pragma once

// Where each record of the decoded GEDCOM text starts, collected in one pass,
// so that a record is read again when its page is written. The table costs a
// few bytes per record: a 32-bit offset (and a record number where the high
// word grows, for texts of 4 GiB and more), a kind, and a hash of the
// identifier for look-ups, which are confirmed against the text itself.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/record_tree.h"

namespace kinloom {

enum class RecordKind : std::uint8_t {
  kOther,
  kHead,
  kIndi,
  kFam,
  kNote,  // NOTE and GEDCOM 7's SNOTE
  kSour,
  kRepo,
  kObje,
  kSubm,
  kTrlr,
};
inline constexpr std::size_t kRecordKinds = 10;

RecordKind RecordKindOf(std::string_view tag);

// Random access to the decoded text.
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  // Up to n bytes from offset into buf; fewer only at the end.
  virtual std::size_t ReadAt(std::uint64_t offset, char* buf, std::size_t n) const = 0;
  // The whole text, where it is in memory.
  virtual std::optional<std::string_view> Whole() const { return std::nullopt; }
};

class TextRecordSource : public RecordSource {
 public:
  explicit TextRecordSource(std::string_view text) : text_(text) {}
  std::size_t ReadAt(std::uint64_t offset, char* buf, std::size_t n) const override;
  std::optional<std::string_view> Whole() const override { return text_; }

 private:
  std::string_view text_;
};

// A file that holds the decoded text (not owned), read with pread.
class FileRecordSource : public RecordSource {
 public:
  explicit FileRecordSource(std::FILE* file) : file_(file) {}
  std::size_t ReadAt(std::uint64_t offset, char* buf, std::size_t n) const override;

 private:
  std::FILE* file_;
};

// The text of the record whose first line starts at offset: up to the next
// line of the same level or lower. Reads in blocks, so the work is that of
// the record's size. The view is into the source's text or into scratch.
std::string_view RecordText(const RecordSource& source, std::uint64_t offset, std::string& scratch);
// That text read into a tree.
RecordTree ReadRecord(const RecordSource& source, std::uint64_t offset,
                      AtSignRule rule = AtSignRule::kLeading);

class RecordIndex {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // Records in file order, the header and trailer included.
  std::size_t size() const { return kinds_.size(); }
  RecordKind kind(std::size_t record) const { return static_cast<RecordKind>(kinds_[record]); }
  std::uint64_t offset(std::size_t record) const;
  // Records of kind with an identifier, and without one.
  std::size_t count(RecordKind kind) const { return counts_[static_cast<std::size_t>(kind)]; }
  std::size_t unidentified_count(RecordKind kind) const {
    return unidentified_[static_cast<std::size_t>(kind)].size();
  }

  // The first record whose identifier (without '@') is xref, npos without
  // one. Candidates of the same hash are told apart by reading their first
  // line from source.
  std::size_t Find(std::string_view xref, const RecordSource& source) const;
  // The n-th record of kind without an identifier, counted from 0 in file
  // order, npos past the last.
  std::size_t Unidentified(RecordKind kind, std::size_t n) const;

  // Bytes held by the table.
  std::size_t MemoryBytes() const;

 private:
  friend class RecordIndexBuilder;
  friend class RecordStore;
  // The entries of ids_ whose hash is xref's.
  std::pair<const std::uint64_t*, const std::uint64_t*> SameHash(std::string_view xref) const;

  std::vector<std::uint32_t> low_;          // offset & 0xFFFFFFFF
  std::vector<std::uint32_t> high_starts_;  // the first record of each further 4 GiB
  std::vector<std::uint8_t> kinds_;
  std::vector<std::uint64_t> ids_;  // hash << 32 | record, sorted
  // Where in ids_ each value of the hash's top bucket_bits_ bits starts, so
  // that a look-up searches a few entries rather than the whole table.
  std::vector<std::uint32_t> buckets_;
  int bucket_bits_ = 0;
  std::vector<std::uint32_t> unidentified_[kRecordKinds];
  std::size_t counts_[kRecordKinds] = {};
};

// Fed the decoded text in pieces of any size, in order (the pass that decodes
// the file hands on each block), it finds every line of level 0.
class RecordIndexBuilder {
 public:
  void Feed(std::string_view bytes);
  RecordIndex Finish();

  // The first bytes of a level-0 line that are kept to tell its identifier
  // and tag; a longer identifier is hashed by its start.
  static constexpr std::size_t kKeptLine = 512;

 private:
  void EndLine();

  RecordIndex index_;
  std::uint64_t offset_ = 0;  // of the next byte fed
  std::uint64_t line_start_ = 0;
  bool at_line_start_ = true;
  bool skipping_ = false;  // the current line is not of level 0
  bool decided_ = false;   // its first character after the blanks was seen
  std::string line_;       // the current level-0 line's start
};

// The table of a text held in memory.
RecordIndex IndexRecords(std::string_view text);

// The records of one file, read again on demand by their offsets.
class RecordStore {
 public:
  // Neither is owned; rule is the file's (AtSignRuleOf its header).
  RecordStore(const RecordIndex& index, const RecordSource& source, AtSignRule rule)
      : index_(index), source_(source), rule_(rule) {}
  RecordTree Read(std::size_t record) const;
  // The record with identifier xref, an empty tree without one.
  RecordTree Find(std::string_view xref) const;
  // Find, as the extraction asks for records; valid while the store lives.
  std::function<RecordTree(std::string_view)> Lookup() const {
    return [this](std::string_view xref) { return Find(xref); };
  }

 private:
  const RecordIndex& index_;
  const RecordSource& source_;
  AtSignRule rule_;
};

}  // namespace kinloom
