#pragma once

// The steps of every run, from the open GEDCOM file to the published site,
// by the rules the front chose.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

#include "report/report.h"

namespace kinloom {

struct Rules;
class Warnings;

// The points of a run that its console shows.
enum class RunStep {
  kPass1,       // before the first pass over the file
  kCounted,     // the records are counted
  kAllocating,  // before the tables are made
  kPass2,       // before the second pass
  kLoaded,      // the records are loaded
  kNames,       // before the names are split
  kPlacing,     // before the entries are placed
  kSorting,     // before the sort
  kWriting,     // before the pages are written
  kWritten,     // every page is written
};

// What the user sees of a run: the dialogue's step lines, or the batch
// console's phases and progress bars.
class RunConsole {
 public:
  virtual ~RunConsole() = default;
  // Where the steps print their own lines and the passes their dots.
  virtual std::ostream& lines() = 0;
  virtual void At(RunStep step) = 0;
  // Share of the current step done, 0 to 1.
  virtual void Progress(double done) = 0;
  // A line of its own (without its line end), such as the file's encoding.
  virtual void Note(std::string_view line) = 0;
  // The reader's buffer cannot be had; returning lets the shortage end the run.
  virtual void NoReadBuffer() = 0;
  // Closing the GEDCOM file failed; returning goes on.
  virtual void CannotClose() = 0;
};

// Where the pages go and how they reach their place.
class Publisher {
 public:
  virtual ~Publisher() = default;
  // The directory to write the pages into; may end the run.
  virtual std::filesystem::path Open() = 0;
  // Every page is written.
  virtual void Commit() = 0;
};

struct RunResult {
  long individuals = 0;
  long families = 0;
  long hidden = 0;  // people whose facts the site withholds
};

// One run of settings.InFileName by rules: reads, processes and writes the
// site through publisher. Ends the run with Fatal (or the publisher's error)
// where a step fails.
RunResult RunPipeline(const Rules& rules, RunConsole& console, Publisher& publisher,
                      Warnings& warnings, const BuildStamp& build);

// After pass 1: a file with no family or fewer than two individuals ends the
// run (status 1).
void CheckRecordCounts();

// The record tables at ged.MAX_INDIVIDUALS / ged.MAX_FAMILIES and an empty
// identifier index. Out of memory: the table-allocation failure.
void AllocateTables();

}  // namespace kinloom
