#pragma once

// The GEDCOM file as the batch mode reads it: the character set is decided
// once from the file's own bytes, and the reader is handed the text as NFC
// UTF-8 with one LF for every line end, so that it sees the lines of the file
// and the line numbers stay the file's.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "parser/source.h"

namespace kinloom {

class Warnings;

enum class Encoding { kUtf8, kUtf16Le, kUtf16Be, kAnsel, kWindows1252, kCp437, kMacRoman };

// "UTF-8", "UTF-16LE", "ANSEL", "Windows-1252", "code page 437", "Mac Roman".
std::string_view EncodingName(Encoding encoding);

struct EncodingChoice {
  Encoding encoding = Encoding::kUtf8;
  std::size_t bom = 0;  // bytes of the byte-order mark, skipped when reading
  std::string reason;   // why: "byte-order mark", "CHAR ANSEL", ...
};

// Decides from the file's start (and the whole file when its CHAR line leaves
// UTF-8 to be proved); the file is left at its first byte.
EncodingChoice ChooseEncoding(std::FILE* file);

// The console line of the choice, without a line end:
// "kinloom: FILE: reading UTF-8 (byte-order mark)".
std::string EncodingLine(std::string_view file, const EncodingChoice& choice);

class DecodingSource : public ByteSource {
 public:
  static constexpr std::size_t kBlockSize = 1 << 16;

  // Reads file (not owned) from behind its byte-order mark. With a warning
  // sink, the invalid sequences are reported once, when the first pass
  // reaches the end of the file; file_name names the file in the warning.
  DecodingSource(std::FILE* file, const EncodingChoice& choice, Warnings* warnings = nullptr,
                 std::string file_name = {}, std::size_t block_size = kBlockSize);
  ~DecodingSource() override;
  DecodingSource(const DecodingSource&) = delete;
  DecodingSource& operator=(const DecodingSource&) = delete;

  std::size_t Read(char* buf, std::size_t n) override;
  // Back to the start for the next pass; what the first pass counted stays.
  void Rewind() override;

  // Byte sequences that were not valid in the encoding, each now U+FFFD,
  // counted over the first pass; the line of the first (0 without any).
  long invalid_count() const { return invalid_; }
  long first_invalid_line() const { return first_invalid_line_; }
  // The one warning about them, unless there were none or it was given.
  void ReportInvalid(Warnings& warnings, std::string_view file);

 private:
  bool Refill();
  std::size_t DecodeSingleByte(const unsigned char* in, std::size_t n);
  std::size_t DecodeUtf8(const unsigned char* in, std::size_t n, bool at_end);
  std::size_t DecodeUtf16(const unsigned char* in, std::size_t n, bool at_end);
  // The current line's end: marks without a base dropped, the line
  // normalised if it has to be. The new end of the output.
  std::size_t EndLine(std::size_t o);
  void MarkDirty(std::size_t o);
  // An invalid sequence at in_[i].
  void NoteInvalid(std::size_t i);
  // The line of the file that the byte at offset lies on.
  long LineAt(long offset) const;
  // An ANSEL base character (UTF-8) and the marks before it, normalised.
  std::size_t AppendCluster(std::size_t o, const char* base, std::size_t base_len);
  // out_[start, end) in NFC, out_[end, tail) moved behind it; the new end.
  std::size_t Normalise(std::size_t start, std::size_t end, std::size_t tail);
  void Finish();

  std::FILE* file_;
  Encoding encoding_;
  std::size_t bom_;
  Warnings* warnings_;
  std::string file_name_;
  std::size_t block_size_;

  std::unique_ptr<unsigned char[]> in_;
  std::size_t carry_ = 0;  // undecoded bytes at the front of in_
  std::string out_;        // decoded text; its size is the capacity
  std::size_t out_len_ = 0;
  std::size_t ready_pos_ = 0;  // out_[ready_pos_, ready_end_) goes to Read
  std::size_t ready_end_ = 0;
  bool eof_ = false;
  bool done_ = false;
  bool after_cr_ = false;  // the last line end was a CR: an LF next is its
  bool dirty_ = false;     // the current line needs normalising
  std::size_t line_start_ = 0;
  std::string marks_;     // ANSEL mark bytes waiting for their base
  long read_offset_ = 0;  // of the next byte read from the file
  long in_offset_ = 0;    // of in_[0]
  std::string scratch_;
  struct Utf8Seq {
    unsigned char len;  // 0: not a character of the encoding
    char bytes[4];
  };
  Utf8Seq high_[128] = {};  // bytes 0x80 to 0xFF of a single-byte encoding
  struct Composed {
    static constexpr unsigned char kUnknown = 0xFF;
    unsigned char len = kUnknown;
    char bytes[7];
  };
  // ANSEL: each ASCII base with each mark, once composed (base * 32 + mark).
  std::unique_ptr<Composed[]> composed_;

  bool first_pass_done_ = false;
  long invalid_ = 0;
  long first_invalid_line_ = 0;
  bool reported_ = false;
};

}  // namespace kinloom
