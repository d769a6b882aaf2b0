#pragma once

// Every report file is written through a CrlfWriter: each '\n' leaves as
// "\r\n", all other bytes unchanged, with one fwrite per full buffer.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace kinloom {

class CrlfWriter {
 public:
  CrlfWriter() = default;
  explicit CrlfWriter(std::FILE* file, std::size_t capacity = 65536);
  CrlfWriter(CrlfWriter&&) noexcept = default;
  CrlfWriter& operator=(CrlfWriter&& other) noexcept;
  ~CrlfWriter();  // flushes and closes if still open; silent

  bool is_open() const { return file_ != nullptr; }
  void Put(std::string_view text);
  // The decimal form of value, as "%li" writes it.
  void PutNumber(long value);
  __attribute__((format(printf, 2, 3))) void PutF(const char* fmt, ...);
  // False if any write or the fclose failed.
  bool Close();

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  void Flush();

  std::unique_ptr<std::FILE, FileCloser> file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool failed_ = false;
};

}  // namespace kinloom
