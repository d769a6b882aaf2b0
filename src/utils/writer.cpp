#include "utils/writer.h"

#include <bit>
#include <cstdarg>
#include <cstdint>
#include <cstring>

namespace kinloom {

namespace {

// Room for a "\r\n" at the least, so that a line end is never split.
constexpr std::size_t kMinCapacity = 2;

}  // namespace

// Pages are written one after another, each through a buffer of the same
// size: a buffer given back is handed to the next writer, so that it is
// allocated and cleared once rather than once for every page.
struct CrlfWriter::Spare {
  std::unique_ptr<char[]> buffer;
  std::size_t capacity = 0;
};

CrlfWriter::Spare& CrlfWriter::TheSpare() {
  static Spare spare;
  return spare;
}

void CrlfWriter::GiveBack() {
  if (!buffer_) return;
  Spare& spare = TheSpare();
  spare.buffer = std::move(buffer_);
  spare.capacity = capacity_;
}

CrlfWriter::CrlfWriter(std::FILE* file, std::size_t capacity)
    : file_(file), capacity_(capacity < kMinCapacity ? kMinCapacity : capacity) {
  Spare& spare = TheSpare();
  if (spare.buffer && spare.capacity == capacity_) {
    buffer_ = std::move(spare.buffer);
  } else {
    // Cleared, so that the check for line ends never reads unset bytes.
    buffer_ = std::make_unique<char[]>(capacity_ + kSlack);
  }
  // The writer buffers the file itself; a stream buffer as well would only
  // cost a copy, and its allocation a stat of every new file.
  if (file != nullptr) std::setvbuf(file, nullptr, _IONBF, 0);
}

// A writer moved from is left like one never opened: it ignores text.
CrlfWriter::CrlfWriter(CrlfWriter&& other) noexcept
    : file_(std::move(other.file_)),
      buffer_(std::move(other.buffer_)),
      size_(other.size_),
      capacity_(other.capacity_),
      failed_(other.failed_) {
  other.size_ = 0;
  other.capacity_ = 0;
}

CrlfWriter& CrlfWriter::operator=(CrlfWriter&& other) noexcept {
  if (this != &other) {
    if (file_) Close();
    GiveBack();
    file_ = std::move(other.file_);
    buffer_ = std::move(other.buffer_);
    size_ = other.size_;
    capacity_ = other.capacity_;
    failed_ = other.failed_;
    other.size_ = 0;
    other.capacity_ = 0;
  }
  return *this;
}

CrlfWriter::~CrlfWriter() {
  if (file_) Close();
  GiveBack();
}

void CrlfWriter::Flush() {
  if (size_ > 0 && file_) {
    if (std::fwrite(buffer_.get(), 1, size_, file_.get()) != size_) failed_ = true;
  }
  size_ = 0;
}

void CrlfWriter::PutSlow(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  if (!buffer_) return;  // a writer that was never opened
  while (p < end) {
    if (capacity_ - size_ < kMinCapacity) Flush();
    char* out = buffer_.get() + size_;
    char* const out_end = buffer_.get() + capacity_;
    if constexpr (std::endian::native == std::endian::little) {
      // Eight bytes at a time while they hold no line end; a page is mostly
      // runs of text between line ends.
      while (end - p >= 8 && out_end - out >= 8) {
        const std::uint64_t w = LoadWord(p);
        if (BytesEqual(w, '\n') != 0) break;
        std::memcpy(out, &w, 8);
        p += 8;
        out += 8;
      }
    }
    while (p < end && out_end - out >= 2) {
      const char c = *p++;
      if (c == '\n') *out++ = '\r';
      *out++ = c;
      if (c == '\n' && end - p >= 8) break;  // back to the wide copy
    }
    size_ = static_cast<std::size_t>(out - buffer_.get());
  }
}

void CrlfWriter::PutRaw(const char* p, std::size_t n) {
  if (!buffer_) return;  // a writer that was never opened
  while (n > 0) {
    if (size_ == capacity_) Flush();
    const std::size_t take = n < capacity_ - size_ ? n : capacity_ - size_;
    std::memcpy(buffer_.get() + size_, p, take);
    size_ += take;
    p += take;
    n -= take;
  }
}

void CrlfWriter::PutNumber(long value) {
  char digits[24];
  char* p = digits + sizeof digits;
  // Worked on the magnitude as unsigned, so that the most negative value
  // needs no special case.
  unsigned long v =
      value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (value < 0) *--p = '-';
  PutRaw(p, static_cast<std::size_t>(digits + sizeof digits - p));
}

void CrlfWriter::PutF(const char* fmt, ...) {
  char small[512];
  std::va_list args;
  va_start(args, fmt);
  std::va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) {
    Put(std::string_view(small, static_cast<std::size_t>(n)));
  } else if (n >= 0) {
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), fmt, args);
    big.resize(static_cast<std::size_t>(n));
    Put(big);
  }
  va_end(args);
}

bool CrlfWriter::Close() {
  if (!file_) return !failed_;
  Flush();
  if (std::fflush(file_.get()) != 0) failed_ = true;
  if (std::ferror(file_.get())) failed_ = true;
  if (std::fclose(file_.release()) != 0) failed_ = true;
  return !failed_;
}

}  // namespace kinloom
