// --classic gives the dialogue's pages: every golden run of a real file in
// the three profiles (defaults with a title; everything on; one group per
// page) is made again from the command line, and every page must equal the
// dialogue's byte for byte, the run's date and the build stamp aside.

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

// Repeats recorded dialogue runs from the command line and compares the sites page by page. Cases
// finds the run folders, ProfileOptions turns a profile into options, and the test reads the run's
// input name and title, runs the program in a scratch directory and collects both sets of pages by
// name. Masked puts markers over dates in the new pages only; the recorded pages are compared as
// read, so they must hold the same markers already.
std::string Masked(std::string text) {
  static const std::regex kRunDate(
      R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4})");
  // Takes both "Jan  1 1970 at 00:00:00" and the form with a space for "at"; $1 puts whichever
  // separator was found back into the marker, so a difference there still fails.
  static const std::regex kBuild(
      R"([A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}( at | )[0-9]{2}:[0-9]{2}:[0-9]{2})");
  text = std::regex_replace(text, kRunDate, "@RUNDATE@");
  return std::regex_replace(text, kBuild, "@BUILD$1DATE@");
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// The options that answer the dialogue as the profile's answers.txt does.
std::vector<std::string> ProfileOptions(const std::string& profile, const std::string& title) {
  if (profile == "defaults") return {"--title", title};
  if (profile == "pergroup") return {"--title", title, "--per-page", "1"};
  return {"--title",      title,
          "--gendex",     "--gender",
          "--private",    "--born-after",
          "1900",         "--married-after",
          "1920",         "--index-dates",
          "--colors",     "f0f0e0,202020,0000cc,800080",
          "--main-page",  "home",
          "--background", "parchment.jpg",
          "--owner",      "A. Researcher",
          "--address",    "Family History Society",
          "--address",    "1 Archive Road",
          "--address",    "Oldtown OT1 2AB",
          "--phone",      "+44 1632 960000",
          "--email",      "researcher@history.example",
          "--homepage",   "https://history.example/tree/"};
}

struct Case {
  std::string run;      // folder of tests/data/runs
  std::string profile;  // defaults, all, pergroup
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::path(KINLOOM_TEST_DATA) / "runs", ec)) {
    const std::string name = e.path().filename().string();
    if (!fs::exists(e.path() / "source.txt")) continue;
    for (const char* p : {"defaults", "all", "pergroup"}) {
      const std::string suffix = std::string("-") + p;
      // For "x-all" and "-all" the last 4 characters are compared, from position 1; a name that is
      // the suffix alone is left out.
      if (name.size() > suffix.size() &&
          name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        cases.push_back({name, p});
    }
  }
  std::sort(cases.begin(), cases.end(), [](const Case& a, const Case& b) { return a.run < b.run; });
  return cases;
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.run;
}

class ClassicOption : public ::testing::TestWithParam<Case> {};

TEST_P(ClassicOption, WritesTheDialoguesPages) {
  const fs::path dir = fs::path(KINLOOM_TEST_DATA) / "runs" / GetParam().run;
  // The line end must go: with it the path would not exist and the test would be skipped instead
  // of run.
  const fs::path gedcom = fs::path(KINLOOM_SHARED_GEDCOM) / Trimmed(ReadFile(dir / "source.txt"));
  if (!fs::exists(gedcom)) GTEST_SKIP() << "shared GEDCOM file not found: " << gedcom;
  std::vector<std::string> answers;
  {
    std::istringstream in(ReadFile(dir / "answers.txt"));
    for (std::string line; std::getline(in, line);) answers.push_back(line);
  }
  // The title is a line of answers.txt counted from 0, the 17th in the full profile and the 11th
  // in the others; at throws if the file is too short.
  const std::string title = answers.at(GetParam().profile == "all" ? 16 : 10);

  ScopedTempDir tmp;
  std::string command = std::string("'") + KINLOOM_BINARY + "' --classic -o site";
  // Single quotes keep the shell from splitting or expanding a value, so no value may hold one
  // itself.
  for (const std::string& o : ProfileOptions(GetParam().profile, title)) command += " '" + o + "'";
  command += " '" + gedcom.string() + "' > out.txt 2> err.txt < /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile("err.txt");

  std::map<std::string, std::string> want;
  for (const auto& e : fs::directory_iterator(dir / "html"))
    want[e.path().filename().string()] = ReadFile(e.path());
  std::map<std::string, std::string> got;
  for (const auto& e : fs::directory_iterator("site")) {
    const std::string name = e.path().filename().string();
    if (name[0] != '.') got[name] = Masked(ReadFile(e.path()));
  }
  std::vector<std::string> want_names, got_names;
  for (const auto& [n, b] : want) want_names.push_back(n);
  for (const auto& [n, b] : got) got_names.push_back(n);
  // Maps keep names sorted, so the lists compare regardless of directory order. A missing or extra
  // page ends the test here, before got[n] could add an empty entry.
  ASSERT_EQ(got_names, want_names);
  for (const auto& [n, b] : want) EXPECT_EQ(got[n], b) << n;
}

INSTANTIATE_TEST_SUITE_P(Golden, ClassicOption, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& p) {
                           // Test names may hold letters, digits and underscores, so "x-all"
                           // becomes "x_all".
                           std::string n = p.param.run;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace
}  // namespace kinloom
