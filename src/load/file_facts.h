#pragma once

// What a GEDCOM file says of itself, read beside pass 2 from the records that
// are neither individuals nor families: the header's note, the name of the
// submitter the header names, and the number of source records. The
// submitter's address, phone and e-mail are never kept.

#include <string>
#include <string_view>

#include "core/kinloom.h"

namespace kinloom {

class FileFactsReader {
 public:
  // The longest note kept; a longer one is cut at a character boundary.
  static constexpr std::size_t kLongestNote = 1 << 16;

  // One line (its level read already) of a record that is neither INDI nor
  // FAM, the record's first line included, in file order.
  void Line(int level, std::string_view line);
  FileFacts Finish();

 private:
  enum class Record { kOther, kHead, kSubm };
  Record record_ = Record::kOther;
  bool in_note_ = false;  // the lines of HEAD NOTE
  std::string note_;
  bool note_full_ = false;  // cut at kLongestNote
  std::string named_;       // the submitter HEAD SUBM names, without '@'
  bool in_named_ = false;   // the current SUBM record is that one
  std::string first_;       // the first SUBM record's name
  std::string chosen_;      // the named submitter's name
  bool first_seen_ = false;
  long sources_ = 0;
};

}  // namespace kinloom
