// Real files the dialogue refuses: the dialogue and --classic refuse them
// alike (status 1, the same closing lines, on standard error for the batch
// mode), --strict refuses those with broken references or duplicates (not
// for @VOID@, the empty pointer), and every other batch run makes a site.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "test_util.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

struct Refused {
  const char* file;
  bool strict_refuses;  // a broken reference or a duplicated identifier
};

void PrintTo(const Refused& r, std::ostream* os) {
  *os << r.file;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return !end.empty() && text.size() >= end.size() &&
         text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The last line of a text.
std::string LastLine(const std::string& text) {
  const std::size_t at = text.rfind('\n', text.size() < 2 ? 0 : text.size() - 2);
  return at == std::string::npos ? text : text.substr(at + 1);
}

int RunProgram(const std::string& args) {
  const std::string command = std::string("'") + KINLOOM_BINARY + "' " + args;
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class RefusedFile : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedFile, ClassicRefusesAsTheDialogueStrictOnlyForBrokenLinks) {
  const fs::path gedcom = fs::path(KINLOOM_SHARED_GEDCOM) / GetParam().file;
  if (!fs::exists(gedcom)) GTEST_SKIP() << "shared GEDCOM file not found: " << gedcom;
  ScopedTempDir tmp;
  WriteFile("answers.txt", testing::DefaultAnswers(gedcom.string(), "T"));
  ASSERT_EQ(RunProgram("< answers.txt > console.txt"), 1);
  const std::string dialogue = ReadFile("console.txt");

  EXPECT_EQ(RunProgram("-q --classic -o classic '" + gedcom.string() + "' > out.txt 2> err.txt"),
            1);
  // Standard error holds the dialogue's closing lines and nothing else.
  EXPECT_TRUE(EndsWith(dialogue, ReadFile("err.txt"))) << ReadFile("err.txt");
  EXPECT_EQ(ReadFile("out.txt"), "");
  EXPECT_FALSE(fs::exists("classic"));

  const int strict =
      RunProgram("-q --strict -o strict '" + gedcom.string() + "' > out.txt 2> err.txt");
  if (GetParam().strict_refuses) {
    EXPECT_EQ(strict, 1);
    EXPECT_EQ(LastLine(ReadFile("err.txt")), LastLine(dialogue));
  } else {
    EXPECT_EQ(strict, 0) << ReadFile("err.txt");
  }
  EXPECT_EQ(RunProgram("-q -o lenient '" + gedcom.string() + "' > out.txt 2> err.txt"), 0)
      << ReadFile("err.txt");
  EXPECT_TRUE(fs::exists("lenient/index.htm"));
}

INSTANTIATE_TEST_SUITE_P(
    Shared, RefusedFile,
    ::testing::Values(Refused{"Norse_Gods.ged", true}, Refused{"voidptr.ged", false},
                      Refused{"duplicate-xref.ged", true}, Refused{"blank-lines.ged", false},
                      Refused{"TGC55C.ged", false}, Refused{"utf8-unicode.ged", false},
                      Refused{"sample55516le.ged", false}),
    [](const ::testing::TestParamInfo<Refused>& p) { return testing::TestNameOf(p.param.file); });

}  // namespace
}  // namespace kinloom
