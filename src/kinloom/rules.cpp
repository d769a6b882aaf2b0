/*
 * Fills in the Rules that steer one run, as plain functions and closures for its steps from
 * opening the file to writing the site. ClassicRules gives one fixed set; BatchRules picks between
 * that set, the classic theme and the modern site from the parsed options. The text form of the
 * loaded values, that of the split names and the writer that puts them on a page are picked
 * together, so a change to one has to be matched in the others. The closures hold copies of the
 * options they need, while the steps otherwise share the global settings and ged tables.
 */
#include "kinloom/rules.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>

#include "core/kinloom.h"
#include "diag/warnings.h"
#include "i18n/localized_dates.h"
#include "i18n/message_catalog.h"
#include "kinloom/console.h"
#include "kinloom/living_step.h"
#include "kinloom/options.h"
#include "kinloom/pipeline.h"
#include "media/media_publisher.h"
#include "process/living.h"
#include "process/names.h"
#include "process/page_model.h"
#include "process/person_directory.h"
#include "process/record_privacy.h"
#include "process/written_names.h"
#include "records/run_records.h"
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
  // Only the file is set: archive stays null and size stays 0, which leaves the progress to go by
  // the file itself.
  return input;
}

// Takes the name, console and warnings only to fit Rules::open_source; the bytes pass through
// undecoded, so there is nothing to announce.
std::unique_ptr<ByteSource> RawSource(std::FILE* file, const std::string&, RunConsole&, Warnings&) {
  return std::make_unique<FileSource>(file);
}

// The batch mode reads the file decoded, in the encoding its bytes declare.
std::unique_ptr<ByteSource> DecodedSource(std::FILE* file, const std::string& name,
                                          RunConsole& console, Warnings& warnings) {
  // The choice comes first because both the console line and the decoder depend on it.
  const EncodingChoice choice = ChooseEncoding(file);
  console.Note(EncodingLine(name, choice));
  return std::make_unique<DecodingSource>(file, choice, &warnings, name);
}

void ClassicCounts(const PrescanFacts&, const LoadRules&) {
  CheckRecordCounts();
}

// An empty answer from RefusalOf lets the run go on; otherwise the reason becomes a single line
// and the run ends with status 1.
void BatchCounts(const PrescanFacts& facts, const LoadRules& load) {
  if (const std::optional<std::string> why = RefusalOf(facts, load))
    Die(1, {"kinloom: " + *why + "\n"});
}

void ClassicNames(Warnings&) {
  BreakNames();
}
// Uses the same page form that BatchRules gives the loader for the classic theme, so names and
// loaded values are escaped alike.
void NumericRefNames(Warnings& w) {
  BreakWrittenNames(NumericRefHtml, w);
}
void Utf8Names(Warnings& w) {
  BreakWrittenNames(Utf8Html, w);
}

void ClassicGendex(const PageModel& model) {
  MakeGendexTxt(model);
}

// Shares ProducePages with ClassicThemeSite; the two differ only in the gendex writer and in how
// text is appended to a page.
void ClassicSite(const SiteRun& run) {
  ProducePages(run.lines, run.model, run.build, ClassicGendex, AppendAsWritten, run.progress);
}

void ClassicThemeSite(const SiteRun& run) {
  ProducePages(run.lines, run.model, run.build, WriteGendexUtf8, AppendNumericRefHtml,
               run.progress);
}

ModernOptions ModernOptionsOf(const BatchOptions& o) {
  ModernOptions modern;
  modern.lang = o.lang;
  modern.base_url = o.base_url;
  modern.noindex = o.noindex;
  modern.search = !o.no_search;
  modern.colors_given = o.colors_given;
  modern.background = o.background;
  modern.site = o.output;
  modern.words = ForLanguage(o.lang);
  // Derived from words, which therefore has to be set before it.
  modern.date_words = DateWordsFor(modern.words);
  return modern;
}

// The folders media references are looked up under: the GEDCOM file's own
// (none for standard input) and --media.
struct MediaFolders {
  std::filesystem::path gedcom_dir;
  std::filesystem::path media_dir;
};

MediaFolders MediaFoldersOf(const BatchOptions& o) {
  MediaFolders folders;
  if (o.file != "-") {
    folders.gedcom_dir = std::filesystem::path(o.file).parent_path();
    // A bare name has an empty parent: "tree.ged" gives ".", while "data/tree.ged" gives "data".
    if (folders.gedcom_dir.empty()) folders.gedcom_dir = ".";
  }
  folders.media_dir = o.media;
  return folders;
}

// Whether the media a record links may be published: not those of a person
// whose page is private, nor of a family with such a spouse.
bool MediaShownFor(const PageModel& model, std::string_view xref) {
  if (const Individual* p = PageModel::PersonWithId(xref)) return !model.DatesHidden(*p);
  if (const Family* f = PageModel::FamilyWithId(xref)) {
    return !model.DatesHidden(PageModel::PersonWithId(Str(f->husband)),
                              PageModel::PersonWithId(Str(f->wife)));
  }
  // An identifier that is neither a person's nor a family's has no privacy to ask about, so its
  // media are shown.
  return true;
}

// Where everyone's own page is, read once from the records the run kept.
// The years beside a name leave out a birth or death restricted on its own.
std::string ShownLifeYears(const PersonRecord& p) {
  if (std::none_of(p.facts.begin(), p.facts.end(),
                   [](const Fact& f) { return RestrictsShowing(f.restriction); }))
    return LifeYears(p);
  // Works on a copy, since the directory is built from records that the run still uses with all
  // their facts.
  PersonRecord shown = p;
  WithholdFromPage(shown, RecordTree{}, [](std::string_view) { return false; });
  return LifeYears(shown);
}

PersonDirectory PeopleOf(const SiteRun& run) {
  if (run.records == nullptr) return PersonDirectory();
  return PersonDirectory(*run.records, ShownLifeYears);
}

// Resolves the media before the pages, which are handed the result. The caller owns people, so
// that the search can use the same directory afterwards.
void ModernSite(const ModernOptions& options, const MediaFolders& folders, const SiteRun& run,
                const PersonDirectory& people) {
  if (options.words.FellBack()) {
    run.warnings.Warn("lang", "--lang " + options.lang +
                                  ": no translation for this language; the pages' words are "
                                  "English, marked lang=\"en\"");
  }
  // Stays null when the run keeps no records, and the page writer is then handed a null publisher.
  std::unique_ptr<MediaPublisher> media;
  if (run.records != nullptr) {
    media = std::make_unique<MediaPublisher>(
        MediaRoots{folders.gedcom_dir, folders.media_dir, run.archive}, settings.OutputDir,
        run.warnings);
    ResolveSiteMedia(run.records->index, run.records->Store(), *media,
                     [&run](std::string_view xref) { return MediaShownFor(run.model, xref); });
  }
  ProduceModernSite(run.model, options, run.warnings, run.build, run.progress,
                    RecordSite{&people, run.records, media.get()});
  if (settings.Gendex_yn == 'Y') WriteGendexUtf8(run.model);
}

void ModernSite(const ModernOptions& options, const MediaFolders& folders, const SiteRun& run) {
  ModernSite(options, folders, run, PeopleOf(run));
}

// Builds the directory once for both the pages and the search. The search settings point to it and
// to options, so both must live until WriteSearch returns.
void ModernSiteWithSearch(const ModernOptions& options, const MediaFolders& folders,
                          const SiteRun& run) {
  const PersonDirectory people = PeopleOf(run);
  ModernSite(options, folders, run, people);
  SearchSettings search;
  search.words = options.words;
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
  // The loader sets Lvg_Flags_Detected to 'Y' at the first living flag in a person or family
  // record; the file's own flags then stand and nothing is guessed.
  if (settings.Eclipse_yn == 'Y' && ged.Lvg_Flags_Detected == 'N')
    GuessLiving(settings.BornAfterYear, settings.MarriedAfterYear, run.lines);
  return {};
}

}  // namespace

// The initialisers follow the member order of Rules. The last one leaves withhold empty, and
// calling an empty std::function throws, so it has to be tested before use.
Rules ClassicRules() {
  return Rules{ClassicInput,       RawSource,
               ClassicLoadRules(), ClassicCounts,
               ClassicNames,       ModelRules{},
               ClassicSite,        false,
               GuessedLiving,      {}};
}

Rules BatchRules(const BatchOptions& o, std::int64_t today_unix) {
  // Comes before everything else, so with --classic the other options, strict references and theme
  // included, have no effect on the rules.
  if (o.classic) return ClassicRules();
  const ReferenceRule references = o.strict ? ReferenceRule::kStrict : ReferenceRule::kLenient;
  const ModelRules model{RunRule::kWrittenSurname, true};
  const LivingChoice living = LivingChoiceOf(o, today_unix);
  // Captures by value, because the closure is called after this function has returned and its
  // locals are gone.
  const auto decide = [living](const LivingRun& run) { return EvidencedLiving(living, run); };
  const auto withhold = [shown = living.shown](const LivingOutcome& outcome) {
    WithholdHidden(outcome, shown);
  };
  if (o.theme == "classic") {
    return Rules{OpenInputFile,
                 DecodedSource,
                 BatchLoadRules(references, NumericRefHtml, InputName(o.file)),
                 BatchCounts,
                 NumericRefNames,
                 model,
                 ClassicThemeSite,
                 true,
                 decide,
                 withhold};
  }
  // Any theme other than "classic" ends up here.
  const ModernOptions modern = ModernOptionsOf(o);
  const MediaFolders folders = MediaFoldersOf(o);
  std::function<void(const SiteRun&)> site;
  // Settled here once, so the run itself never tests for the search; without it, ModernSite builds
  // its own directory.
  if (o.no_search) {
    site = [modern, folders](const SiteRun& run) { ModernSite(modern, folders, run); };
  } else {
    site = [modern, folders](const SiteRun& run) { ModernSiteWithSearch(modern, folders, run); };
  }
  return Rules{
      OpenInputFile,   DecodedSource, BatchLoadRules(references, Utf8Html, InputName(o.file)),
      BatchCounts,     Utf8Names,     model,
      std::move(site), true,          decide,
      withhold};
}

}  // namespace kinloom
