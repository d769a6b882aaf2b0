// The built program in a hostile working directory: an output directory that
// cannot be made or written, files in the way of the pages, and a disk that
// fills while the pages are written. Each run must end with the open or close
// failure lines and status 1, never claim success, and leave alone everything
// but the .htm and .txt files inside html/. In the asan build the program
// runs under LeakSanitizer, which would turn a leak at exit into another
// status.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "test_util.h"
#include "utils/fatal.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;
using testing::Lines;
using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

using testing::kConfirmed;
using testing::kSep;
const std::string kPageStars = std::string(59, '*') + "\n";
const std::string kGendexStars = std::string(62, '*') + "\n";

struct Outcome {
  int status = -1;
  std::string console;
};

// Runs the program in the current directory: prefix (a shell fragment, may
// be empty) goes before it, answers.txt is its standard input.
Outcome RunBinary(const std::string& answers, const std::string& prefix = "") {
  WriteFile("answers.txt", answers);
  const std::string command = prefix + " '" KINLOOM_BINARY "' < answers.txt";
  Outcome o;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return o;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    o.console.append(buffer, n);
  const int raw = ::pclose(pipe);
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return o;
}

std::string AfterDialogue(const std::string& console) {
  const std::size_t at = console.rfind(kConfirmed);
  return at == std::string::npos ? "(dialogue not confirmed)\n" + console
                                 : console.substr(at + kConfirmed.size());
}

std::string Answers(const std::string& groups, bool gendex) {
  return "y\nin.ged\n" + groups + "\n" + (gendex ? "y" : "") + "\n\n\n\n\n\n\nTitle\n\n\n\n\n\ny\n";
}

std::string Dots(long lines) {
  return std::string(static_cast<std::size_t>(lines / 501), '.') + "\n";
}

// The console of a usable ASCII file up to and including the sort.
std::string ThroughSort(long lines, long people, long families) {
  return "...Processing GEDCOM (pass 1/2)\n" + Dots(lines) +
         Format("   Max number of Individuals = %7li\n", people) +
         Format("   Max number of Families    = %7li\n", families) +
         "...Allocating internal data structures\n...Processing GEDCOM (pass "
         "2/2)\n" +
         Dots(lines) +
         "   GEDCOM file using ASCII character set.\n"
         "...Parsing names\n...Determining page locations\n...Sorting "
         "Database\n"
         "...Determining valid individuals\n" +
         Format("   Number of Individuals : %7li\n", people) +
         Format("   Number of Families    : %7li\n", families) + "...Sorting names\n";
}

const std::string kIndexStep = "...Generating index files\n";
const std::string kToDataPages =
    kIndexStep + "...Generating surname list\n...Generating data pages\n";

std::string PageOpenFailure(const std::string& path) {
  return kPageStars + "Error opening file '" + path + "' for creation/write.\nKINLOOM aborted\n";
}
const std::string kPageCloseFailure = kPageStars + "Error closing file, KINLOOM aborted.\n";

const std::string kCouple = Lines(
    {"0 HEAD", "1 CHAR ASCII", "0 @I1@ INDI", "1 NAME John /Smith/", "1 FAMS @F1@", "0 @I2@ INDI",
     "1 NAME Mary /Jones/", "1 FAMS @F1@", "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "0 TRLR"});
const std::string kCoupleThroughSort = ThroughSort(12, 2, 1);

// people named "P<k> /<surname of k>/" and one family of the first two; with
// no FAMS lines everybody heads an entry of his own.
std::string Crowd(long people, const std::function<std::string(long)>& surname) {
  std::string ged = Lines({"0 HEAD", "1 CHAR ASCII"});
  for (long k = 1; k <= people; ++k)
    ged += Format("0 @I%li@ INDI\n1 NAME P%li /%s/\n", k, k, surname(k).c_str());
  return ged + Lines({"0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "0 TRLR"});
}

// Files that no run may change: the GEDCOM file, a file beside html/ and
// files inside it that are neither .htm nor .txt. Their times are set in the
// past, so that a rewrite with the same bytes still shows.
class Untouchable {
 public:
  void Add(const fs::path& path, const std::string& bytes) {
    WriteFile(path, bytes);
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(48));
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    files_[path] = {bytes, fs::last_write_time(path)};
  }
  void ExpectUnchanged() const {
    for (const auto& [path, was] : files_) {
      SCOPED_TRACE(path.string());
      EXPECT_EQ(ReadFile(path), was.first);
      std::error_code ec;
      EXPECT_EQ(fs::last_write_time(path, ec), was.second);
    }
  }

 private:
  std::map<fs::path, std::pair<std::string, fs::file_time_type>> files_;
};

class Environment : public ::testing::Test {
 protected:
  void SetUp() override { ResetRun(); }

  // The GEDCOM file and the bystanders; with_html also makes html/ and puts
  // a picture and a .html page into it.
  void Prepare(const std::string& ged, bool with_html = true) {
    untouchable_.Add("in.ged", ged);
    untouchable_.Add("beside.htm", "beside html/");
    if (with_html) {
      fs::create_directory("html");
      untouchable_.Add("html/photo.jpg", "JPEG");
      untouchable_.Add("html/notes.html", "<p>mine</p>");
    }
  }

  void ExpectFailure(const Outcome& o, const std::string& after_dialogue) {
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(AfterDialogue(o.console), after_dialogue);
    EXPECT_EQ(o.console.find("...Done!"), std::string::npos);
    EXPECT_EQ(o.console.find("Thank you for using KINLOOM!"), std::string::npos);
    untouchable_.ExpectUnchanged();
  }

  ScopedTempDir dir_;
  Untouchable untouchable_;
};

TEST_F(Environment, HtmlIsARegularFile) {
  Prepare(kCouple, false);
  untouchable_.Add("html", "not a directory");
  ExpectFailure(RunBinary(Answers("", false)),
                kCoupleThroughSort + kIndexStep + PageOpenFailure("./html/idxj.htm"));
}

// A file or a directory where a page is to be written stays as it is.
TEST_F(Environment, DirectoryInThePlaceOfAPage) {
  struct Case {
    const char* in_the_way;
    bool gendex;
    std::string after_dialogue;
  };
  const Case kCases[] = {
      {"html/idxj.htm", false,
       kCoupleThroughSort + kIndexStep + PageOpenFailure("./html/idxj.htm")},
      {"html/surname.htm", false,
       kCoupleThroughSort + kIndexStep + "...Generating surname list\n" +
           PageOpenFailure("./html/surname.htm")},
      {"html/dat0.htm", false,
       kCoupleThroughSort + kToDataPages + PageOpenFailure("./html/dat0.htm")},
      {"html/gendex.txt", true,
       kCoupleThroughSort + kToDataPages + "...Generating gendex.txt file\n" + kGendexStars +
           "Error opening gendex.txt file for create/write\nKINLOOM "
           "aborting.\n"},
      {"html/index.htm", false,
       kCoupleThroughSort + kToDataPages + "...Generating main page\n" +
           PageOpenFailure("./html/index.htm")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in_the_way);
    fs::remove_all("html");
    untouchable_ = Untouchable{};
    Prepare(kCouple);
    fs::create_directories(fs::path(c.in_the_way) / "inner");
    untouchable_.Add(fs::path(c.in_the_way) / "inner" / "keep.htm", "keep");
    ExpectFailure(RunBinary(Answers("", c.gendex)), c.after_dialogue);
  }
}

TEST_F(Environment, HtmlIsADirectoryThatMayNotBeWritten) {
  Prepare(kCouple);
  std::string prefix;
  if (::geteuid() == 0) {
    // Root may write anywhere: the run is made by nobody, who may read the
    // working directory and the GEDCOM file but not write html/.
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    const std::string probe = " test -r in.ged -a -x '" KINLOOM_BINARY "' -a ! -w html";
    for (const std::string candidate :
         {"setpriv --reuid=nobody --regid=nogroup --clear-groups --", "runuser -u nobody --"}) {
      if (std::system((candidate + probe + " 2>/dev/null").c_str()) == 0) {
        prefix = candidate;
        break;
      }
    }
    if (prefix.empty())
      GTEST_SKIP() << "running as root, and neither setpriv nor runuser can "
                      "run as nobody";
  } else {
    fs::permissions("html", fs::perms::owner_read | fs::perms::owner_exec);
  }
  ExpectFailure(RunBinary(Answers("", false), prefix),
                kCoupleThroughSort + kIndexStep + PageOpenFailure("./html/idxj.htm"));
  fs::permissions("html", fs::perms::owner_all, fs::perm_options::add);
}

// bash's ulimit -f 8 caps every file the program writes at 8 KiB (bash counts
// in KiB, other shells may not). SIGXFSZ is ignored, so a write beyond the cap
// fails instead of killing the program, and the failure shows when the file is
// closed. Console output goes to a pipe, which the cap does not reach.
const std::string kDiskFull = "bash -c 'trap \"\" XFSZ; ulimit -f 8; exec \"$0\"'";

TEST_F(Environment, DiskFillsWhileAPageIsWritten) {
  // Four hundred Smiths on one index page of some 20 KiB.
  const std::string ged = Crowd(400, [](long) { return std::string("Smith"); });
  Prepare(ged);
  ExpectFailure(RunBinary(Answers("", false), kDiskFull),
                ThroughSort(806, 400, 1) + kIndexStep + kPageCloseFailure);
  EXPECT_LE(fs::file_size("html/idxs.htm"), 8192u);
}

TEST_F(Environment, DiskFillsWhileGendexIsWritten) {
  // Twenty people under each letter and one family group per data page keep
  // every page small; gendex.txt, a line for each of the 520, is not.
  const std::string ged =
      Crowd(520, [](long k) { return std::string(1, static_cast<char>('A' + k % 26)) + "x"; });
  Prepare(ged);
  ExpectFailure(RunBinary(Answers("1", true), kDiskFull),
                ThroughSort(1046, 520, 1) + kToDataPages + "...Generating gendex.txt file\n" +
                    kGendexStars + "Error closing gendex.txt file\nKINLOOM aborting\n");
  EXPECT_TRUE(fs::exists("html/dat519.htm"));
  EXPECT_FALSE(fs::exists("html/index.htm"));
}

}  // namespace
}  // namespace kinloom
