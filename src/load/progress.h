#pragma once

// The progress dots of the two passes over the GEDCOM file.

#include <chrono>
#include <ostream>

namespace kinloom {

// One "." after every 501st line. A dot is flushed to the console at once
// unless the last flush was less than a twentieth of a second ago: a file of
// a million people makes 60,000 dots, and a flush for each costs the run a
// tenth of a second, while the console shows no more than this anyway. A
// dot held back goes out with the next flush or with the console's next
// output.
class ProgressDots {
 public:
  explicit ProgressDots(std::ostream& out) : out_(out) {}

  void LineRead() {
    if (++line_counter_ > 500) {
      line_counter_ = 0;
      Dot();
    }
  }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kFlushGap = std::chrono::milliseconds(50);

  void Dot() {
    out_ << '.';
    const Clock::time_point now = Clock::now();
    if (!flushed_ || now - last_flush_ >= kFlushGap) {
      out_.flush();
      last_flush_ = now;
      flushed_ = true;
    }
  }

  std::ostream& out_;
  long line_counter_ = 0;
  bool flushed_ = false;
  Clock::time_point last_flush_{};
};

}  // namespace kinloom
