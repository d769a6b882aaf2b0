#pragma once

// The batch mode's run: settings from the command line, the rules they
// select, the pipeline, the console of a script and staged publishing.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "kinloom/options.h"
#include "report/report.h"

namespace kinloom {

struct BatchEnv {
  std::ostream* out = nullptr;   // the closing line
  std::ostream* err = nullptr;   // progress, warnings, errors
  bool err_is_terminal = false;  // progress bars instead of phase lines
  std::string datestring;        // the run's date text, ending with '\n'
  BuildStamp build;
  // "Today" of the privacy's ages, as a Unix time; none: the clock's.
  std::optional<std::int64_t> today_unix;
};

// A whole batch run; the exit status (0 written, 1 failed).
int RunBatch(const BatchOptions& options, BatchEnv& env);

}  // namespace kinloom
