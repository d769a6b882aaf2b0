#pragma once

// The GEDCOM file a batch run reads: a named file, or standard input for
// "-". Both passes read the file from its first byte, so an input that cannot
// be read twice (a pipe, a FIFO, a terminal, standard input not at its start)
// is first copied into an unnamed temporary file in TMPDIR, which the system
// removes when it is closed, however the run ends. A GEDCOM archive (a zip,
// known by its first bytes whatever its name) is read in place: its
// gedcom.ged is the file, streamed from the archive, which stays open for the
// media it holds.

#include <cstdio>
#include <memory>
#include <string>

#include "utils/file_closer.h"

namespace kinloom {

class Gedzip;

struct InputFile {
  // Before file, which may read from it and so goes first.
  std::shared_ptr<Gedzip> archive;
  OwnedFile file;        // at its first byte
  std::size_t size = 0;  // of the file, for the progress; 0: as the file says
};

// The input as the messages name it: "standard input" for "-".
std::string InputName(const std::string& path);

// Opens path ("-": standard input), copied when it cannot be read twice. A
// failure ends the run (status 1) with one line naming the input.
InputFile OpenInputFile(const std::string& path);

}  // namespace kinloom
