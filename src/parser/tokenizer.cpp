#include "parser/tokenizer.h"

#include <climits>
#include <cstring>

#include "utils/strings.h"

namespace kinloom {

GedReader::GedReader(std::FILE* file, std::size_t buffer_size)
    : file_(file),
      buffer_(std::make_unique_for_overwrite<char[]>(buffer_size == 0 ? 1 : buffer_size)),
      buffer_size_(buffer_size == 0 ? 1 : buffer_size) {}

bool GedReader::Fill() {
  pos_ = 0;
  end_ = 0;
  if (eof_ || file_ == nullptr) return false;
  end_ = std::fread(buffer_.get(), 1, buffer_size_, file_);
  if (end_ < buffer_size_) eof_ = true;  // end of file or a read error alike
  // Ctrl-Z ends the input wherever it stands.
  if (const void* z = std::memchr(buffer_.get(), 0x1A, end_)) {
    end_ = static_cast<std::size_t>(static_cast<const char*>(z) - buffer_.get());
    eof_ = true;
  }
  return end_ > 0;
}

void GedReader::Rewind() {
  if (file_ != nullptr) {
    std::clearerr(file_);
    std::fseek(file_, 0, SEEK_SET);
  }
  pos_ = 0;
  end_ = 0;
  eof_ = false;
  line_len_ = 0;
  ptr_ = 0;
}

int GedReader::ReadStatment() {
  if (pos_ == end_ && !Fill()) return -1;
  line_len_ = 0;
  bool done = false;  // the used text is complete: 127 characters, or a NUL
  for (;;) {
    if (pos_ == end_ && !Fill()) break;  // a last line without a line end
    const char* start = buffer_.get() + pos_;
    const std::size_t avail = end_ - pos_;
    const void* nl = std::memchr(start, '\n', avail);
    const std::size_t seg = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) : avail;
    for (std::size_t i = 0; i < seg && !done; ++i) {
      const char c = start[i];
      if (c == '\r') continue;
      if (c == '\0') {
        done = true;
      } else {
        line_[line_len_++] = c;
        done = line_len_ == kUsedLineLength;
      }
    }
    if (nl) {
      pos_ += seg + 1;
      break;
    }
    pos_ = end_;
  }
  line_[line_len_] = '\0';

  std::size_t i = 0;
  while (i < line_len_ && !IsAsciiDigit(static_cast<unsigned char>(line_[i]))) ++i;
  if (i == line_len_) {
    ptr_ = 0;
    return -2;
  }
  ptr_ = i;
  long long level = 0;
  for (; i < line_len_ && IsAsciiDigit(static_cast<unsigned char>(line_[i])); ++i) {
    level = level * 10 + (line_[i] - '0');
    if (level > INT_MAX) level = INT_MAX;
  }
  return static_cast<int>(level);
}

std::string_view GedReader::GetToken() {
  // The level's first digit and one separator of any kind are passed over.
  const std::size_t start = ptr_ + 2 < line_len_ ? ptr_ + 2 : line_len_;
  std::size_t end = start;
  while (end < line_len_ && line_[end] != ' ') ++end;
  ptr_ = end;
  return {line_ + start, end - start};
}

std::string_view GedReader::GetEol() {
  if (ptr_ >= line_len_) return {};
  const std::size_t start = ptr_ + 1;
  ptr_ = line_len_;
  return {line_ + start, line_len_ - start};
}

int TokenType(std::string_view token, std::string_view line) {
  if (!token.empty() && token[0] == '@') {
    if (line.find("INDI") != std::string_view::npos) return kTokIndiRecord;
    if (line.find("FAM") != std::string_view::npos) return kTokFamRecord;
    return kTokOther;
  }
  struct Tag {
    const char* text;
    int code;
  };
  static constexpr Tag kTags[] = {
      {"BIRT", kTokBirt},  {"BIRTH", kTokBirt},         {"DEAT", kTokDeat},
      {"DEATH", kTokDeat}, {"FAMS", kTokFams},          {"FAMILY_SPOUSE", kTokFams},
      {"FAMC", kTokFamc},  {"FAMILY_CHILD", kTokFamc},  {"SEX", kTokSex},
      {"LVG", kTokLvg},    {"LIVING", kTokLvg},         {"HUSB", kTokHusb},
      {"HUSBAND", kTokHusb}, {"WIFE", kTokWife},        {"MARR", kTokMarr},
      {"MARRIAGE", kTokMarr}, {"CHIL", kTokChil},       {"CHILD", kTokChil},
      {"DATE", kTokDate},  {"PLAC", kTokPlac},          {"PLACE", kTokPlac},
      {"NAME", kTokName},  {"TITL", kTokTitl},          {"TITLE", kTokTitl},
      {"CHAR", kTokChar},
  };
  for (const Tag& tag : kTags) {
    if (token == tag.text) return tag.code;
  }
  return kTokOther;
}

std::string_view ExtractPtrView(std::string_view text, std::string& scratch) {
  scratch.clear();
  const std::size_t at = text.find('@');
  if (at == std::string_view::npos) return scratch;
  std::string_view rest = text.substr(at + 1);
  rest = rest.substr(0, rest.find('@'));
  for (const char c : rest) {
    if (static_cast<unsigned char>(c) < 128) scratch += c;
  }
  return scratch;
}

Text ExtractPtr(std::string_view text) {
  thread_local std::string scratch;
  return allocstr(ExtractPtrView(text, scratch));
}

long ExtractNum(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && !IsAsciiDigit(static_cast<unsigned char>(text[i]))) ++i;
  long long value = 0;
  for (; i < text.size() && IsAsciiDigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > LONG_MAX / 10) break;
  }
  return static_cast<long>(value);
}

}  // namespace kinloom
