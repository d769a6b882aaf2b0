/*
 * Keeps one counter per warning kind and a grand total, and prints a line only while its kind is
 * under the limit. Finish reads those counters, so it belongs after the last Warn and Count.
 */
#include "diag/warnings.h"

#include <ostream>

namespace kinloom {

void Warnings::Warn(std::string_view kind, std::string_view text) {
  ++total_;
  auto it = counts_.find(kind);
  if (it == counts_.end()) it = counts_.emplace(std::string(kind), 0).first;
  // The tenth warning of a kind still prints; the eleventh is only counted.
  const long n = ++it->second;
  if (err_ != nullptr && (show_all_ || n <= kShownPerKind))
    *err_ << "kinloom: warning: " << text << '\n';
}

void Warnings::Count(std::string_view kind, long n) {
  if (n <= 0) return;
  total_ += n;
  auto it = counts_.find(kind);
  if (it == counts_.end()) it = counts_.emplace(std::string(kind), 0).first;
  it->second += n;
}

void Warnings::Finish() {
  if (err_ == nullptr || show_all_) return;
  for (const auto& [kind, n] : counts_) {
    if (n > kShownPerKind)
      *err_ << "kinloom: warning: ... and " << (n - kShownPerKind) << " more " << kind
            << " warnings (--verbose shows them all)\n";
  }
}

long Warnings::count(std::string_view kind) const {
  const auto it = counts_.find(kind);
  return it == counts_.end() ? 0 : it->second;
}

}  // namespace kinloom
