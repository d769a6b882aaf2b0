#pragma once

// The batch mode's console on standard error: on a terminal a progress bar
// for each phase, elsewhere one line per phase and no control characters;
// quiet leaves only warnings and errors.

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "parser/source.h"

namespace kinloom {

class RunConsole;

class Console {
 public:
  Console(std::ostream& err, bool terminal, bool quiet)
      : err_(err), terminal_(terminal), quiet_(quiet) {}
  ~Console() { EndPhase(); }
  void Phase(std::string_view what);
  // Share of the phase done, 0 to 1; shown on a terminal only.
  void Progress(double done);
  void EndPhase();
  // A line of its own (without its line end), such as the file's encoding.
  void Note(std::string_view line);

 private:
  std::ostream& err_;
  bool terminal_;
  bool quiet_;
  bool open_ = false;
  int shown_ = -1;
  std::string what_;
};

// A source that tells the console how much of the input it has handed on.
class ProgressSource : public ByteSource {
 public:
  ProgressSource(ByteSource& inner, std::size_t total, RunConsole& console)
      : inner_(inner), total_(total == 0 ? 1 : total), console_(console) {}
  std::size_t Read(char* buf, std::size_t n) override;
  void Rewind() override;

 private:
  ByteSource& inner_;
  std::size_t total_;
  std::size_t done_ = 0;
  RunConsole& console_;
};

// The file's bytes as they stand.
class FileSource : public ByteSource {
 public:
  explicit FileSource(std::FILE* file) : file_(file) {}
  std::size_t Read(char* buf, std::size_t n) override;
  void Rewind() override;

 private:
  std::FILE* file_;
};

}  // namespace kinloom
