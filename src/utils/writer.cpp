#include "utils/writer.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace kinloom {

CrlfWriter::CrlfWriter(std::FILE* file, std::size_t capacity)
    : file_(file), capacity_(capacity == 0 ? 1 : capacity) {
  buffer_.reserve(capacity_);
}

CrlfWriter& CrlfWriter::operator=(CrlfWriter&& other) noexcept {
  if (this != &other) {
    if (file_) Close();
    file_ = std::move(other.file_);
    buffer_ = std::move(other.buffer_);
    capacity_ = other.capacity_;
    failed_ = other.failed_;
  }
  return *this;
}

CrlfWriter::~CrlfWriter() {
  if (file_) Close();
}

void CrlfWriter::Flush() {
  if (!buffer_.empty() && file_) {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_.get()) != buffer_.size()) failed_ = true;
  }
  buffer_.clear();
}

void CrlfWriter::Raw(const char* p, std::size_t n) {
  while (n > 0) {
    if (buffer_.size() == capacity_) Flush();
    const std::size_t take = std::min(n, capacity_ - buffer_.size());
    buffer_.append(p, take);
    p += take;
    n -= take;
  }
}

void CrlfWriter::Put(std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size();
  while (n > 0) {
    const void* nl = std::memchr(p, '\n', n);
    if (nl == nullptr) {
      Raw(p, n);
      return;
    }
    const auto k = static_cast<std::size_t>(static_cast<const char*>(nl) - p);
    Raw(p, k);
    Raw("\r\n", 2);
    p += k + 1;
    n -= k + 1;
  }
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
