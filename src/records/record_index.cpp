/*
 * Finds where the records of a GEDCOM text start and reads single records back by offset. Feed
 * splits the incoming pieces into lines, EndLine enters those of level 0, and Finish sorts the
 * identifier entries and lays a bucket table over them, on which the look-ups rely. A look-up
 * hashes the identifier, gets the entries of that hash from SameHash and confirms each against the
 * text, since different identifiers can share a hash. RecordText then cuts the record out of the
 * source for ParseRecord.
 */
#include "records/record_index.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace kinloom {

namespace {

std::uint32_t HashXref(std::string_view xref) {
  std::uint32_t h = 2166136261u;
  for (const char c : xref) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

// The level of the line, -1 for a line without one: only its digits are
// read, as every line of a record is tested.
int LevelOf(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  const std::size_t digits = i;
  long level = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
    // The test before the multiplication bounds the result at 999,999 * 10 + 9 = 9,999,999, which
    // fits an int; further digits are passed over.
    if (level < 1'000'000) level = level * 10 + (line[i] - '0');
    ++i;
  }
  if (i == digits || i == line.size() || (line[i] != ' ' && line[i] != '\t')) return -1;
  return static_cast<int>(level);
}

// A record is read in blocks that start small (most records are a few
// hundred bytes) and double, so that the bytes read stay within twice the
// record's size and a long record takes few reads.
constexpr std::size_t kFirstBlock = 1 << 11;
constexpr std::size_t kLargestBlock = 1 << 20;

}  // namespace

RecordKind RecordKindOf(std::string_view tag) {
  struct Entry {
    std::string_view tag;
    RecordKind kind;
  };
  static constexpr Entry kKinds[] = {
      {"INDI", RecordKind::kIndi},  {"FAM", RecordKind::kFam},   {"NOTE", RecordKind::kNote},
      {"SNOTE", RecordKind::kNote}, {"SOUR", RecordKind::kSour}, {"REPO", RecordKind::kRepo},
      {"OBJE", RecordKind::kObje},  {"SUBM", RecordKind::kSubm}, {"HEAD", RecordKind::kHead},
      {"TRLR", RecordKind::kTrlr},
  };
  for (const Entry& e : kKinds) {
    if (e.tag == tag) return e.kind;
  }
  return RecordKind::kOther;
}

std::size_t TextRecordSource::ReadAt(std::uint64_t offset, char* buf, std::size_t n) const {
  if (offset >= text_.size()) return 0;
  const std::size_t at = static_cast<std::size_t>(offset);
  const std::size_t len = std::min(n, text_.size() - at);
  std::memcpy(buf, text_.data() + at, len);
  return len;
}

std::size_t FileRecordSource::ReadAt(std::uint64_t offset, char* buf, std::size_t n) const {
  std::size_t done = 0;
  const int fd = fileno(file_);
  while (done < n) {
    // pread may return less than was asked for, so the loop asks for the rest. It reads from the
    // descriptor, so bytes still in the stdio buffer of file_ are not seen.
    const ssize_t got = pread(fd, buf + done, n - done, static_cast<off_t>(offset + done));
    if (got <= 0) break;  // the end, or a read error, which ends the text alike
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::string_view RecordText(const RecordSource& source, std::uint64_t offset,
                            std::string& scratch) {
  std::string_view text;
  bool whole = false;
  // A source in memory needs no copy: the view points into its text and scratch stays as it was.
  if (const std::optional<std::string_view> all = source.Whole()) {
    text =
        offset < all->size() ? all->substr(static_cast<std::size_t>(offset)) : std::string_view();
    whole = true;
  } else {
    scratch.clear();
  }
  std::uint64_t read_at = offset;
  bool at_end = whole;
  std::size_t pos = 0;  // the start of the next line to test
  std::size_t block = kFirstBlock;
  int first_level = -2;
  for (;;) {
    // Taken anew each round, because growing scratch may move its buffer and leave the old view
    // dangling.
    if (!whole) text = scratch;
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos && !at_end) {
      const std::size_t had = scratch.size();
      scratch.resize(had + block);
      const std::size_t got = source.ReadAt(read_at, scratch.data() + had, block);
      scratch.resize(had + got);
      read_at += got;
      if (got < block) at_end = true;
      if (block < kLargestBlock) block *= 2;
      continue;
    }
    const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    // Nothing is left behind the last LF, or the text is empty, as with an offset past the end.
    if (pos == end && nl == std::string_view::npos) return text.substr(0, pos);
    const int level = LevelOf(text.substr(pos, end - pos));
    // -2 marks that no line was tested yet, as LevelOf itself gives -1. With the LF-ended lines "0
    // @I1@ INDI", "1 NAME A" and "0 TRLR", the first sets level 0, the second passes and the
    // third, at position 21, ends the record.
    if (first_level == -2) {
      first_level = level;
    } else if (level >= 0 && level <= first_level) {
      return text.substr(0, pos);
    }
    if (nl == std::string_view::npos) return text;
    pos = nl + 1;
  }
}

RecordTree ReadRecord(const RecordSource& source, std::uint64_t offset, AtSignRule rule) {
  std::string scratch;
  return ParseRecord(RecordText(source, offset, scratch), rule);
}

// The count of high_starts_ entries up to record is the high word. With high_starts_ = {5}, record
// 4 has high word 0 and record 5 has 1; a low word of 100 then gives 4,294,967,396. record must be
// below size().
std::uint64_t RecordIndex::offset(std::size_t record) const {
  const auto high = static_cast<std::uint64_t>(
      std::upper_bound(high_starts_.begin(), high_starts_.end(), record) - high_starts_.begin());
  return high << 32 | low_[record];
}

std::pair<const std::uint64_t*, const std::uint64_t*> RecordIndex::SameHash(
    std::string_view xref) const {
  const std::uint32_t hash = HashXref(xref);
  const std::uint64_t h = static_cast<std::uint64_t>(hash) << 32;
  const std::uint64_t* begin = ids_.data();
  const std::uint64_t* end = ids_.data() + ids_.size();
  if (!buckets_.empty()) {
    // Shifting a 32-bit value by 32 is undefined, so the single bucket is a case of its own. Entry
    // b + 1 exists for the last bucket too, as the table has one entry more than buckets.
    const std::size_t b = bucket_bits_ == 0 ? 0 : hash >> (32 - bucket_bits_);
    end = ids_.data() + buckets_[b + 1];
    begin = ids_.data() + buckets_[b];
  }
  const std::uint64_t* first = std::lower_bound(begin, end, h);
  const std::uint64_t* last = first;
  while (last != end && (*last & 0xFFFFFFFF00000000u) == h) ++last;
  return {first, last};
}

std::size_t RecordIndex::Find(std::string_view xref, const RecordSource& source) const {
  if (xref.empty()) return npos;
  char buf[RecordIndexBuilder::kKeptLine];
  const auto [first, last] = SameHash(xref);
  // Entries of one hash are in record order, so among records with the same identifier the first
  // in the file wins.
  for (const std::uint64_t* it = first; it != last; ++it) {
    const std::size_t record = static_cast<std::size_t>(*it & 0xFFFFFFFFu);
    const std::size_t got = source.ReadAt(offset(record), buf, sizeof buf);
    std::string_view line(buf, got);
    line = line.substr(0, line.find('\n'));
    GedcomLine cut;
    if (CutLine(line, cut) && cut.xref == xref) return record;
  }
  return npos;
}

std::size_t RecordIndex::Unidentified(RecordKind kind, std::size_t n) const {
  const std::vector<std::uint32_t>& list = unidentified_[static_cast<std::size_t>(kind)];
  return n < list.size() ? list[n] : npos;
}

std::size_t RecordIndex::MemoryBytes() const {
  std::size_t bytes = low_.capacity() * sizeof(std::uint32_t) +
                      high_starts_.capacity() * sizeof(std::uint32_t) + kinds_.capacity() +
                      ids_.capacity() * sizeof(std::uint64_t) +
                      buckets_.capacity() * sizeof(std::uint32_t);
  for (const auto& list : unidentified_) bytes += list.capacity() * sizeof(std::uint32_t);
  return bytes;
}

// A piece may end anywhere, so the state of the current line lives in members. Fed "0 HE" and then
// "AD" with its LF, the first call leaves "0 HE" in line_, and the second completes it and enters
// the record at offset 0.
void RecordIndexBuilder::Feed(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    if (at_line_start_) {
      at_line_start_ = false;
      skipping_ = false;
      decided_ = false;
      line_start_ = offset_ + pos;
      line_.clear();
    }
    const void* nl_ptr = std::memchr(bytes.data() + pos, '\n', bytes.size() - pos);
    const std::size_t nl =
        nl_ptr == nullptr
            ? bytes.size()
            : static_cast<std::size_t>(static_cast<const char*>(nl_ptr) - bytes.data());
    if (!skipping_) {
      // Most lines are told apart by their first character.
      std::size_t i = pos;
      while (i < nl && line_.size() < kKeptLine) {
        const char c = bytes[i++];
        line_ += c;
        if (!decided_ && c != ' ' && c != '\t') {
          decided_ = true;
          // A leading 0 is only a first sieve: "01 NAME" gets through and is turned away by its
          // level in EndLine.
          if (c != '0') {
            skipping_ = true;
            break;
          }
        }
      }
      // The line is entered from its first kKeptLine bytes; skipping the rest keeps its LF from
      // entering it a second time.
      if (!skipping_ && line_.size() >= kKeptLine) {
        EndLine();
        skipping_ = true;
      }
    }
    if (nl == bytes.size()) {
      offset_ += bytes.size();
      return;
    }
    if (!skipping_) EndLine();
    at_line_start_ = true;
    pos = nl + 1;
  }
  offset_ += bytes.size();
}

void RecordIndexBuilder::EndLine() {
  GedcomLine cut;
  if (!CutLine(line_, cut) || cut.level != 0) return;
  const std::size_t record = index_.kinds_.size();
  const RecordKind kind = RecordKindOf(cut.tag);
  // If the high word rises by two between records, the same record is noted twice, and offset
  // counts both entries. Nothing is added while the high word stays the same.
  while (index_.high_starts_.size() < (line_start_ >> 32)) {
    index_.high_starts_.push_back(static_cast<std::uint32_t>(record));
  }
  index_.low_.push_back(static_cast<std::uint32_t>(line_start_ & 0xFFFFFFFFu));
  index_.kinds_.push_back(static_cast<std::uint8_t>(kind));
  if (cut.xref.empty()) {
    index_.unidentified_[static_cast<std::size_t>(kind)].push_back(
        static_cast<std::uint32_t>(record));
  } else {
    ++index_.counts_[static_cast<std::size_t>(kind)];
    index_.ids_.push_back(static_cast<std::uint64_t>(HashXref(cut.xref)) << 32 | record);
  }
}

RecordIndex RecordIndexBuilder::Finish() {
  if (!at_line_start_ && !skipping_) EndLine();
  at_line_start_ = true;
  std::sort(index_.ids_.begin(), index_.ids_.end());
  // About 16 entries a bucket: a look-up's search stays within a cache line
  // or two, at a quarter of a byte per record.
  int bits = 0;
  while (bits < 24 && (index_.ids_.size() >> (bits + 4)) > 0) ++bits;
  // For 1,000 identifiers the loop stops at 6 bits, as 1,000 >> 10 is 0: 64 buckets of about 16
  // entries.
  index_.bucket_bits_ = bits;
  index_.buckets_.assign((std::size_t{1} << bits) + 1, 0);
  std::size_t at = 0;
  for (std::size_t b = 0; b < (std::size_t{1} << bits); ++b) {
    // An empty bucket gets the same start as the one behind it, so its range is empty.
    index_.buckets_[b] = static_cast<std::uint32_t>(at);
    while (at < index_.ids_.size() &&
           (bits == 0 ? 0 : (index_.ids_[at] >> 32) >> (32 - bits)) == b) {
      ++at;
    }
  }
  index_.buckets_.back() = static_cast<std::uint32_t>(index_.ids_.size());
  index_.low_.shrink_to_fit();
  index_.kinds_.shrink_to_fit();
  index_.ids_.shrink_to_fit();
  return std::move(index_);
}

RecordTree RecordStore::Read(std::size_t record) const {
  // This also catches npos, which is above any size, so the result of a failed look-up gives an
  // empty tree.
  if (record >= index_.size()) return {};
  return ReadRecord(source_, index_.offset(record), rule_);
}

RecordTree RecordStore::Find(std::string_view xref) const {
  if (xref.empty()) return {};
  // Each candidate is read whole at once: its first line tells whether it is
  // the one, and the usual single candidate then costs one read.
  const auto [first, last] = index_.SameHash(xref);
  // Shared by the candidates: text may point into it until the next RecordText call, while the
  // returned tree holds its own copy.
  std::string scratch;
  for (const std::uint64_t* it = first; it != last; ++it) {
    const std::string_view text =
        RecordText(source_, index_.offset(static_cast<std::size_t>(*it & 0xFFFFFFFFu)), scratch);
    GedcomLine cut;
    if (CutLine(text.substr(0, text.find('\n')), cut) && cut.xref == xref) {
      return ParseRecord(text, rule_);
    }
  }
  return {};
}

RecordIndex IndexRecords(std::string_view text) {
  RecordIndexBuilder builder;
  builder.Feed(text);
  return builder.Finish();
}

}  // namespace kinloom
