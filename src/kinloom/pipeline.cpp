/*
 * Runs one conversion from the opened input to the committed output, with the steps that vary
 * supplied as callbacks in the rules. The input is read twice: the first pass yields the counts
 * that size the global tables, the second fills them. Living people are then decided on, names
 * broken up, pages placed and individuals sorted before the page model is built and the site
 * written. The steps share state through the globals ged and settings, so their order matters.
 */
#include "kinloom/pipeline.h"

#include <cstdio>
#include <memory>
#include <new>
#include <ostream>
#include <sys/stat.h>

#include "core/kinloom.h"
#include "diag/warnings.h"
#include "kinloom/console.h"
#include "kinloom/rules.h"
#include "load/loader.h"
#include "load/prescan.h"
#include "parser/tokenizer.h"
#include "process/living_records.h"
#include "process/page_model.h"
#include "process/pages.h"
#include "process/sort.h"
#include "records/run_records.h"
#include "utils/fatal.h"
#include "utils/idindex.h"

namespace kinloom {

namespace {

// The reader reads larger blocks than the classic 8,192 bytes, which only
// speeds the two passes up.
constexpr std::size_t kFileBufferSize = 1 << 16;

// Gives 0 when the size can't be had, so a failure here doesn't stop the run.
std::size_t FileSize(std::FILE* file) {
  struct stat st {};
  if (fstat(fileno(file), &st) != 0 || st.st_size < 0) return 0;
  return static_cast<std::size_t>(st.st_size);
}

}  // namespace

// Both limits must hold: 2 families and 3 individuals are the smallest counts that pass, and a
// file with 500 individuals still stops the run if MAX_FAMILIES is 1.
void CheckRecordCounts() {
  if (!(ged.MAX_FAMILIES > 1 && ged.MAX_INDIVIDUALS > 2)) {
    Die(1, {"Error detected reading GEDCOM file, possible incorrect\n",
            "gedcom format, empty file, or non-gedcom file.\n", "KINLOOM aborting\n"});
  }
}

// Needs the final counts in ged. Each assign replaces the old contents, so nothing is left from an
// earlier load, and page_location starts at -1 because 0 is a valid index.
void AllocateTables() {
  try {
    const auto n = static_cast<std::size_t>(ged.MAX_INDIVIDUALS);
    ged.individual.assign(n, Individual{});
    ged.individual_sort.assign(n, 0);
    ged.page_location.assign(n, -1);
    ged.family.assign(static_cast<std::size_t>(ged.MAX_FAMILIES), Family{});
  } catch (const std::bad_alloc&) {
    DieTableAllocation();
  }
  HashCreate(ged.MAX_INDIVIDUALS + ged.MAX_FAMILIES);
}

RunResult RunPipeline(const Rules& rules, RunConsole& console, Publisher& publisher,
                      Warnings& warnings, const BuildStamp& build) {
  std::ostream& lines = console.lines();
  ged.NumFamily = 0;
  ged.NumIndivid = 0;
  ged.pctr = 0;

  // The file as the messages name it.
  const std::string& name = rules.load.file;
  InputFile input = rules.open_input(settings.InFileName);
  std::FILE* const file = input.file.get();
  settings.OutputDir = publisher.Open().string();
  if (settings.OutputDir.empty() || settings.OutputDir.back() != '/') settings.OutputDir += '/';

  // Declared outside the block because the records outlive the reader and its sources, up to the
  // end of the site's writing.
  std::unique_ptr<RunRecords> records;
  {
    std::unique_ptr<ByteSource> source = rules.open_source(file, name, console, warnings);
    std::unique_ptr<RecordCapture> capture;
    if (rules.keep_records) capture = std::make_unique<RecordCapture>(*source);
    // Reads go through the capture when there is one; the total is the size reported with the
    // input, or the file's own if that is 0.
    ProgressSource progress(capture ? static_cast<ByteSource&>(*capture) : *source,
                            input.size != 0 ? input.size : FileSize(file), console);
    std::unique_ptr<GedReader> reader;
    try {
      reader = std::make_unique<GedReader>(&progress, kFileBufferSize);
    } catch (const std::bad_alloc&) {
      console.NoReadBuffer();
      throw;
    }

    console.At(RunStep::kPass1);
    const PrescanFacts facts = PreProcessGed(*reader, lines, rules.load, warnings);
    console.At(RunStep::kCounted);
    rules.check_counts(facts, rules.load);
    console.At(RunStep::kAllocating);
    AllocateTables();
    console.At(RunStep::kPass2);
    reader->Rewind();
    LoadGed(*reader, lines, rules.load, warnings);
    if (capture) records = capture->Finish();
  }
  // release() gives up ownership first, so the file isn't closed a second time when input is
  // destroyed.
  if (std::fclose(input.file.release()) != 0) console.CannotClose();
  console.At(RunStep::kLoaded);

  LivingOutcome living = rules.decide_living(LivingRun{console, warnings, lines, records.get()});
  console.At(RunStep::kNames);
  rules.break_names(warnings);
  if (rules.withhold) rules.withhold(living);
  console.At(RunStep::kPlacing);
  DeterminePage();
  console.At(RunStep::kSorting);
  SortIndividuals(lines);
  const PageModel model(rules.model, std::move(living.hidden), living.given_names_hidden);
  console.At(RunStep::kWriting);
  const EntriesWritten progress = [&console](long done) {
    // With 200 in pctr, 50 done reports 0.25; a pctr of 0 divides by 1 instead.
    console.Progress(static_cast<double>(done) / static_cast<double>(ged.pctr > 0 ? ged.pctr : 1));
  };
  rules.write_site(
      SiteRun{model, build, warnings, lines, progress, records.get(), input.archive.get()});
  // The site is written: what only its pages read goes before the publishing,
  // which lists every file the run wrote.
  records.reset();
  console.At(RunStep::kWritten);
  const RunResult result{ged.SortCtr, ged.NumFamily, living.hidden_count};
  // Comes last, so an exception in an earlier step leaves the function before anything is
  // committed.
  publisher.Commit();
  return result;
}

}  // namespace kinloom
