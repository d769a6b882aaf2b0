// The built program's command line: help and version on standard output,
// every refusal on standard error with status 2 and nothing on disk.

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "test_util.h"

// Starts the compiled program as a child process and checks its exit status, both output streams
// and the directory it worked beside. The fixture writes one GEDCOM file and lists the directory
// before any run; captured output goes to a second temporary directory, so it cannot disturb later
// listings. Help and version must succeed on standard output, while each row of the refusal table
// must give status 2 and one exact message. A last, valid command shows that the shared file and
// options are not what the rows are refused for.
extern char** environ;

namespace kinloom {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

struct Outcome {
  // Stays -1 when the spawn fails or a signal ends the program, so neither can pass for a real
  // exit status.
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the binary with exactly these arguments (no shell between, so any
// byte reaches it) in the current directory; its output is kept elsewhere.
Outcome RunBinary(const std::vector<std::string>& args, const fs::path& capture_dir) {
  const std::string out_path = (capture_dir / "stdout").string();
  const std::string err_path = (capture_dir / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A program that reads standard input meets end of file instead of waiting on the test's own
  // input.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // O_TRUNC lets successive runs share one capture directory without mixing their output.
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> owned{KINLOOM_BINARY};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into these strings, so owned must not grow or change until the child is started.
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  Outcome r;
  if (posix_spawn(&pid, KINLOOM_BINARY, &actions, nullptr, argv.data(), environ) == 0) {
    int wstatus = 0;
    if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
  }
  posix_spawn_file_actions_destroy(&actions);
  r.out = ReadFile(out_path);
  r.err = ReadFile(err_path);
  return r;
}

// Directories are listed too, so even an empty site/ would show. Sorting is needed because
// directory iteration has no fixed order and the results are compared for equality.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
    names.push_back(fs::relative(e.path(), dir).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Shown(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += " [" + a + "]";
  return s;
}

class CommandLine : public ::testing::Test {
 protected:
  // A GEDCOM file the batch mode would turn into a site, so that a refusal
  // that wrote anything would show here.
  void SetUp() override {
    WriteFile(work_.path() / "family.ged",
              testing::Lines({"0 HEAD", "1 CHAR ASCII", "0 @I1@ INDI", "1 NAME John /Smith/",
                              "1 FAMS @F1@", "0 @I2@ INDI", "1 NAME Mary /Jones/", "1 FAMS @F1@",
                              "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "0 TRLR"}));
    before_ = Listing(work_.path());
  }
  // Call once per test, since TearDown removes only the directory made last. mkdtemp fills in the
  // X's in place, so tmpl holds the real name afterwards.
  fs::path CaptureDir() {
    std::string tmpl = (fs::temp_directory_path() / "kinloom-capture-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    capture_ = tmpl;
    return capture_;
  }
  void TearDown() override {
    std::error_code ec;
    if (!capture_.empty()) fs::remove_all(capture_, ec);
  }

  ScopedTempDir work_;
  fs::path capture_;
  std::vector<std::string> before_;
};

TEST_F(CommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
  const fs::path capture = CaptureDir();
  const Outcome help = RunBinary({"--help"}, capture);
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: kinloom [OPTIONS] FILE\n")) << help.out;
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(RunBinary({"-h"}, capture).out, help.out);

  const Outcome version = RunBinary({"-V"}, capture);
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("kinloom 0.22\n")) << version.out;
  EXPECT_NE(version.out.find("GPL-3.0-or-later"), std::string::npos);
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(RunBinary({"--version"}, capture).out, version.out);
  EXPECT_EQ(Listing(work_.path()), before_);
}

TEST_F(CommandLine, UsageErrorsTouchNothingAndExitTwo) {
  struct Case {
    std::vector<std::string> args;
    // The message alone; the loop adds the program's name before it and the hint line after it,
    // then compares the whole of standard error.
    const char* line;
  };
  // The page count is tried just outside both limits: 0 is one too low and 2147483648 one too
  // high. The byte E8 opens a three-byte UTF-8 sequence that the 'v' after it breaks, and the
  // message must show that byte as an escape.
  const Case kCases[] = {
      {{"--frobnicate", "family.ged"}, "unknown option '--frobnicate'"},
      {{"-n", "12abc", "family.ged"}, "--per-page '12abc' is not a number from 1 to 2147483647"},
      {{"-n", "0", "family.ged"}, "--per-page '0' is not a number from 1 to 2147483647"},
      {{"-n", "2147483648", "family.ged"},
       "--per-page '2147483648' is not a number from 1 to 2147483647"},
      {{"--colors", "FFFFFF,000000,FF0000,00FF", "family.ged"},
       "--colors 'FFFFFF,000000,FF0000,00FF' is not four colours of six "
       "hexadecimal digits, "
       "BG,TEXT,LINK,VLINK"},
      {{"--main-page", "surname", "family.ged"},
       "--main-page 'surname' is the name of a page the site writes itself"},
      {{"--title", "Gen\xE8ve", "family.ged"}, "--title 'Gen\\xE8ve' is not valid UTF-8"},
      {{"--born-after", "1900", "family.ged"},
       "--born-after '1900' belongs to --classic; the living are found by the evidence, within "
       "--max-age years (default 110)"},
      {{"--privacy-report", "./family.ged", "family.ged"},
       "--privacy-report './family.ged' is FILE itself, which the report would overwrite"},
      {{"-o", "site", "--privacy-report", "site/who.tsv", "family.ged"},
       "--privacy-report 'site/who.tsv' is inside the site 'site', which would publish the "
       "people it names"},
      {{"--gendex", "-o", "site"}, "no FILE given"},
  };
  const fs::path capture = CaptureDir();
  for (const Case& c : kCases) {
    SCOPED_TRACE(Shown(c.args));
    const Outcome r = RunBinary(c.args, capture);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("kinloom: ") + c.line + "\nTry 'kinloom --help'.\n");
    EXPECT_EQ(Listing(work_.path()), before_);
  }
  // The same file and options without the fault reach the run itself.
  const Outcome good = RunBinary({"--gendex", "-o", "site", "family.ged"}, capture);
  // This run comes after the table because a site/ it makes would upset the listing comparisons.
  // Only status 2 is ruled out; the exact status is not pinned.
  EXPECT_NE(good.status, 2) << good.err;
  EXPECT_EQ(good.err.find("Try 'kinloom --help'."), std::string::npos) << good.err;
}

}  // namespace
}  // namespace kinloom
