#pragma once

// The GEDCOM file a batch run reads: a named file, or standard input for
// "-". Both passes read the file from its first byte, so an input that cannot
// be read twice (a pipe, a FIFO, a terminal, standard input not at its start)
// is first copied into an unnamed temporary file in TMPDIR, which the system
// removes when it is closed, however the run ends.

#include <cstdio>
#include <memory>
#include <string>

#include "utils/file_closer.h"

namespace kinloom {

struct InputFile {
  OwnedFile file;  // at its first byte
};

// The input as the messages name it: "standard input" for "-".
std::string InputName(const std::string& path);

// Opens path ("-": standard input), copied when it cannot be read twice. A
// failure ends the run (status 1) with one line naming the input.
InputFile OpenInputFile(const std::string& path);

}  // namespace kinloom
