/*
 * Runs the interactive conversion from banner to closing lines. RunKinloom resets the shared
 * state, then calls Drive, which gets the user's consent, clears ./html, fills the global settings
 * through AskSettings and hands a console and an output site to RunPipeline. The order matters:
 * nothing on disk is touched before the Y, and the old pages are gone before the first setting is
 * asked. A Fatal or a failed allocation anywhere in Drive unwinds to RunKinloom, which prints the
 * message on the same output stream and turns it into the exit status.
 */
#include "kinloom/driver.h"

#include <cstdio>
#include <filesystem>
#include <istream>
#include <new>
#include <ostream>
#include <string_view>

#include "core/kinloom.h"
#include "diag/warnings.h"
#include "kinloom/dialogue.h"
#include "kinloom/pipeline.h"
#include "kinloom/rules.h"
#include "utils/fatal.h"
#include "utils/idindex.h"
#include "utils/strings.h"

namespace kinloom {

namespace {

constexpr std::string_view kSeparator = "===============================================\n";

void PrintBanner(std::ostream& out, const BuildStamp& build) {
  out << kSeparator;
  out << "KINLOOM version " << kVersion << ", " << kNotice << "\n";
  out << "Compiled " << build.date << " " << build.time << ".\n";
  out << "\n\n\n\n\n\n\n";
  out << "KINLOOM converts GEDCOM files to HTML with an emphasis\n"
         "on producing as little HTML as possible without sacraficing\n"
         "vital content.\n\n";
  out << "To learn more about KINLOOM visit the KINLOOM homepage at\n";
  out << kHomepage << "\n";
  out << "or e-mail " << kAuthorName << " at " << kAuthorEMail << "\n";
  out << kSeparator;
  out << "ATTENTION! KINLOOM needs to create a place to put the HTML\n"
         "files it produces.  KINLOOM will create a directory called\n"
         ".\\html\\ under the current directory.  If this directory already\n"
         "exists, all HTML files in it will be deleted (such as the results\n"
         "from a previous KINLOOM database conversion).\n";
  out << "Do you want to continue (Y/N) ? ";
  // The prompt ends without a newline, so it has to be pushed out before the program waits for the
  // answer.
  out.flush();
}

// Runs at the kLoaded step, once the file has been read. Codes 0 to 3 have a line each; another
// value prints nothing.
void ReportCharSet(std::ostream& out) {
  // Every later step reads an unknown or UNICODE character set as ASCII.
  if (ged.char_set == 1) out << "   GEDCOM file using ASCII character set.\n";
  if (ged.char_set == 2) out << "   GEDCOM file using ANSEL character set.\n";
  if (ged.char_set == 3) {
    out << "   GEDCOM file using UNICODE character set.  KINLOOM does not fully\n"
           "   support UNICODE.\n";
  }
  if (ged.char_set == 0) {
    out << "   GEDCOM file using UNKNOWN character set.  Treating as ASCII.\n";
  }
}

// The dialogue's step lines, and its messages where the file fails.
class DialogueConsole : public RunConsole {
 public:
  explicit DialogueConsole(std::ostream& out) : out_(out) {}
  std::ostream& lines() override { return out_; }
  void At(RunStep step) override {
    switch (step) {
    case RunStep::kPass1: out_ << "...Processing GEDCOM (pass 1/2)\n"; break;
    case RunStep::kCounted:
      // The figure shown is one less than the stored limit: MAX_INDIVIDUALS of 101 prints as 100,
      // padded to seven columns.
      out_ << Format("   Max number of Individuals = %7li\n", ged.MAX_INDIVIDUALS - 1);
      out_ << Format("   Max number of Families    = %7li\n", ged.MAX_FAMILIES - 1);
      break;
    case RunStep::kAllocating: out_ << "...Allocating internal data structures\n"; break;
    case RunStep::kPass2: out_ << "...Processing GEDCOM (pass 2/2)\n"; break;
    case RunStep::kLoaded: ReportCharSet(out_); break;
    case RunStep::kNames: out_ << "...Parsing names\n"; break;
    case RunStep::kPlacing: out_ << "...Determining page locations\n"; break;
    case RunStep::kSorting: out_ << "...Sorting Database\n"; break;
    // Silent here: the closing lines are printed by Drive after the pipeline has returned.
    case RunStep::kWriting:
    case RunStep::kWritten: break;
    }
  }
  // Progress and notes are discarded, so the dialogue shows the step lines from At and no more.
  void Progress(double) override {}
  void Note(std::string_view) override {}
  void NoReadBuffer() override { Die(1, {"ERROR allocating file buffer, KINLOOM exiting\n"}); }
  void CannotClose() override {
    Die(1, {std::string(52, '*') + "\n", "Error colsing gedcom file\n", "KINLOOM aborting\n"});
  }

 private:
  // Borrowed: the stream must outlive this object.
  std::ostream& out_;
};

// The dialogue writes into ./html, which it cleared when the user agreed.
class DialogueSite : public Publisher {
 public:
  std::filesystem::path Open() override { return "./html/"; }
  // Open already names the final directory, so there is nothing left to move into place.
  void Commit() override {}
};

void Drive(RunEnv& env) {
  std::istream& in = *env.in;
  std::ostream& out = *env.out;

  settings.datestring = env.datestring;
  PrintBanner(out, env.build);

  std::string answer;
  // End of input and an empty line both count as no, and the empty test must precede answer[0].
  // Only the first character is looked at, so "yes" and "y" are accepted as well as "Y".
  if (!ReadAnswer(in, answer) || answer.empty() || AsciiUpper(answer[0]) != 'Y') {
    out << "thanks for using KINLOOM!\n";
    // Declining is a normal end: no Fatal is thrown, so RunKinloom returns 0.
    return;
  }

  // The redirection lasts for the rest of the process, so a caller that still needs stderr clears
  // this flag.
  if (env.silence_stderr) {
    if (std::freopen("/dev/null", "wb", stderr) == nullptr) {
      // Nothing is ever written to stderr, so a failed reopen harms nothing.
    }
  }
  PrepareOutputDirectory();

  AskSettings(in, out);
  out << kSeparator;

  DialogueConsole console(out);
  DialogueSite site;
  Warnings none;
  RunPipeline(ClassicRules(), console, site, none, env.build);

  HashDestroy();
  // Replaces the loaded genealogy with an empty one, so its data does not outlast the run.
  ged = Genealogy{};

  out << "...Done!\n";
  out << kSeparator;
  out << "The output HTML files can be found in the HTML subdirectory.\n";
  out << "Thank you for using KINLOOM!\n";
}

}  // namespace

// Builds the layout of the C library's asctime. The width of %3d supplies the blank before the
// day: Monday 5 January 2026 at 9:03:07 gives "Mon Jan  5 09:03:07 2026" and a newline.
std::string DateString(const std::tm& t) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // An index outside its table falls back to Sunday or January instead of reading past the array.
  const int wday = t.tm_wday >= 0 && t.tm_wday < 7 ? t.tm_wday : 0;
  const int mon = t.tm_mon >= 0 && t.tm_mon < 12 ? t.tm_mon : 0;
  return Format("%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[wday], kMonths[mon], t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec, 1900 + t.tm_year);
}

BuildStamp BuildStampOf(const char* date, const char* time) {
  return BuildStamp{date, time};
}

// Works without exceptions and reports no failure. Subdirectories are not entered, and the suffix
// match is exact, so index.html and INDEX.HTM both stay.
void PrepareOutputDirectory() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path dir("html");
  fs::create_directory(dir, ec);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // Examines the entry itself, not what a link points to; directories and special files are
    // skipped below.
    const fs::file_status st = it->symlink_status(ec);
    if (ec) break;
    if (!fs::is_regular_file(st) && !fs::is_symlink(st)) continue;
    const std::string name = it->path().filename().string();
    const auto ends_with = [&name](std::string_view suffix) {
      // The size test comes first because the subtraction would wrap for a name shorter than the
      // suffix.
      return name.size() >= suffix.size() &&
             std::string_view(name).substr(name.size() - suffix.size()) == suffix;
    };
    if (ends_with(".htm") || ends_with(".txt")) {
      // Kept apart from ec, which the loop condition tests, so one file that cannot be deleted
      // does not stop the rest.
      std::error_code ignored;
      fs::remove(it->path(), ignored);  // a link goes as a link; its target stays
    }
  }
}

int RunKinloom(RunEnv& env) {
  ResetRun();
  int status = 0;
  try {
    Drive(env);
  } catch (const Fatal& f) {
    // Exceptions of other types are not caught here and reach the caller.
    for (const std::string& line : f.lines) *env.out << line;
    status = f.status;
  } catch (const std::bad_alloc&) {
    *env.out << "ERROR Allocatiing string, insufficient memory, KINLOOM exiting\n";
    status = 1;
  }
  env.out->flush();
  return status;
}

}  // namespace kinloom
