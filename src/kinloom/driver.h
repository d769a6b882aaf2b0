#pragma once

// The run from banner to closing lines.

#include <ctime>
#include <iosfwd>
#include <string>

#include "kinloom/pipeline.h"
#include "report/report.h"

namespace kinloom {

// What a run takes from outside: the console, the run's date text and the build
// stamp. main fills it from the real clock; tests with fixed values.
struct RunEnv {
  std::istream* in = nullptr;
  std::ostream* out = nullptr;
  std::string datestring;  // e.g. "Tue Dec 22 14:11:21 2026\n"
  BuildStamp build;
  bool silence_stderr = true;  // reopen stderr on the null device at step 5
};

// The 25-character text form of a local time, ending with '\n'.
std::string DateString(const std::tm& t);
// "Mmm dd yyyy" and "hh:mm:ss" from the compiler's __DATE__ and __TIME__.
BuildStamp BuildStampOf(const char* date, const char* time);

// Creates ./html if missing and removes the .htm and .txt files in it.
void PrepareOutputDirectory();

// A whole run; the exit status.
int RunKinloom(RunEnv& env);

}  // namespace kinloom
