#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <optional>
#include <unistd.h>

#include "kinloom/batch.h"
#include "kinloom/driver.h"
#include "kinloom/options.h"

namespace {

// SOURCE_DATE_EPOCH, when set to a Unix time.
std::optional<std::int64_t> SourceDateEpoch() {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (epoch == nullptr) return std::nullopt;
  char* end = nullptr;
  const long long v = std::strtoll(epoch, &end, 10);
  if (end == epoch || *end != '\0' || v < 0) return std::nullopt;
  return static_cast<std::int64_t>(v);
}

// The run's date: SOURCE_DATE_EPOCH when set (the reproducible-builds
// convention, read as UTC so that the same value gives the same pages
// everywhere), else the local time now.
std::string RunDate(bool honour_source_date) {
  std::tm when{};
  if (honour_source_date) {
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
      char* end = nullptr;
      const long long v = std::strtoll(epoch, &end, 10);
      if (end != epoch && *end == '\0' && v >= 0) {
        const auto t = static_cast<std::time_t>(v);
        gmtime_r(&t, &when);
        return kinloom::DateString(when);
      }
    }
  }
  const std::time_t now = std::time(nullptr);
  localtime_r(&now, &when);
  return kinloom::DateString(when);
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // A write beyond a file-size limit then fails like a full disk, with the
  // failing step's message, instead of killing the program silently.
  std::signal(SIGXFSZ, SIG_IGN);
  const kinloom::Command command = kinloom::ParseCommandLine(argc, argv);
  switch (command.kind) {
  case kinloom::CommandKind::kShowHelp:
  case kinloom::CommandKind::kShowVersion:
    std::cout << command.text;
    std::cout.flush();
    return std::cout ? 0 : 1;
  case kinloom::CommandKind::kUsageError: std::cerr << command.text; return 2;
  case kinloom::CommandKind::kBatch: {
    // A reader of the closing line that went away is told of on standard
    // error; the dialogue keeps the default, as it always had.
    std::signal(SIGPIPE, SIG_IGN);
    kinloom::BatchEnv env;
    env.out = &std::cout;
    env.err = &std::cerr;
    env.err_is_terminal = isatty(STDERR_FILENO) == 1;
    env.datestring = RunDate(true);
    env.today_unix = SourceDateEpoch();
    env.build = kinloom::BuildStampOf(__DATE__, __TIME__);
    return kinloom::RunBatch(command.options, env);
  }
  case kinloom::CommandKind::kDialogue: break;
  }
  std::cin.tie(&std::cout);
  kinloom::RunEnv env;
  env.in = &std::cin;
  env.out = &std::cout;
  env.datestring = RunDate(false);
  env.build = kinloom::BuildStampOf(__DATE__, __TIME__);
  return kinloom::RunKinloom(env);
}
