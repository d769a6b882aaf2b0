#pragma once

// Reads a GEDCOM file line by line and cuts each line into level, token and
// value. The file is read as bytes: every CR is dropped, a 0x1A byte ends the
// input, a NUL ends the used text of its line, and of each physical line only
// the first 127 characters are used.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "kinloom.h"

namespace kinloom {

inline constexpr std::size_t kUsedLineLength = 127;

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
  // The current line may point into the reader's own storage.
  GedReader(const GedReader&) = delete;
  GedReader& operator=(const GedReader&) = delete;
  // The level (0 or more, a huge level saturates); -1 at the end of the
  // input; -2 for a line without a level.
  int ReadStatment();
  // The token, starting two characters behind the level's first digit.
  std::string_view GetToken();
  // The value behind the token's separator, blanks kept.
  std::string_view GetEol();
  // The used text of the current line (at most 127 characters, no line end).
  std::string_view parser_line() const { return {line_, line_len_}; }
  // Back to the start of the file, for the second pass.
  void Rewind();

 private:
  bool Fill();
  // The slow way through a line: across blocks, CRs dropped, cut at 127.
  void CopyLine();

  std::FILE* file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t buffer_size_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  bool clean_ = false;  // the block holds no CR and no NUL
  // The current line: in the block when it lies there whole, else in copy_.
  const char* line_ = copy_;
  char copy_[kUsedLineLength] = {};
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
