#pragma once

// What differs between one run and another, decided once by the front that
// starts it and handed to the pipeline, whose steps never ask which front
// that was. The dialogue (and --classic) select exactly the functions that
// every run used before the batch mode existed.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "frame/site_frame.h"
#include "load/input_file.h"
#include "load/load_rules.h"
#include "load/prescan.h"
#include "process/living_outcome.h"
#include "process/page_model.h"
#include "report/report.h"

namespace kinloom {

class ByteSource;
class Gedzip;
struct RunRecords;
class RunConsole;
class Warnings;
struct BatchOptions;

// What the site writers are handed besides the tables and the settings.
struct SiteRun {
  const PageModel& model;
  const BuildStamp& build;
  Warnings& warnings;
  std::ostream& lines;  // the step lines of the writers that print them
  const EntriesWritten& progress;
  // The file's records, read again by offset; null where the run keeps none.
  const RunRecords* records;
  // The GEDCOM archive the run reads, for the media it holds; null for a file.
  Gedzip* archive = nullptr;
};

// What the step that decides who is living is handed.
struct LivingRun {
  RunConsole& console;
  Warnings& warnings;
  std::ostream& lines;
  // The records as the file holds them, where the rules keep them.
  const RunRecords* records;
};

struct Rules {
  // The GEDCOM file at its first byte; a failure ends the run.
  InputFile (*open_input)(const std::string& path);
  // The file as the reader sees it: its bytes, or decoded to UTF-8.
  std::unique_ptr<ByteSource> (*open_source)(std::FILE* file, const std::string& name,
                                             RunConsole& console, Warnings& warnings);
  // How the passes read and resolve.
  LoadRules load;
  // After pass 1: the refusal, if the file cannot make a site.
  void (*check_counts)(const PrescanFacts& facts, const LoadRules& load);
  // Names, sort keys and index letters.
  void (*break_names)(Warnings& warnings);
  // The runs of the index pages, and what the privacy hides beyond the dates.
  ModelRules model;
  // Every page, gendex.txt and whatever else the site holds.
  std::function<void(const SiteRun&)> write_site;
  // Whether the first pass keeps the decoded text and where each record
  // starts, for the writers and the privacy to read records again.
  bool keep_records;
  // Who the site hides, once the records are loaded; and what of them is
  // taken out of the tables once the names are split.
  std::function<LivingOutcome(const LivingRun&)> decide_living;
  std::function<void(const LivingOutcome&)> withhold;
};

// The dialogue's rules.
Rules ClassicRules();

// The rules the command line selects; --classic gives ClassicRules().
// today_unix: "today" for the ages of the privacy, as a Unix time.
Rules BatchRules(const BatchOptions& options, std::int64_t today_unix);

}  // namespace kinloom
