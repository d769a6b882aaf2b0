#include "kinloom/batch.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string_view>

#include "diag/warnings.h"
#include "kinloom.h"
#include "kinloom/console.h"
#include "kinloom/driver.h"
#include "load/load_rules.h"
#include "load/input_file.h"
#include "load/loader.h"
#include "load/prescan.h"
#include "parser/tokenizer.h"
#include "process/living.h"
#include "process/names.h"
#include "process/pages.h"
#include "process/privacy.h"
#include "process/site_model.h"
#include "process/sort.h"
#include "process/written_names.h"
#include "publish/publish.h"
#include "report/classic_theme.h"
#include "report/gendex_utf8.h"
#include "report/report.h"
#include "rptutil/frame.h"
#include "search/search.h"
#include "text/decode.h"
#include "text/escape.h"
#include "theme/modern_site.h"
#include "utils/charset.h"
#include "utils/fatal.h"
#include "utils/idindex.h"

namespace kinloom {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileBufferSize = 1 << 16;

// What a batch run hands each step, decided once from the options. The
// dialogue's rules (--classic) select exactly the dialogue's functions.
struct Rules {
  // The file as the reader sees it: its bytes, or decoded to UTF-8.
  std::unique_ptr<ByteSource> (*open_source)(std::FILE* file, const std::string& name, Console& console,
                                             Warnings& warnings);
  // How the passes read and resolve.
  LoadRules load;
  // After pass 1: the refusal, if the file cannot make a site.
  void (*check_counts)(const PrescanFacts& facts, const LoadRules& load);
  // Texts of the options as the pages hold them.
  std::string (*option_text)(std::string_view text);
  // Names, sort keys and index letters.
  void (*break_names)(Warnings& warnings);
  // What --private hides beyond the dates.
  void (*hide_private)();
  // Every page and gendex.txt.
  void (*write_site)(const BatchOptions& o, const BuildStamp& build, Warnings& warnings);
};

std::unique_ptr<ByteSource> RawSource(std::FILE* file, const std::string&, Console&, Warnings&) {
  return std::make_unique<FileSource>(file);
}

// The batch mode reads the file decoded, in the encoding its bytes declare.
std::unique_ptr<ByteSource> DecodedSource(std::FILE* file, const std::string& name, Console& console,
                                          Warnings& warnings) {
  const EncodingChoice choice = ChooseEncoding(file);
  console.Note(EncodingLine(name, choice));
  return std::make_unique<DecodingSource>(file, choice, &warnings, name);
}

void ClassicCounts(const PrescanFacts&, const LoadRules&) { CheckRecordCounts(); }

void BatchCounts(const PrescanFacts& facts, const LoadRules& load) {
  if (const std::optional<std::string> why = RefusalOf(facts, load)) Die(1, {"kinloom: " + *why + "\n"});
}

std::string AsWritten(std::string_view text) { return std::string(text); }
template <void (*Append)(std::string&, std::string_view)>
std::string AsPageText(std::string_view text) {
  std::string out;
  Append(out, text);
  return out;
}

void ClassicNames(Warnings&) { BreakNames(); }
void NumericRefNames(Warnings& w) { BreakWrittenNames(NumericRefHtml, w); }
void Utf8Names(Warnings& w) { BreakWrittenNames(Utf8Html, w); }

void NothingMoreHidden() {}

void ClassicSite(const BatchOptions&, const BuildStamp& build, Warnings&) {
  std::ostream discard(nullptr);
  ProducePages(discard, build);
}

void ClassicThemeSite(const BatchOptions&, const BuildStamp& build, Warnings&) {
  const SiteModel model = BuildSiteModel();
  ProduceClassicSite(model, build);
  if (settings.Gendex_yn == 'Y') WriteGendexUtf8();
}

ModernOptions ModernOptionsOf(const BatchOptions& o) {
  return ModernOptions{o.lang, o.base_url, o.noindex, !o.no_search, o.colors_given};
}

void ModernSite(const BatchOptions& o, const BuildStamp& build, Warnings& warnings) {
  const SiteModel model = BuildSiteModel();
  ProduceModernSite(model, ModernOptionsOf(o), warnings, build);
  if (settings.Gendex_yn == 'Y') WriteGendexUtf8();
}

void ModernSiteWithSearch(const BatchOptions& o, const BuildStamp& build, Warnings& warnings) {
  ModernSite(o, build, warnings);
  SearchSettings search;
  search.frame = ModernOptionsOf(o);
  WriteSearch(settings.OutputDir, search);
}

Rules RulesFor(const BatchOptions& o) {
  if (o.classic) {
    return Rules{RawSource, ClassicLoadRules(), ClassicCounts, AsWritten, ClassicNames, NothingMoreHidden,
                 ClassicSite};
  }
  const ReferenceRule references = o.strict ? ReferenceRule::kStrict : ReferenceRule::kLenient;
  if (o.theme == "classic") {
    return Rules{DecodedSource,    BatchLoadRules(references, NumericRefHtml, InputName(o.file)),
                 BatchCounts,      AsPageText<AppendNumericRefHtml>,
                 NumericRefNames,  HideLivingPlaces,
                 ClassicThemeSite};
  }
  return Rules{DecodedSource, BatchLoadRules(references, Utf8Html, InputName(o.file)),
               BatchCounts, AsPageText<AppendUtf8Html>,
               Utf8Names,  HideLivingPlaces,
               o.no_search ? ModernSite : ModernSiteWithSearch};
}

void FillSettings(const BatchOptions& o, const Rules& rules, const std::string& datestring) {
  RunSettings& s = settings;
  s.InFileName = o.file;
  s.idx_per_page = o.per_page;
  s.Gendex_yn = o.gendex ? 'Y' : 'N';
  s.Gender_yn = o.gender ? 'Y' : 'N';
  s.Eclipse_yn = o.is_private ? 'Y' : 'N';
  s.BornAfterYear = o.born_after;
  s.MarriedAfterYear = o.married_after;
  s.DatesOnIndex_yn = o.index_dates ? 'Y' : 'N';
  s.Colors_yn = o.colors_given ? 'Y' : 'N';
  s.Colors_background = o.colors[0];
  s.Colors_text = o.colors[1];
  s.Colors_link = o.colors[2];
  s.Colors_vlink = o.colors[3];
  s.IndexFileName = o.main_page;
  s.BackgroundImage = rules.option_text(o.background);
  s.MainPageName = rules.option_text(o.title);
  s.UserName = rules.option_text(o.owner);
  for (std::size_t k = 0; k < o.address.size() && k < s.UserAddress.size(); ++k)
    s.UserAddress[k] = rules.option_text(o.address[k]);
  s.UserPhone = rules.option_text(o.phone);
  s.UserEMail = rules.option_text(o.email);
  s.UserHomepage = rules.option_text(o.homepage);
  s.datestring = datestring;
}

std::size_t FileSize(std::FILE* file) {
  struct stat st {};
  if (fstat(fileno(file), &st) != 0 || st.st_size < 0) return 0;
  return static_cast<std::size_t>(st.st_size);
}

std::string Counted(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The console's bar follows the data pages while the object lives; a run that
// ends early leaves no hook behind for the next run in the same process.
class PageProgress {
 public:
  explicit PageProgress(Console& console) {
    console_ = &console;
    data_page_written = [](long done) {
      console_->Progress(static_cast<double>(done) / static_cast<double>(ged.pctr > 0 ? ged.pctr : 1));
    };
  }
  ~PageProgress() {
    data_page_written = nullptr;
    console_ = nullptr;
  }
  PageProgress(const PageProgress&) = delete;
  PageProgress& operator=(const PageProgress&) = delete;

 private:
  static inline Console* console_ = nullptr;
};

int Run(const BatchOptions& o, BatchEnv& env) {
  const Rules rules = RulesFor(o);
  Console console(*env.err, env.err_is_terminal, o.quiet);
  Warnings warnings(env.err, o.verbose);
  std::ostream discard(nullptr);
  for (const std::string& w : o.warnings) warnings.Warn("options", w);

  FillSettings(o, rules, env.datestring);

  const std::string input_name = InputName(o.file);
  const InputFile input = OpenInputFile(o.file);
  std::FILE* const file = input.file.get();
  const PublishTarget target{fs::path(o.output), fs::path(o.file), o.wait};
  const std::unique_ptr<SitePublisher> site = o.force ? OpenSiteInPlace(target) : OpenStagedSite(target);
  settings.OutputDir = site->pages_dir().string() + "/";

  std::unique_ptr<ByteSource> source = rules.open_source(file, input_name, console, warnings);
  ProgressSource progress(*source, FileSize(file), console);
  GedReader reader(&progress, kFileBufferSize);

  console.Phase("reading " + input_name + " (pass 1/2)");
  const PrescanFacts facts = PreProcessGed(reader, discard, rules.load, warnings);
  rules.check_counts(facts, rules.load);
  AllocateTables();
  console.Phase("reading " + input_name + " (pass 2/2)");
  reader.Rewind();
  LoadGed(reader, discard, rules.load, warnings);
  console.EndPhase();

  if (settings.Eclipse_yn == 'Y') {
    if (ged.Lvg_Flags_Detected == 'N') GuessLiving(settings.BornAfterYear, settings.MarriedAfterYear, discard);
    rules.hide_private();
  }
  console.Phase("sorting");
  rules.break_names(warnings);
  DeterminePage();
  SortIndividuals(discard);
  console.Phase("writing pages");
  const PageProgress page_progress(console);
  rules.write_site(o, env.build, warnings);
  console.EndPhase();
  const long individuals = ged.SortCtr;
  const long families = ged.NumFamily;
  const Published published = site->Commit();
  for (const std::string& w : published.warnings) warnings.Warn("publishing", w);
  warnings.Finish();

  // The site is in place: whatever becomes of standard output, the run has
  // succeeded, and says so where it still can.
  const fs::path main_page = fs::path(o.output) / (o.main_page + ".htm");
  *env.out << main_page.string() << ": " << Counted(individuals, "individual", "individuals") << ", "
           << Counted(families, "family", "families") << ", " << Counted(published.files, "file", "files");
  if (warnings.total() > 0) *env.out << ", " << Counted(warnings.total(), "warning", "warnings");
  *env.out << '\n';
  env.out->flush();
  if (!*env.out) *env.err << "kinloom: warning: the site is published, but standard output could not take its closing line\n";
  return 0;
}

}  // namespace

int RunBatch(const BatchOptions& options, BatchEnv& env) {
  ResetRun();
  int status = 0;
  try {
    status = Run(options, env);
  } catch (const Fatal& f) {
    for (const std::string& line : f.lines) *env.err << line;
    status = 1;
  } catch (const PublishError& e) {
    *env.err << "kinloom: " << e.message << '\n';
    status = 1;
  } catch (const std::bad_alloc&) {
    *env.err << "kinloom: out of memory\n";
    status = 1;
  }
  ged = Genealogy{};
  env.err->flush();
  return status;
}

}  // namespace kinloom
