// Site integrity over the shared real GEDCOM files: the built program makes a
// whole site from each file, once with the default settings and once with one
// family group per data page, and every link of every page must lead
// somewhere: the file it names exists in html/, and its #fragment names an
// <a name="..."> anchor of that file. Links out of the site (mailto:, http:,
// https:) are not followed. Anchor and fragment texts are compared as
// written, entities and blanks included, since the pages write both from the
// same text.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "test_util.h"
#include "utils/strings.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

// Shared files whose run ends before the site is complete, with status 1.
const std::map<std::string, std::string> kRefused = {
    {"Human_Mitochondria_DNA_Haplogroups.ged", "an unresolvable family link"},
    {"Human_and_Computer_Languages_Beta.ged", "an unresolvable family link"},
    {"Norse_Gods.ged", "an unresolvable family link"},
    {"voidptr.ged", "an unresolvable family link"},
    {"duplicate-xref.ged", "a duplicate identifier"},
    {"TGC55C.ged", "CR-only line ends, read as one line"},
    {"utf8_cr_nobom.ged", "CR-only line ends, read as one line"},
    {"sample55516le.ged", "UTF-16 text"},
    {"unicode-littleendian-crlf.ged", "UTF-16 text"},
    {"atsign-55.ged", "no family or fewer than two individuals"},
    {"blank-lines.ged", "no family or fewer than two individuals"},
    {"calendar-dates.ged", "no family or fewer than two individuals"},
    {"cont-conc.ged", "no family or fewer than two individuals"},
    {"deep-nesting-levels.ged", "no family or fewer than two individuals"},
    {"issue00012.ged", "no family or fewer than two individuals"},
    {"issue102_99levels.ged", "no family or fewer than two individuals"},
    {"issue81.ged", "no family or fewer than two individuals"},
    {"minimal55indented.ged", "no family or fewer than two individuals"},
    {"missing-xref.ged", "no family or fewer than two individuals"},
    {"sex-value-variants.ged", "no family or fewer than two individuals"},
    {"superlongline-ansel.ged", "no family or fewer than two individuals"},
    {"utf8-unicode.ged", "no family or fewer than two individuals"},
};

// The values of every attribute written as `lead` followed by text up to the
// closing double quote, in the order they stand.
std::vector<std::string> Values(const std::string& html, std::string_view lead) {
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

bool LeavesSite(const std::string& href) {
  return href.rfind("mailto:", 0) == 0 || href.rfind("http:", 0) == 0 ||
         href.rfind("https:", 0) == 0;
}

struct Site {
  std::string status;
  std::set<std::string> files;
  std::map<std::string, std::string> pages;  // .htm name -> bytes
};

Site LoadSite(const fs::path& html) {
  Site site;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(html, ec)) {
    const std::string name = entry.path().filename().string();
    site.files.insert(name);
    if (entry.path().extension() == ".htm") site.pages[name] = ReadFile(entry.path());
  }
  return site;
}

Site Build(const std::string& gedcom, const std::string& groups) {
  WriteFile("answers.txt", "y\n" + gedcom + "\n" + groups + "\n\n\n\n\n\n\n\nLinks\n\n\n\n\n\ny\n");
  const std::string command =
      std::string("'") + KINLOOM_BINARY + "' < answers.txt > console.out; echo $? > status.out";
  EXPECT_EQ(std::system(command.c_str()), 0);
  Site site = LoadSite("html");
  site.status = ReadFile("status.out");
  return site;
}

// Every broken link, as "page: href (why)".
std::vector<std::string> BrokenLinks(const Site& site) {
  std::map<std::string, std::set<std::string>> anchors;
  for (const auto& [name, html] : site.pages) {
    for (std::string& a : Values(html, "<a name=\"")) anchors[name].insert(std::move(a));
  }
  std::vector<std::string> broken;
  for (const auto& [name, html] : site.pages) {
    for (const std::string& href : Values(html, "href=\"")) {
      if (LeavesSite(href)) continue;
      const std::size_t hash = href.find('#');
      const std::string file = href.substr(0, hash);
      if (site.files.count(file) == 0) {
        broken.push_back(name + ": " + href + " (no such file)");
      } else if (hash != std::string::npos && anchors[file].count(href.substr(hash + 1)) == 0) {
        broken.push_back(name + ": " + href + " (no such anchor)");
      }
    }
  }
  return broken;
}

// The checker itself: a site with one good link, one to a missing file and one
// to a missing anchor reports exactly the two bad ones.
TEST(SiteLinkCheck, ReportsMissingFilesAndAnchors) {
  Site site;
  site.files = {"index.htm", "dat0.htm"};
  site.pages["index.htm"] =
      "<a href=\"dat0.htm#1\">x</a><a href=\"dat1.htm#0\">y</a>"
      "<a href=\"dat0.htm#2\">z</a><a href=\"mailto:a@b.example\">m</a>";
  site.pages["dat0.htm"] =
      "<a name=\"1\">\n<a name=\"van dyke\"> </a><a href=\"dat0.htm#van "
      "dyke\">v</a>";
  EXPECT_EQ(BrokenLinks(site),
            (std::vector<std::string>{"index.htm: dat1.htm#0 (no such file)",
                                      "index.htm: dat0.htm#2 (no such anchor)"}));
}

std::string Shown(const std::vector<std::string>& broken) {
  std::string shown;
  for (std::size_t k = 0; k < broken.size() && k < 20; ++k) shown += "\n  " + broken[k];
  return shown;
}

// The expected sites of the golden runs hold no broken link either.
TEST(SiteLinkCheck, GoldenSitesHaveNoBrokenLinks) {
  const fs::path root = fs::path(KINLOOM_TEST_DATA) / "runs";
  std::vector<fs::path> sites;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root, ec)) {
    if (fs::exists(entry.path() / "html" / "surname.htm")) sites.push_back(entry.path());
  }
  std::sort(sites.begin(), sites.end());
  ASSERT_FALSE(sites.empty());
  for (const fs::path& dir : sites) {
    const std::vector<std::string> broken = BrokenLinks(LoadSite(dir / "html"));
    EXPECT_TRUE(broken.empty()) << dir.filename().string() << ": " << broken.size()
                                << " broken links" << Shown(broken);
  }
}

class SiteLinks : public ::testing::TestWithParam<std::string> {};

TEST_P(SiteLinks, EveryLinkFindsItsFileAndAnchor) {
  if (GetParam() == testing::kNoSharedFolder)
    GTEST_SKIP() << "shared GEDCOM folder not found: " << KINLOOM_SHARED_GEDCOM;
  const std::string gedcom = (fs::path(KINLOOM_SHARED_GEDCOM) / GetParam()).string();
  const auto refused = kRefused.find(GetParam());
  for (const std::string groups : {"", "1"}) {
    SCOPED_TRACE(groups.empty() ? "default settings" : "one family group per page");
    ScopedTempDir tmp;
    const Site site = Build(gedcom, groups);
    if (refused != kRefused.end()) {
      EXPECT_EQ(site.status, "1\n")
          << GetParam() << " was expected to end early: " << refused->second;
      continue;
    }
    ASSERT_EQ(site.status, "0\n") << GetParam() << " did not complete its run";
    ASSERT_EQ(site.pages.count("index.htm"), 1u);
    ASSERT_EQ(site.pages.count("surname.htm"), 1u);
    const std::vector<std::string> broken = BrokenLinks(site);
    std::string shown;
    for (std::size_t k = 0; k < broken.size() && k < 20; ++k) shown += "\n  " + broken[k];
    EXPECT_TRUE(broken.empty()) << broken.size() << " broken links, the first:" << shown;
  }
  if (refused != kRefused.end())
    GTEST_SKIP() << GetParam() << " makes no site: " << refused->second;
}

INSTANTIATE_TEST_SUITE_P(Shared, SiteLinks, ::testing::ValuesIn(testing::SharedGedcomFiles()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           return testing::TestNameOf(p.param);
                         });

}  // namespace
}  // namespace kinloom
