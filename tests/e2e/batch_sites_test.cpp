// Every shared real file that holds an individual makes a site in batch
// mode, in both page forms: the index pages list every individual once, no
// page holds a target twice, and every link inside the site finds its file
// and, after '#', a target of that file.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_util.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScopedTempDir;

// Shared files without a single individual record: refused.
const std::set<std::string> kNoIndividual = {"atsign-55.ged", "issue102_99levels.ged",
                                             "minimal55indented.ged", "superlongline-ansel.ged"};

struct Case {
  std::string file;
  std::string theme;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.file << " " << c.theme;
}

std::vector<Case> Cases() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(KINLOOM_SHARED_GEDCOM, ec)) {
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    if (ext == ".ged") names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  if (names.empty()) names.push_back("(no shared GEDCOM folder)");
  std::vector<Case> cases;
  for (const std::string& n : names) {
    for (const char* theme : {"classic", "modern"}) cases.push_back({n, theme});
  }
  return cases;
}

// Attribute values written as lead "...".
std::vector<std::string> Values(const std::string& html, const std::string& lead) {
  std::vector<std::string> values;
  for (std::size_t at = html.find(lead); at != std::string::npos; at = html.find(lead, at)) {
    at += lead.size();
    const std::size_t end = html.find('"', at);
    if (end == std::string::npos) break;
    values.push_back(html.substr(at, end - at));
    at = end;
  }
  return values;
}

class BatchSite : public ::testing::TestWithParam<Case> {};

TEST_P(BatchSite, ListsEveryoneOnceAndEveryLinkResolves) {
  const fs::path gedcom = fs::path(KINLOOM_SHARED_GEDCOM) / GetParam().file;
  if (!fs::exists(gedcom)) GTEST_SKIP() << "shared GEDCOM file not found: " << gedcom;
  ScopedTempDir tmp;
  const std::string command = std::string("'") + KINLOOM_BINARY + "' -q --theme " +
                              GetParam().theme + " -o site '" + gedcom.string() +
                              "' > out.txt 2> err.txt < /dev/null";
  const int status = std::system(command.c_str());
  if (kNoIndividual.count(GetParam().file) != 0) {
    EXPECT_NE(status, 0);
    EXPECT_NE(ReadFile("err.txt").find("no individual records in"), std::string::npos)
        << ReadFile("err.txt");
    return;
  }
  ASSERT_EQ(status, 0) << ReadFile("err.txt");
  std::smatch m;
  const std::string out = ReadFile("out.txt");
  ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(: (\d+) individuals?,)"))) << out;
  const long individuals = std::stol(m[1]);

  std::map<std::string, std::string> pages;
  std::set<std::string> files;
  // By their paths from the site's root: the person and source pages live
  // in folders of their own.
  for (const auto& e : fs::recursive_directory_iterator("site")) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().lexically_relative("site").generic_string();
    files.insert(name);
    if (e.path().extension() == ".htm") pages[name] = ReadFile(e.path());
  }
  std::map<std::string, std::set<std::string>> targets;
  for (const auto& [name, html] : pages) {
    // A link's target is an identifier or an anchor's name, never the name
    // of a form's field.
    for (const char* lead : {"<a name=\"", " id=\""}) {
      for (const std::string& t : Values(html, lead)) {
        EXPECT_TRUE(targets[name].insert(t).second)
            << name << " holds the target " << t << " twice";
      }
    }
  }
  long listed = 0;
  long person_links = 0;
  for (const auto& [name, html] : pages) {
    const bool index_page = name.size() == 8 && name.rfind("idx", 0) == 0;
    const fs::path folder = fs::path(name).parent_path();
    for (const std::string& href : Values(html, " href=\"")) {
      if (href.rfind("mailto:", 0) == 0 || href.rfind("http:", 0) == 0 ||
          href.rfind("https:", 0) == 0)
        continue;
      const std::size_t hash = href.find('#');
      const std::string file = href.substr(0, hash);
      const std::string relative = file.substr(0, file.find('?'));
      const std::string base =
          relative.empty() ? relative : (folder / relative).lexically_normal().generic_string();
      if (!base.empty()) {
        EXPECT_EQ(files.count(base), 1u) << name << ": " << href;
      }
      if (hash != std::string::npos && !base.empty() && base.size() > 4 &&
          base.compare(base.size() - 4, 4, ".htm") == 0) {
        EXPECT_EQ(targets[base].count(href.substr(hash + 1)), 1u) << name << ": " << href;
      }
      // Within the page: a footnote and its way back, the skip link.
      if (hash == 0) {
        EXPECT_EQ(targets[name].count(href.substr(1)), 1u) << name << ": " << href;
      }
      if (index_page && href.rfind("dat", 0) == 0) ++listed;
      if (index_page && href.rfind("people/", 0) == 0) ++person_links;
    }
  }
  EXPECT_EQ(listed, individuals);
  // Each index line of the modern site links the person's own page too.
  if (GetParam().theme == std::string("modern")) {
    EXPECT_EQ(person_links, individuals);
  }
}

INSTANTIATE_TEST_SUITE_P(Shared, BatchSite, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& p) {
                           return testing::TestNameOf(p.param.file + "_" + p.param.theme);
                         });

}  // namespace
}  // namespace kinloom
