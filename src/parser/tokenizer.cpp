#include "parser/tokenizer.h"

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>

#include "utils/strings.h"
#include "utils/words.h"

namespace kinloom {

GedReader::GedReader(std::FILE* file, std::size_t buffer_size)
    : file_(file),
      buffer_(std::make_unique<char[]>((buffer_size == 0 ? 1 : buffer_size) + kLineSlack)),
      buffer_size_(buffer_size == 0 ? 1 : buffer_size) {
  ReserveCopy(kUsedLineLength);
  line_ = copy_.get();
}

void GedReader::SetLineRules(const LineRules& rules) {
  rules_ = rules;
  if (rules_.used_length == 0) rules_.used_length = 1;
}

void GedReader::ReserveCopy(std::size_t n) {
  if (n <= copy_size_) return;
  // Doubling keeps a line of megabytes to a few dozen copies.
  std::size_t size = copy_size_ == 0 ? n : copy_size_;
  while (size < n) size = size > kWholeLine / 4 ? n : size * 2;
  auto bigger = std::make_unique<char[]>(size + kLineSlack);
  if (copy_size_ != 0) std::memcpy(bigger.get(), copy_.get(), copy_size_);
  copy_ = std::move(bigger);
  copy_size_ = size;
}

GedReader::GedReader(ByteSource* source, std::size_t buffer_size)
    : GedReader(static_cast<std::FILE*>(nullptr), buffer_size) {
  source_ = source;
}

bool GedReader::Fill() {
  pos_ = 0;
  end_ = 0;
  if (eof_ || (file_ == nullptr && source_ == nullptr)) return false;
  end_ = source_ != nullptr ? source_->Read(buffer_.get(), buffer_size_)
                            : std::fread(buffer_.get(), 1, buffer_size_, file_);
  if (end_ < buffer_size_) eof_ = true;  // end of file or a read error alike
  // Ctrl-Z ends the input wherever it stands.
  if (const void* z = std::memchr(buffer_.get(), 0x1A, end_)) {
    end_ = static_cast<std::size_t>(static_cast<const char*>(z) - buffer_.get());
    eof_ = true;
  }
  // Most files have LF line ends and no NUL: in such a block a line's end is
  // its first LF, which memchr finds fastest.
  clean_ = std::memchr(buffer_.get(), '\r', end_) == nullptr &&
           std::memchr(buffer_.get(), '\0', end_) == nullptr;
  return end_ > 0;
}

void GedReader::Rewind() {
  if (file_ != nullptr) {
    std::clearerr(file_);
    std::fseek(file_, 0, SEEK_SET);
  }
  if (source_ != nullptr) source_->Rewind();
  pos_ = 0;
  end_ = 0;
  eof_ = false;
  line_len_ = 0;
  ptr_ = 0;
}

namespace {

// The first byte in [p, end) that stops the copy of a line: its LF, a CR
// (dropped) or a NUL (ends the used text); end when there is none. Lines are
// short and there are millions of them, so eight bytes are tested at a time.
const char* FindLineStop(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      const std::uint64_t w = LoadWord(p);
      // The lowest flagged byte of each test is exact, so the lowest of all
      // three is the first stop.
      const std::uint64_t m = ZeroBytes(w) | BytesEqual(w, '\n') | BytesEqual(w, '\r');
      if (m != 0) return p + std::countr_zero(m) / 8;
      p += 8;
    }
  }
  while (p < end && *p != '\n' && *p != '\r' && *p != '\0') ++p;
  return p;
}

}  // namespace

void GedReader::CopyLine() {
  line_len_ = 0;
  bool done = false;  // the used text is complete: its used length, or a NUL
  const bool cr_ends = rules_.cr_ends_line;
  for (;;) {
    if (pos_ == end_ && !Fill()) break;  // a last line without a line end
    const char* start = buffer_.get() + pos_;
    const std::size_t avail = end_ - pos_;
    if (done) {
      // The rest of the physical line is passed over.
      const char* const block_end = start + avail;
      const char* stop = static_cast<const char*>(std::memchr(start, '\n', avail));
      if (cr_ends) {
        if (const void* cr = std::memchr(
                start, '\r', stop != nullptr ? static_cast<std::size_t>(stop - start) : avail))
          stop = static_cast<const char*>(cr);
      }
      if (stop != nullptr && stop != block_end) {
        pos_ += static_cast<std::size_t>(stop - start) + 1;
        if (*stop == '\r') SkipLfAfterCr();
        break;
      }
      pos_ = end_;
      continue;
    }
    const std::size_t room = rules_.used_length - line_len_;
    const std::size_t limit = avail < room ? avail : room;
    const char* stop = FindLineStop(start, start + limit);
    const auto n = static_cast<std::size_t>(stop - start);
    ReserveCopy(line_len_ + n);
    std::memcpy(copy_.get() + line_len_, start, n);
    line_len_ += n;
    pos_ += n;
    if (n == limit) {
      // Either the used text is full or the block ended inside the line.
      if (limit == room) done = true;
      continue;
    }
    ++pos_;  // the stop byte itself
    if (*stop == '\n') break;
    if (*stop == '\0') done = true;
    if (*stop == '\r' && cr_ends) {
      SkipLfAfterCr();
      break;
    }
    // Else a CR is dropped and the line goes on.
  }
  line_ = copy_.get();
}

void GedReader::SkipLfAfterCr() {
  if (pos_ == end_ && !Fill()) return;
  if (buffer_.get()[pos_] == '\n') ++pos_;
}

int GedReader::ReadLine() {
  if (pos_ == end_ && !Fill()) return -1;
  // Nearly every line lies whole in the block, ends within its used 127
  // characters with LF or CR LF and holds no other CR and no NUL: it is then
  // used where it stands, without a copy.
  const char* start = buffer_.get() + pos_;
  const std::size_t avail = end_ - pos_;
  const std::size_t scan = avail <= rules_.used_length ? avail : rules_.used_length + 1;
  const char* stop = FindLineStop(start, start + scan);
  const auto n = static_cast<std::size_t>(stop - start);
  if (n < scan && *stop == '\n') {
    line_ = start;
    line_len_ = n;
    pos_ += n + 1;
  } else if (n < scan && n + 1 < avail && *stop == '\r' && stop[1] == '\n') {
    line_ = start;
    line_len_ = n;
    pos_ += n + 2;
  } else if (n < scan && n + 1 < avail && *stop == '\r' && rules_.cr_ends_line) {
    line_ = start;
    line_len_ = n;
    pos_ += n + 1;
  } else {
    CopyLine();
  }
  return Level();
}

int GedReader::LevelAnywhere() {
  std::size_t i = 0;
  if (rules_.level_first) {
    // A byte-order mark (U+FEFF in UTF-8) is no character of the line.
    if (line_len_ >= 3 && std::memcmp(line_, "\xEF\xBB\xBF", 3) == 0) i = 3;
    while (i < line_len_ && (line_[i] == ' ' || line_[i] == '\t')) ++i;
    if (i < line_len_ && !IsAsciiDigit(static_cast<unsigned char>(line_[i]))) i = line_len_;
  } else {
    while (i < line_len_ && !IsAsciiDigit(static_cast<unsigned char>(line_[i]))) ++i;
  }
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

int TokenType(std::string_view token, std::string_view line) {
  if (token.empty()) return kTokOther;
  if (token[0] == '@') {
    if (line.find("INDI") != std::string_view::npos) return kTokIndiRecord;
    if (line.find("FAM") != std::string_view::npos) return kTokFamRecord;
    return kTokOther;
  }
  // Every line of both passes comes through here, so the tag is told by its
  // length and first letter and compared with one fixed-length text at most.
  using namespace std::string_view_literals;
  const auto is = [token](std::string_view tag, int code) {
    return token == tag ? code : kTokOther;
  };
  switch (token.size()) {
  case 3:
    switch (token[0]) {
    case 'S': return is("SEX"sv, kTokSex);
    case 'L': return is("LVG"sv, kTokLvg);
    default: return kTokOther;
    }
  case 4:
    switch (token[0]) {
    case 'B': return is("BIRT"sv, kTokBirt);
    case 'C':
      if (token == "CHIL"sv) return kTokChil;
      return is("CHAR"sv, kTokChar);
    case 'D':
      if (token == "DEAT"sv) return kTokDeat;
      return is("DATE"sv, kTokDate);
    case 'F':
      if (token == "FAMS"sv) return kTokFams;
      return is("FAMC"sv, kTokFamc);
    case 'H': return is("HUSB"sv, kTokHusb);
    case 'M': return is("MARR"sv, kTokMarr);
    case 'N': return is("NAME"sv, kTokName);
    case 'P': return is("PLAC"sv, kTokPlac);
    case 'T': return is("TITL"sv, kTokTitl);
    case 'W': return is("WIFE"sv, kTokWife);
    default: return kTokOther;
    }
  case 5:
    switch (token[0]) {
    case 'B': return is("BIRTH"sv, kTokBirt);
    case 'C': return is("CHILD"sv, kTokChil);
    case 'D': return is("DEATH"sv, kTokDeat);
    case 'P': return is("PLACE"sv, kTokPlac);
    case 'T': return is("TITLE"sv, kTokTitl);
    default: return kTokOther;
    }
  case 6: return is("LIVING"sv, kTokLvg);
  case 7: return is("HUSBAND"sv, kTokHusb);
  case 8: return is("MARRIAGE"sv, kTokMarr);
  case 12: return is("FAMILY_CHILD"sv, kTokFamc);
  case 13: return is("FAMILY_SPOUSE"sv, kTokFams);
  default: return kTokOther;
  }
}

std::string_view ExtractPtrView(std::string_view text, std::string& scratch) {
  scratch.clear();
  // Identifiers are short and their '@' usually comes first: plain loops
  // beat a library search here.
  std::size_t at = 0;
  while (at < text.size() && text[at] != '@') ++at;
  if (at == text.size()) return scratch;
  // Identifiers are nearly always plain ASCII and then need no copy; the one
  // loop finds the closing '@' and notes any byte from 128 on.
  std::size_t end = at + 1;
  unsigned char high = 0;
  while (end < text.size() && text[end] != '@') high |= static_cast<unsigned char>(text[end++]);
  std::string_view rest = text.substr(at + 1, end - at - 1);
  if (high < 128) return rest;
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
