// Golden runs of the built program: each folder of tests/data/runs holds
// answers.txt, console.txt, status.txt and the expected html/ files, and either
// its own input.ged or a file source.txt naming one of the shared real GEDCOM
// files, which is read in place. The program starts in a fresh directory,
// reads the dialogue from answers.txt, and must reproduce the console, the exit
// status and every file byte for byte. "@GEDCOM@" in answers.txt stands for the
// input's path; the dates of the run and of the build are masked.
//
// KINLOOM_UPDATE_GOLDEN=1 rewrites the expected files from the program's
// output (never in CI); read the diff before committing it.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_util.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

std::vector<std::string> GoldenCases() {
  std::vector<std::string> names;
  const fs::path root = fs::path(KINLOOM_TEST_DATA) / "runs";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root, ec)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> FilesIn(const fs::path& dir) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadFile(entry.path());
  }
  return files;
}

// The run's date and the build stamp change from run to run and build to build.
std::string Masked(std::string text, const std::string& gedcom) {
  static const std::regex kRunDate(
      R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4})");
  static const std::regex kBuild(
      R"([A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}( at | )[0-9]{2}:[0-9]{2}:[0-9]{2})");
  text = std::regex_replace(text, kRunDate, "@RUNDATE@");
  text = std::regex_replace(text, kBuild, "@BUILD$1DATE@");
  for (std::size_t at = 0; !gedcom.empty() && (at = text.find(gedcom, at)) != std::string::npos;) {
    text.replace(at, gedcom.size(), "@GEDCOM@");
  }
  return text;
}

std::string Unmask(std::string text, const std::string& gedcom) {
  for (std::size_t at = 0; (at = text.find("@GEDCOM@", at)) != std::string::npos;
       at += gedcom.size()) {
    text.replace(at, 8, gedcom);
  }
  return text;
}

bool UpdateGolden() {
  const char* update = std::getenv("KINLOOM_UPDATE_GOLDEN");
  const char* ci = std::getenv("CI");
  return update != nullptr && std::string(update) == "1" &&
         (ci == nullptr || std::string(ci) != "true");
}

class GoldenRun : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenRun, ReproducesConsoleAndEveryFile) {
  const fs::path dir = fs::path(KINLOOM_TEST_DATA) / "runs" / GetParam();
  ScopedTempDir tmp;
  std::string gedcom = (tmp.path() / "input.ged").string();
  if (fs::exists(dir / "source.txt")) {
    std::string name = ReadFile(dir / "source.txt");
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    gedcom = (fs::path(KINLOOM_SHARED_GEDCOM) / name).string();
    if (!fs::exists(gedcom)) GTEST_SKIP() << "shared GEDCOM file not found: " << gedcom;
  } else {
    WriteFile(gedcom, ReadFile(dir / "input.ged"));
  }
  WriteFile("answers.txt", Unmask(ReadFile(dir / "answers.txt"), gedcom));
  const std::string command =
      std::string("'") + KINLOOM_BINARY + "' < answers.txt > console.out; echo $? > status.out";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string console = Masked(ReadFile("console.out"), gedcom);
  const std::string status = ReadFile("status.out");
  auto got = FilesIn("html");
  for (auto& [name, bytes] : got) bytes = Masked(bytes, gedcom);

  if (UpdateGolden()) {
    WriteFile(dir / "console.txt", console);
    WriteFile(dir / "status.txt", status);
    fs::remove_all(dir / "html");
    fs::create_directories(dir / "html");
    for (const auto& [name, bytes] : got) WriteFile(dir / "html" / name, bytes);
    GTEST_SKIP() << "expected files rewritten for " << GetParam();
  }

  EXPECT_EQ(status, ReadFile(dir / "status.txt"));
  EXPECT_EQ(console, ReadFile(dir / "console.txt"));
  const auto want = FilesIn(dir / "html");
  std::vector<std::string> got_names, want_names;
  for (const auto& [name, bytes] : got) got_names.push_back(name);
  for (const auto& [name, bytes] : want) want_names.push_back(name);
  EXPECT_EQ(got_names, want_names);
  for (const auto& [name, bytes] : want) {
    const auto it = got.find(name);
    if (it != got.end()) {
      EXPECT_EQ(it->second, bytes) << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, GoldenRun, ::testing::ValuesIn(GoldenCases()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           std::string n = p.param;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace
}  // namespace kinloom
