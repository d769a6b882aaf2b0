/*
 * Shows the phases of a run on a stream, and reads the input through sources that can count what
 * they hand on. Progress counts only while a phase is open, and a new phase or a note closes the
 * open one.
 */
#include "kinloom/console.h"

#include <cstdio>
#include <ostream>

#include "kinloom/pipeline.h"

namespace kinloom {

void Console::Phase(std::string_view what) {
  EndPhase();
  if (quiet_) return;
  what_ = what;
  open_ = true;
  // -1 is no percentage, so the first Progress call is sure to draw.
  shown_ = -1;
  if (terminal_) {
    Progress(0);
  } else {
    err_ << "kinloom: " << what_ << '\n';
  }
}

void Console::Progress(double done) {
  if (!open_ || !terminal_) return;
  const int percent = done <= 0 ? 0 : done >= 1 ? 100 : static_cast<int>(done * 100);
  if (percent == shown_) return;
  shown_ = percent;
  constexpr int kWidth = 30;
  // Rounded down: 50 percent fills 15 of the 30 places, 99 fills 29.
  const int filled = percent * kWidth / 100;
  err_ << "\r" << what_ << " [" << std::string(static_cast<std::size_t>(filled), '#')
       << std::string(static_cast<std::size_t>(kWidth - filled), ' ') << "] " << percent << "%";
  err_.flush();
}

void Console::EndPhase() {
  if (!open_) return;
  if (terminal_) {
    Progress(1);
    err_ << '\n';
    err_.flush();
  }
  open_ = false;
}

void Console::Note(std::string_view line) {
  EndPhase();
  if (!quiet_) err_ << line << '\n';
}

std::size_t ProgressSource::Read(char* buf, std::size_t n) {
  const std::size_t got = inner_.Read(buf, n);
  done_ += got;
  console_.Progress(static_cast<double>(done_) / static_cast<double>(total_));
  return got;
}

void ProgressSource::Rewind() {
  inner_.Rewind();
  done_ = 0;
}

std::size_t FileSource::Read(char* buf, std::size_t n) {
  return std::fread(buf, 1, n, file_);
}

void FileSource::Rewind() {
  // Clears a read error as well as the end-of-file mark; fseek alone would leave the error set.
  std::clearerr(file_);
  std::fseek(file_, 0, SEEK_SET);
}

}  // namespace kinloom
