/*
 * Formats printf-style text into strings through one shared appending helper, and ends the run
 * with a fixed message when a table cannot be allocated.
 */
#include "utils/fatal.h"

#include <cstdarg>
#include <cstdio>

namespace kinloom {

namespace {

__attribute__((format(printf, 2, 0))) void AppendV(std::string& out, const char* fmt,
                                                   std::va_list args) {
  char small[256];
  std::va_list copy;
  // The first pass uses up the copy, which leaves args unread for a second one.
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) return;
  // n excludes the terminator: 255 bytes still fit here, 256 need the second pass.
  if (static_cast<std::size_t>(n) < sizeof small) {
    out.append(small, static_cast<std::size_t>(n));
    return;
  }
  const std::size_t at = out.size();
  // The extra byte takes vsnprintf's terminator and is cut off below. Growing may move the buffer,
  // so no argument may point into out.
  out.resize(at + static_cast<std::size_t>(n) + 1);
  std::vsnprintf(out.data() + at, static_cast<std::size_t>(n) + 1, fmt, args);
  out.resize(at + static_cast<std::size_t>(n));
}

}  // namespace

std::string Format(const char* fmt, ...) {
  std::string out;
  std::va_list args;
  va_start(args, fmt);
  AppendV(out, fmt, args);
  va_end(args);
  return out;
}

void AppendFormat(std::string& out, const char* fmt, ...) {
  std::va_list args;
  va_start(args, fmt);
  AppendV(out, fmt, args);
  va_end(args);
}

}  // namespace kinloom

namespace kinloom {

void DieTableAllocation() {
  // 52 asterisks here and for the close failure; the open failure has 50.
  Die(1, {std::string(52, '*') + "\n", "Error allocating internal data structures\n",
          "If you are running MS Windows, you may wish to exit it to\n",
          "increase available memory.\n", "KINLOOM aborting\n"});
}

}  // namespace kinloom
