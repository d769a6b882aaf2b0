#include "kinloom/rules.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <ostream>

#include "core/kinloom.h"
#include "diag/warnings.h"
#include "kinloom/console.h"
#include "kinloom/living_step.h"
#include "kinloom/options.h"
#include "kinloom/pipeline.h"
#include "process/living.h"
#include "process/names.h"
#include "process/page_model.h"
#include "process/person_directory.h"
#include "process/record_privacy.h"
#include "process/written_names.h"
#include "report/gendex.h"
#include "report/report.h"
#include "search/search.h"
#include "text/decode.h"
#include "text/escape.h"
#include "theme/modern_site.h"
#include "theme/person_page.h"
#include "utils/fatal.h"

namespace kinloom {

namespace {

InputFile ClassicInput(const std::string& path) {
  InputFile input;
  input.file.reset(std::fopen(path.c_str(), "rb"));
  if (!input.file) {
    Die(1, {std::string(50, '*') + "\n", Format("Error opening '%s' file for read\n", path.c_str()),
            "KINLOOM aborting\n"});
  }
  return input;
}

std::unique_ptr<ByteSource> RawSource(std::FILE* file, const std::string&, RunConsole&, Warnings&) {
  return std::make_unique<FileSource>(file);
}

// The batch mode reads the file decoded, in the encoding its bytes declare.
std::unique_ptr<ByteSource> DecodedSource(std::FILE* file, const std::string& name,
                                          RunConsole& console, Warnings& warnings) {
  const EncodingChoice choice = ChooseEncoding(file);
  console.Note(EncodingLine(name, choice));
  return std::make_unique<DecodingSource>(file, choice, &warnings, name);
}

void ClassicCounts(const PrescanFacts&, const LoadRules&) {
  CheckRecordCounts();
}

void BatchCounts(const PrescanFacts& facts, const LoadRules& load) {
  if (const std::optional<std::string> why = RefusalOf(facts, load))
    Die(1, {"kinloom: " + *why + "\n"});
}

std::string AsWritten(std::string_view text) {
  return std::string(text);
}
template <void (*Append)(std::string&, std::string_view)>
std::string AsPageText(std::string_view text) {
  std::string out;
  Append(out, text);
  return out;
}

void ClassicNames(Warnings&) {
  BreakNames();
}
void NumericRefNames(Warnings& w) {
  BreakWrittenNames(NumericRefHtml, w);
}
void Utf8Names(Warnings& w) {
  BreakWrittenNames(Utf8Html, w);
}

void ClassicGendex(const PageModel& model) {
  MakeGendexTxt(model);
}

void ClassicSite(const SiteRun& run) {
  ProducePages(run.lines, run.model, run.build, ClassicGendex, run.progress);
}

void ClassicThemeSite(const SiteRun& run) {
  ProducePages(run.lines, run.model, run.build, WriteGendexUtf8, run.progress);
}

ModernOptions ModernOptionsOf(const BatchOptions& o) {
  return ModernOptions{o.lang, o.base_url, o.noindex, !o.no_search, o.colors_given};
}

// Where everyone's own page is, read once from the records the run kept.
// The years beside a name leave out a birth or death restricted on its own.
std::string ShownLifeYears(const PersonRecord& p) {
  if (std::none_of(p.facts.begin(), p.facts.end(),
                   [](const Fact& f) { return RestrictsShowing(f.restriction); }))
    return LifeYears(p);
  PersonRecord shown = p;
  WithholdFromPage(shown, RecordTree{}, [](std::string_view) { return false; });
  return LifeYears(shown);
}

PersonDirectory PeopleOf(const SiteRun& run) {
  if (run.records == nullptr) return PersonDirectory();
  return PersonDirectory(*run.records, ShownLifeYears);
}

void ModernSite(const ModernOptions& options, const SiteRun& run, const PersonDirectory& people) {
  ProduceModernSite(run.model, options, run.warnings, run.build, run.progress,
                    RecordSite{&people, run.records});
  if (settings.Gendex_yn == 'Y') WriteGendexUtf8(run.model);
}

void ModernSite(const ModernOptions& options, const SiteRun& run) {
  ModernSite(options, run, PeopleOf(run));
}

void ModernSiteWithSearch(const ModernOptions& options, const SiteRun& run) {
  const PersonDirectory people = PeopleOf(run);
  ModernSite(options, run, people);
  SearchSettings search;
  search.people = &people;
  search.write_page = [&options](const FramedPage& page, std::string_view body) {
    WriteModernPage(settings.OutputDir, ModernPage{page.file, page.title, page.description}, body,
                    options);
  };
  WriteSearch(settings.OutputDir, run.model, search);
}

// The dialogue's guess, from the years of birth and marriage alone; the
// page model reads its living flags.
LivingOutcome GuessedLiving(const LivingRun& run) {
  if (settings.Eclipse_yn == 'Y' && ged.Lvg_Flags_Detected == 'N')
    GuessLiving(settings.BornAfterYear, settings.MarriedAfterYear, run.lines);
  return {};
}

}  // namespace

Rules ClassicRules() {
  return Rules{ClassicInput,  RawSource,   ClassicLoadRules(),
               ClassicCounts, AsWritten,   ClassicNames,
               ModelRules{},  ClassicSite, false,
               GuessedLiving, {}};
}

Rules BatchRules(const BatchOptions& o, std::int64_t today_unix) {
  if (o.classic) return ClassicRules();
  const ReferenceRule references = o.strict ? ReferenceRule::kStrict : ReferenceRule::kLenient;
  const ModelRules model{RunRule::kWrittenSurname, true};
  const LivingChoice living = LivingChoiceOf(o, today_unix);
  const auto decide = [living](const LivingRun& run) { return EvidencedLiving(living, run); };
  const auto withhold = [shown = living.shown](const LivingOutcome& outcome) {
    WithholdHidden(outcome, shown);
  };
  if (o.theme == "classic") {
    return Rules{OpenInputFile,
                 DecodedSource,
                 BatchLoadRules(references, NumericRefHtml, InputName(o.file)),
                 BatchCounts,
                 AsPageText<AppendNumericRefHtml>,
                 NumericRefNames,
                 model,
                 ClassicThemeSite,
                 true,
                 decide,
                 withhold};
  }
  const ModernOptions modern = ModernOptionsOf(o);
  std::function<void(const SiteRun&)> site;
  if (o.no_search) {
    site = [modern](const SiteRun& run) { ModernSite(modern, run); };
  } else {
    site = [modern](const SiteRun& run) { ModernSiteWithSearch(modern, run); };
  }
  return Rules{OpenInputFile,
               DecodedSource,
               BatchLoadRules(references, Utf8Html, InputName(o.file)),
               BatchCounts,
               AsPageText<AppendUtf8Html>,
               Utf8Names,
               model,
               std::move(site),
               true,
               decide,
               withhold};
}

}  // namespace kinloom
