#pragma once

// Reads a GEDCOM file line by line and cuts each line into level, token and
// value. The file is read as bytes: a 0x1A byte ends the input and a NUL ends
// the used text of its line. By the classic line rules every CR is dropped,
// of each physical line only the first 127 characters are used, and anything
// before the level's first digit is passed over; other LineRules are set
// before a pass.

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "core/kinloom.h"
#include "parser/source.h"
#include "utils/strings.h"
#include "utils/words.h"

namespace kinloom {

inline constexpr std::size_t kUsedLineLength = 127;
// Bytes readable behind the end of any line, so that a line is scanned eight
// bytes at a time.
inline constexpr std::size_t kLineSlack = 8;
// A used length without limit.
inline constexpr std::size_t kWholeLine = static_cast<std::size_t>(-1);

// How the bytes of the file become lines.
struct LineRules {
  // Characters of a physical line that are used; the rest is passed over.
  std::size_t used_length = kUsedLineLength;
  // A CR ends its line (a CR LF pair ends one line); else it is dropped.
  bool cr_ends_line = false;
  // Only blanks and tabs may stand before the level (else the line has no
  // level), and a UTF-8 byte-order mark before them is passed over; else
  // every character before the first digit is passed over.
  bool level_first = false;
};

// Token type codes.
enum TokenCode : int {
  kTokOther = 0,
  kTokIndiRecord = 1,
  kTokFamRecord = 2,
  kTokBirt = 3,
  kTokDeat = 4,
  kTokFams = 5,
  kTokFamc = 6,
  kTokSex = 7,
  kTokLvg = 8,
  kTokHusb = 9,
  kTokWife = 10,
  kTokMarr = 11,
  kTokChil = 12,
  kTokDate = 13,
  kTokPlac = 14,
  kTokName = 15,
  kTokTitl = 16,
  kTokChar = 17,
};

class GedReader {
 public:
  // Reads from file, which the reader does not own.
  explicit GedReader(std::FILE* file, std::size_t buffer_size = 1 << 16);
  // Reads from source, which the reader does not own.
  explicit GedReader(ByteSource* source, std::size_t buffer_size = 1 << 16);
  // From the next line on.
  void SetLineRules(const LineRules& rules);
  const LineRules& line_rules() const { return rules_; }
  // The current line may point into the reader's own storage.
  GedReader(const GedReader&) = delete;
  GedReader& operator=(const GedReader&) = delete;
  // The level (0 or more, a huge level saturates); -1 at the end of the
  // input; -2 for a line without a level. Every line of both passes comes
  // through here, so the usual line, whole in a block of LF line ends, is
  // taken inline.
  int ReadStatment() {
    if (clean_ && pos_ != end_) {
      const char* start = buffer_.get() + pos_;
      const std::size_t avail = end_ - pos_;
      const std::size_t scan = avail <= rules_.used_length ? avail : rules_.used_length + 1;
      if (const void* nl = std::memchr(start, '\n', scan)) {
        line_ = start;
        line_len_ = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
        pos_ += line_len_ + 1;
        return Level();
      }
    }
    return ReadLine();
  }
  // The token, starting two characters behind the level's first digit.
  std::string_view GetToken() {
    // The level's first digit and one separator of any kind are passed over.
    const std::size_t start = ptr_ + 2 < line_len_ ? ptr_ + 2 : line_len_;
    std::size_t end = start;
    if constexpr (std::endian::native == std::endian::little) {
      // Most tokens are found in one word; the bytes read behind the line's
      // end are readable (kLineSlack) and the result is cut at the end.
      while (end < line_len_) {
        const std::uint64_t blanks = BytesEqual(LoadWord(line_ + end), ' ');
        if (blanks != 0) {
          end += static_cast<std::size_t>(std::countr_zero(blanks)) / 8;
          break;
        }
        end += 8;
      }
      if (end > line_len_) end = line_len_;
    } else {
      while (end < line_len_ && line_[end] != ' ') ++end;
    }
    ptr_ = end;
    return {line_ + start, end - start};
  }
  // The value behind the token's separator, blanks kept.
  std::string_view GetEol() {
    if (ptr_ >= line_len_) return {};
    const std::size_t start = ptr_ + 1;
    ptr_ = line_len_;
    return {line_ + start, line_len_ - start};
  }
  // The used text of the current line (no line end).
  std::string_view parser_line() const { return {line_, line_len_}; }
  // Back to the start of the file, for the second pass.
  void Rewind();

 private:
  bool Fill();
  // ReadStatment for every other line.
  int ReadLine();
  // The level of the current line, parser_line_ptr on its first digit: the
  // first character when it is a lone digit, else found by LevelAnywhere.
  int Level() {
    if (line_len_ > 1 && IsAsciiDigit(static_cast<unsigned char>(line_[0])) &&
        !IsAsciiDigit(static_cast<unsigned char>(line_[1]))) {
      ptr_ = 0;
      return line_[0] - '0';
    }
    return LevelAnywhere();
  }
  int LevelAnywhere();
  // The slow way through a line: across blocks, CRs dropped or ending it,
  // cut at the used length.
  void CopyLine();
  // Room for n bytes of a copied line.
  void ReserveCopy(std::size_t n);
  // After a CR that ended a line: its LF, when one follows, ends the same line.
  void SkipLfAfterCr();

  std::FILE* file_;
  ByteSource* source_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t buffer_size_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  bool clean_ = false;  // the block holds no CR and no NUL
  LineRules rules_;
  // The current line: in the block when it lies there whole, else in copy_.
  // The copy grows only for lines longer than the classic used length.
  std::unique_ptr<char[]> copy_;
  std::size_t copy_size_ = 0;
  const char* line_ = nullptr;
  std::size_t line_len_ = 0;
  std::size_t ptr_ = 0;  // parser_line_ptr
};

// The type code of token on the line it was cut from.
int TokenType(std::string_view token, std::string_view line);

// The identifier inside text: after the first '@' up to the next '@' or the
// end; empty without '@'. Bytes 128 to 255 are removed. The view is into
// text when nothing had to be removed, else into scratch.
std::string_view ExtractPtrView(std::string_view text, std::string& scratch);
Text ExtractPtr(std::string_view text);

// The decimal value of the first run of digits in text (0 without digits).
long ExtractNum(std::string_view text);

}  // namespace kinloom
