#pragma once

// Every report file is written through a CrlfWriter: each '\n' leaves as
// "\r\n", all other bytes unchanged, with one fwrite per full buffer.

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "utils/file_closer.h"
#include "utils/words.h"

namespace kinloom {

// A string literal as a template argument, for CrlfWriter::Put<"...">().
template <std::size_t N>
struct FixedText {
  consteval FixedText(const char (&t)[N]) {  // implicit: a literal is given
    for (std::size_t i = 0; i < N; ++i) text[i] = t[i];
  }
  char text[N];
};

// The bytes a literal leaves in a report file, each '\n' as "\r\n", worked
// out when the program is built.
template <FixedText F>
struct CrlfBytes {
  static constexpr std::size_t kLength = sizeof F.text - 1;
  static constexpr std::size_t size = [] {
    std::size_t n = 0;
    for (std::size_t i = 0; i < kLength; ++i) n += F.text[i] == '\n' ? 2 : 1;
    return n;
  }();
  struct Bytes {
    char b[size + 1];
  };
  static constexpr Bytes bytes = [] {
    Bytes r{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < kLength; ++i) {
      if (F.text[i] == '\n') r.b[n++] = '\r';
      r.b[n++] = F.text[i];
    }
    return r;
  }();
};

class CrlfWriter {
 public:
  CrlfWriter() = default;
  explicit CrlfWriter(std::FILE* file, std::size_t capacity = 65536);
  CrlfWriter(CrlfWriter&& other) noexcept;
  CrlfWriter& operator=(CrlfWriter&& other) noexcept;
  ~CrlfWriter();  // flushes and closes if still open; silent

  bool is_open() const { return file_ != nullptr; }
  void Put(std::string_view text) {
    // Most texts are short and hold no line end: copied whole, then the copy
    // is checked, eight bytes at a time, reading into the buffer's slack.
    const std::size_t n = text.size();
    if (n - 1 < kQuickText && capacity_ - size_ >= n) {  // 1 to kQuickText
      char* out = buffer_.get() + size_;
      std::memcpy(out, text.data(), n);
      if (!HoldsLineEnd(out, n)) {
        size_ += n;
        return;
      }
    }
    PutSlow(text);
  }
  // A literal: page.Put<"</blockquote>\n">() writes the same bytes as
  // page.Put("</blockquote>\n"), as one copy of a length known beforehand.
  template <FixedText F>
  void Put() {
    constexpr std::size_t n = CrlfBytes<F>::size;
    if constexpr (n == 0) return;
    if (capacity_ - size_ >= n) {
      std::memcpy(buffer_.get() + size_, CrlfBytes<F>::bytes.b, n);
      size_ += n;
    } else {
      PutRaw(CrlfBytes<F>::bytes.b, n);
    }
  }
  // The decimal form of value, as "%li" writes it.
  void PutNumber(long value);
  __attribute__((format(printf, 2, 3))) void PutF(const char* fmt, ...);
  // False if any write or the fclose failed.
  bool Close();

 private:
  static constexpr std::size_t kQuickText = 64;
  static constexpr std::size_t kSlack = 8;  // behind the capacity, never written out

  static bool HoldsLineEnd(const char* p, std::size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
      std::size_t i = 0;
      for (; i + 8 <= n; i += 8) {
        if (BytesEqual(LoadWord(p + i), '\n') != 0) return true;
      }
      if (i == n) return false;
      // The bytes behind the text become zero, which is no line end.
      const std::uint64_t tail = LoadWord(p + i) & ((std::uint64_t{1} << (8 * (n - i))) - 1);
      return BytesEqual(tail, '\n') != 0;
    } else {
      return std::memchr(p, '\n', n) != nullptr;
    }
  }
  void PutSlow(std::string_view text);
  struct Spare;
  static Spare& TheSpare();
  void GiveBack();
  void Flush();
  // Bytes that need no conversion, through however many flushes.
  void PutRaw(const char* p, std::size_t n);

  OwnedFile file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool failed_ = false;
};

}  // namespace kinloom
