#pragma once

// How a run ends early: the step that finds a fatal condition throws Fatal,
// and RunKinloom prints its lines and returns its status. Nothing else is
// released or cleaned first; files already written stay.

#include <string>
#include <vector>

namespace kinloom {

struct Fatal {  // not a std::exception: only one catch may see it
  int status;
  std::vector<std::string> lines;  // printed exactly as they stand
};

[[noreturn]] inline void Die(int status, std::vector<std::string> lines) {
  throw Fatal{status, std::move(lines)};
}

// printf-style formatting into a std::string.
__attribute__((format(printf, 1, 2))) std::string Format(const char* fmt, ...);

// Appends to out instead of returning a new string.
__attribute__((format(printf, 2, 3))) void AppendFormat(std::string& out, const char* fmt, ...);

}  // namespace kinloom

namespace kinloom {

// The table-allocation failure: tables, the identifier index, or their growth.
[[noreturn]] void DieTableAllocation();

}  // namespace kinloom
