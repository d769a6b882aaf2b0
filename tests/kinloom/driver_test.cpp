/*
 * Runs the whole interactive program in-process with scripted answers and checks three things
 * after each run: exit status, console text and what is left on disk. The scripts pass through the
 * stages in order, from the banner question through the dialogue and its confirmation to the
 * reading of the GEDCOM file, and each test stops the run at the stage it is about. Files are
 * named by relative paths, so html and the input files belong to the current directory of the
 * running test. State can outlast a run, so ResetRun comes before each test and again in the loops
 * that go beyond the dialogue.
 */
#include "kinloom/driver.h"

#include <filesystem>
#include <functional>
#include <istream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "test_util.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;
using testing::DefaultAnswers;
using testing::ReadFile;
using testing::RunInProcess;
using testing::RunResult;
using testing::ScopedTempDir;
using testing::WriteFile;

using testing::kSep;
// Said on declining; a finished run ends with the different "Thank you for using KINLOOM!".
const std::string kThanks = "thanks for using KINLOOM!\n";
// Begins with a newline because the prompt it interrupts leaves its line open.
const std::string kInputEnded =
    "\nInput ended before the settings were confirmed.\nKINLOOM aborting\n";
const std::string kUnusable =
    "Error detected reading GEDCOM file, possible incorrect\n"
    "gedcom format, empty file, or non-gedcom file.\n"
    "KINLOOM aborting\n";

// Compared byte for byte, so wording, spelling and blank lines must match the program's output
// exactly. It ends right after the question mark and blank: typed answers are not echoed, so the
// program's next text follows directly.
std::string Banner() {
  return kSep + "KINLOOM version 0.22, " + kNotice + "\n" +
         "Compiled Dec 22 2026 09:08:07.\n"
         "\n\n\n\n\n\n\n"
         "KINLOOM converts GEDCOM files to HTML with an emphasis\n"
         "on producing as little HTML as possible without sacraficing\n"
         "vital content.\n\n"
         "To learn more about KINLOOM visit the KINLOOM homepage at\n" +
         kHomepage + "\n" + "or e-mail " + kAuthorName + " at " + kAuthorEMail + "\n" + kSep +
         "ATTENTION! KINLOOM needs to create a place to put the HTML\n"
         "files it produces.  KINLOOM will create a directory called\n"
         ".\\html\\ under the current directory.  If this directory already\n"
         "exists, all HTML files in it will be deleted (such as the results\n"
         "from a previous KINLOOM database conversion).\n"
         "Do you want to continue (Y/N) ? ";
}

// The smallest file the usability test lets through: two people, one family.
const std::string kSmallGed = testing::Lines({
    "0 HEAD",
    "1 CHAR ASCII",
    "0 @I1@ INDI",
    "1 NAME John /Smith/",
    "1 FAMS @F1@",
    "0 @I2@ INDI",
    "1 NAME Mary /Jones/",
    "1 FAMS @F1@",
    "0 @F1@ FAM",
    "1 HUSB @I1@",
    "1 WIFE @I2@",
    "0 TRLR",
});

// Serves its chunks one at a time and calls before(k) just before chunk k is
// first read, so a test can act between two answers of a run.
class ChunkedInput : public std::streambuf {
 public:
  ChunkedInput(std::vector<std::string> chunks, std::function<void(std::size_t)> before)
      : chunks_(std::move(chunks)), before_(std::move(before)) {}

 protected:
  // Makes one whole chunk readable per call, so the next callback waits until the current chunk is
  // used up.
  int_type underflow() override {
    // Characters are still waiting: return the current one without consuming it, as underflow
    // must.
    if (gptr() != nullptr && gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (next_ >= chunks_.size()) return traits_type::eof();
    // Called before next_ moves on, so the callback gets the index of the chunk about to be
    // served, 0 for the first.
    before_(next_);
    std::string& c = chunks_[next_++];
    // The get area points straight into the stored string, so chunks_ must not change while the
    // stream is in use. A chunk must not be empty, because its first character is returned at
    // once.
    setg(c.data(), c.data(), c.data() + c.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::vector<std::string> chunks_;
  std::function<void(std::size_t)> before_;
  std::size_t next_ = 0;
};

// GoogleTest builds a new fixture for each test, so each one has its own dir_, which exists before
// SetUp and lasts until the test body is done.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRun(); }
  ScopedTempDir dir_;
};

TEST_F(DriverTest, DecliningPrintsBannerAndThanksAndTouchesNothing) {
  // Only the very first character counts: a leading blank before y declines, and so does a later
  // "yes". An empty script, where input ends at once, also declines with status 0.
  const char* const kAnswers[] = {"n\n", "  y\n", "\n", "", "x yes\n"};
  for (const char* answers : kAnswers) {
    SCOPED_TRACE(answers);
    const RunResult r = RunInProcess(answers);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.console, Banner() + kThanks);
    EXPECT_FALSE(fs::exists("html"));
  }
}

TEST_F(DriverTest, AnswerBeginningWithYGoesOnToTheDialogue) {
  WriteFile("small.ged", kSmallGed);
  for (const char* first : {"Y", "y", "yes"}) {
    SCOPED_TRACE(first);
    // SetUp covers only the first pass; the later ones need their own reset.
    ResetRun();
    std::string answers = DefaultAnswers("small.ged");
    // Swaps the one-character answer at the start of the script, so "yes" makes the script two
    // characters longer.
    answers.replace(0, 1, first);
    const RunResult r = RunInProcess(answers);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.console.starts_with(Banner() + "\n=====================zodizoz database info"));
    EXPECT_NE(r.console.find("Is this info correct (Y/N) ? " + kSep +
                             "...Processing GEDCOM (pass 1/2)\n"),
              std::string::npos);
    EXPECT_NE(r.console.find("   Max number of Individuals =       2\n"
                             "   Max number of Families    =       1\n"
                             "...Allocating internal data structures\n"),
              std::string::npos);
    EXPECT_TRUE(r.console.ends_with("...Done!\n" + kSep +
                                    "The output HTML files can be found in the HTML "
                                    "subdirectory.\nThank you for using KINLOOM!\n"));
    EXPECT_TRUE(fs::is_directory("html"));
  }
}

TEST_F(DriverTest, OutputDirectoryLosesOnlyHtmAndTxtFiles) {
  // A subdirectory with an .htm file inside shows that the clearing does not descend, and a
  // directory named folder.htm shows that a matching name alone is not enough.
  fs::create_directories("html/pics");
  fs::create_directory("html/folder.htm");
  WriteFile("html/old.htm", "old");
  WriteFile("html/gendex.txt", "old");
  WriteFile("html/keep.html", "keep");
  WriteFile("html/photo.jpg", "keep");
  WriteFile("html/pics/inner.htm", "keep");
  WriteFile("target.htm", "outside");
  // A relative link target is resolved from the link's own directory, so this points at the
  // target.htm beside html.
  fs::create_symlink("../target.htm", "html/x.htm");

  // Input ends at the first question, right after the directory is prepared.
  const RunResult r = RunInProcess("y\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.console.ends_with(kInputEnded));

  EXPECT_FALSE(fs::exists("html/old.htm"));
  EXPECT_FALSE(fs::exists("html/gendex.txt"));
  // exists() on the plain path would follow the link; symlink_status asks about the link itself.
  EXPECT_FALSE(fs::exists(fs::symlink_status("html/x.htm")));
  EXPECT_EQ(ReadFile("target.htm"), "outside");
  EXPECT_EQ(ReadFile("html/keep.html"), "keep");
  EXPECT_EQ(ReadFile("html/photo.jpg"), "keep");
  EXPECT_EQ(ReadFile("html/pics/inner.htm"), "keep");
  EXPECT_TRUE(fs::is_directory("html/folder.htm"));
}

TEST_F(DriverTest, MissingOrEmptyOutputDirectoryIsNoError) {
  for (const bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "empty html" : "no html");
    // The first pass leaves a freshly made html behind, so each pass starts by removing it.
    fs::remove_all("html");
    if (exists) fs::create_directory("html");
    const RunResult r = RunInProcess("y\n");
    // Status 1 comes from the input ending at the first question, not from the directory.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(
        r.console.ends_with("Enter the name of the input GEDCOM file []\n : " + kInputEnded));
    EXPECT_TRUE(fs::is_directory("html"));
    EXPECT_TRUE(fs::is_empty("html"));
  }
}

TEST_F(DriverTest, FileGoneAfterTheDialogueGivesTheOpenFailure) {
  WriteFile("small.ged", kSmallGed);
  std::string answers = DefaultAnswers("small.ged");
  const std::string confirmation = "y\n";
  // The next step cuts by length alone, so stop here if the script does not end in the
  // confirmation.
  ASSERT_TRUE(answers.ends_with(confirmation));
  answers.resize(answers.size() - confirmation.size());
  // The file was found by the dialogue; it goes just before the confirmation.
  ChunkedInput buffer({answers, confirmation}, [](std::size_t k) {
    // Chunk 1 is the confirmation; by then chunk 0, with the file name, has been read and
    // accepted.
    if (k == 1) fs::remove("small.ged");
  });
  std::istream in(&buffer);
  std::ostringstream out;
  RunEnv env;
  env.in = &in;
  env.out = &out;
  env.datestring = testing::kTestDate;
  env.build = testing::kTestBuild;
  env.silence_stderr = false;
  EXPECT_EQ(RunKinloom(env), 1);
  EXPECT_TRUE(out.str().ends_with("Is this info correct (Y/N) ? " + kSep + std::string(50, '*') +
                                  "\n" +
                                  "Error opening 'small.ged' file for read\n"
                                  "KINLOOM aborting\n"));
}

TEST_F(DriverTest, TooFewRecordsEndTheRunAfterTheCounts) {
  struct Case {
    const char* what;
    std::string ged;
    const char* counts;
  };
  // Each case falls short of kSmallGed's two people and one family in at least one count: 2 and 0,
  // 1 and 1, 0 and 0.
  const Case kCases[] = {
      {"two people, no family",
       testing::Lines(
           {"0 HEAD", "0 @I1@ INDI", "1 NAME A /B/", "0 @I2@ INDI", "1 NAME C /D/", "0 TRLR"}),
       "   Max number of Individuals =       2\n   Max number of Families    = "
       "      0\n"},
      {"one person, one family",
       testing::Lines({"0 HEAD", "0 @I1@ INDI", "1 NAME A /B/", "1 FAMS @F1@", "0 @F1@ FAM",
                       "1 HUSB @I1@", "0 TRLR"}),
       "   Max number of Individuals =       1\n   Max number of Families    = "
       "      1\n"},
      {"empty file", "",
       "   Max number of Individuals =       0\n   Max number of Families    = "
       "      0\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ResetRun();
    WriteFile("in.ged", c.ged);
    const RunResult r = RunInProcess(DefaultAnswers("in.ged"));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.console.ends_with(std::string(c.counts) + kUnusable)) << r.console;
    // The counts are printed first, but the run must stop before allocating.
    EXPECT_EQ(r.console.find("...Allocating"), std::string::npos);
  }
}

}  // namespace
}  // namespace kinloom
