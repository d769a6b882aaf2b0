/*
 * Carries out one batch run: copies the options into the global settings, runs the pipeline with a
 * console and a publisher of its own, prints a closing line and turns failures into an exit
 * status. Two small classes adapt what the pipeline calls: one maps its steps to console phases,
 * the other keeps the site from its opening to its commit. The record of what was published is
 * filled by Commit, so it is read after the pipeline has returned.
 */
#include "kinloom/batch.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string_view>

#include "core/kinloom.h"
#include "diag/warnings.h"
#include "kinloom/console.h"
#include "kinloom/pipeline.h"
#include "kinloom/rules.h"
#include "load/input_file.h"
#include "publish/publish.h"
#include "utils/fatal.h"

namespace kinloom {

namespace {

namespace fs = std::filesystem;

// Fills the same global settings that the dialogue fills by its questions, so the options'
// booleans become the letters 'Y' and 'N' here.
void FillSettings(const BatchOptions& o, const std::string& datestring) {
  RunSettings& s = settings;
  s.InFileName = o.file;
  s.idx_per_page = o.per_page;
  s.Gendex_yn = o.gendex ? 'Y' : 'N';
  s.Gender_yn = o.gender ? 'Y' : 'N';
  // The dialogue's guess is --classic's alone; the batch rules find the
  // living by the evidence.
  s.Eclipse_yn = o.classic && o.is_private ? 'Y' : 'N';
  s.BornAfterYear = o.born_after;
  s.MarriedAfterYear = o.married_after;
  s.DatesOnIndex_yn = o.index_dates ? 'Y' : 'N';
  s.Colors_yn = o.colors_given ? 'Y' : 'N';
  // The four colours come in a fixed order: background, text, links, followed links. They are
  // copied even when Colors_yn is 'N'.
  s.Colors_background = o.colors[0];
  s.Colors_text = o.colors[1];
  s.Colors_link = o.colors[2];
  s.Colors_vlink = o.colors[3];
  s.IndexFileName = o.main_page;
  // As given: each page form escapes them as it writes them.
  s.BackgroundImage = o.background;
  s.MainPageName = o.title;
  s.UserName = o.owner;
  // Address lines beyond the slots of the settings are dropped, and slots without a given line
  // keep what they held.
  for (std::size_t k = 0; k < o.address.size() && k < s.UserAddress.size(); ++k)
    s.UserAddress[k] = o.address[k];
  s.UserPhone = o.phone;
  s.UserEMail = o.email;
  s.UserHomepage = o.homepage;
  s.datestring = datestring;
}

std::string Counted(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The batch console's phases: reading, sorting and writing, each a bar on a
// terminal; the steps' own lines go nowhere.
class BatchConsole : public RunConsole {
 public:
  BatchConsole(Console& console, std::string file) : console_(console), file_(std::move(file)) {}
  std::ostream& lines() override { return discard_; }
  void At(RunStep step) override {
    switch (step) {
    // No EndPhase is needed between the phases, since Phase closes the one before it.
    case RunStep::kPass1: console_.Phase("reading " + file_ + " (pass 1/2)"); break;
    case RunStep::kPass2: console_.Phase("reading " + file_ + " (pass 2/2)"); break;
    case RunStep::kNames: console_.Phase("sorting"); break;
    case RunStep::kWriting: console_.Phase("writing pages"); break;
    case RunStep::kLoaded:
    case RunStep::kWritten: console_.EndPhase(); break;
    // These steps leave the open phase as it is. Naming them, with no default, lets a compiler
    // that checks switches over enums report a step without a case.
    case RunStep::kCounted:
    case RunStep::kAllocating:
    case RunStep::kPlacing:
    case RunStep::kSorting: break;
    }
  }
  void Progress(double done) override { console_.Progress(done); }
  void Note(std::string_view line) override { console_.Note(line); }
  void NoReadBuffer() override {}
  void CannotClose() override {}

 private:
  Console& console_;
  std::string file_;
  // With a null buffer the stream starts in a bad state, so what is inserted is dropped without
  // being formatted or stored.
  std::ostream discard_{nullptr};
};

// The publisher the options choose: staged and exchanged, or in place with
// --force.
class BatchPublisher : public Publisher {
 public:
  BatchPublisher(PublishTarget target, bool in_place)
      : target_(std::move(target)), in_place_(in_place) {}
  fs::path Open() override {
    // Kept in a member because Commit works on the same site later; Commit follows this pointer,
    // so Open must have succeeded first.
    site_ = in_place_ ? OpenSiteInPlace(target_) : OpenStagedSite(target_);
    return site_->pages_dir();
  }
  void Commit() override { published_ = site_->Commit(); }
  const Published& published() const { return published_; }

 private:
  PublishTarget target_;
  bool in_place_;
  std::unique_ptr<SitePublisher> site_;
  Published published_;
};

int Run(const BatchOptions& o, BatchEnv& env) {
  const Rules rules = BatchRules(o, env.today_unix ? *env.today_unix : std::time(nullptr));
  Console console(*env.err, env.err_is_terminal, o.quiet);
  Warnings warnings(env.err, o.verbose);
  for (const std::string& w : o.warnings) warnings.Warn("options", w);
  FillSettings(o, env.datestring);

  BatchConsole steps(console, InputName(o.file));
  BatchPublisher site(PublishTarget{fs::path(o.output), fs::path(o.file), o.wait}, o.force);
  const RunResult result = RunPipeline(rules, steps, site, warnings, env.build);
  // Publishing hands its warnings back in its record. They are passed on before Finish and before
  // the total is read for the closing line.
  for (const std::string& w : site.published().warnings) warnings.Warn("publishing", w);
  warnings.Finish();

  // The site is in place: whatever becomes of standard output, the run has
  // succeeded, and says so where it still can.
  const fs::path main_page = fs::path(o.output) / (o.main_page + ".htm");
  *env.out << main_page.string() << ": " << Counted(result.individuals, "individual", "individuals")
           << ", " << Counted(result.families, "family", "families") << ", "
           << Counted(site.published().files, "file", "files");
  // A count of 0 leaves out its part here, while the three counts before it are printed even at 0:
  // "0 individuals, 0 families, 3 files".
  if (result.hidden > 0) *env.out << ", " << result.hidden << " hidden";
  if (warnings.total() > 0) *env.out << ", " << Counted(warnings.total(), "warning", "warnings");
  *env.out << '\n';
  // A full disk or a closed pipe may show only when the buffer is written out, so the flush has to
  // come before the stream is tested.
  env.out->flush();
  if (!*env.out)
    *env.err << "kinloom: warning: the site is published, but standard output could not take its "
                "closing line\n";
  return 0;
}

}  // namespace

int RunBatch(const BatchOptions& options, BatchEnv& env) {
  ResetRun();
  int status = 0;
  try {
    status = Run(options, env);
  } catch (const Fatal& f) {
    // The lines are written as they are, so they must bring their own line ends.
    for (const std::string& line : f.lines) *env.err << line;
    status = 1;
  } catch (const PublishError& e) {
    *env.err << "kinloom: " << e.message << '\n';
    status = 1;
  } catch (const std::bad_alloc&) {
    *env.err << "kinloom: out of memory\n";
    status = 1;
  }
  // Reached after a success and after the failures caught above, so the records of one run do not
  // stay for the next. Another exception goes on to the caller and skips this.
  ged = Genealogy{};
  env.err->flush();
  return status;
}

}  // namespace kinloom
