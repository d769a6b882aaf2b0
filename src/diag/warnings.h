#pragma once

// The one sink for what a batch run had to leave out or guess: each warning
// has a kind, is printed as it comes (at most ten of a kind unless all are
// asked for) and is counted for the closing line. The dialogue's run has no
// warnings; it gets a sink that prints nothing.

#include <iosfwd>
#include <limits>
#include <map>
#include <string>
#include <string_view>

namespace kinloom {

class Warnings {
 public:
  static constexpr long kShownPerKind = 10;
  static constexpr long kAll = std::numeric_limits<long>::max();

  // err nullptr: count only.
  explicit Warnings(std::ostream* err = nullptr, bool show_all = false)
      : err_(err), show_all_(show_all) {}
  // One warning line (without "kinloom: warning: " and without a line end).
  void Warn(std::string_view kind, std::string_view text);
  // n more warnings of kind that were not kept to be shown: a step that holds
  // its warnings back keeps no more of a kind than are shown.
  void Count(std::string_view kind, long n);
  // How many warnings of a kind are shown.
  long shown_per_kind() const { return show_all_ ? kAll : kShownPerKind; }
  // "... and N more KIND warnings" for each kind that was cut short.
  void Finish();
  long total() const { return total_; }
  long count(std::string_view kind) const;

 private:
  std::ostream* err_;
  bool show_all_;
  long total_ = 0;
  std::map<std::string, long, std::less<>> counts_;
};

}  // namespace kinloom
