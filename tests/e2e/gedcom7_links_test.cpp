// GEDCOM 7 records and links as the batch mode publishes them, in both page
// forms: a link that one side gives makes the same site as a link both sides
// give, '@@' is shown as '@', records without identifier are published like
// any other and @VOID@ links nothing.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_util.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;
using testing::Lines;
using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

// Publishes small GEDCOM files through the shell, each into a directory of its own, and compares
// the resulting sites and warnings. Publish writes the input, runs the program and returns its
// status and standard error; SiteFiles then loads the site into a map from file name to bytes. The
// first test builds a reference site per theme and demands identical bytes when one link line is
// left out. The second searches the pages and gendex.txt of one GEDCOM 7 file for text that must
// or must not appear.
struct Published {
  int status = -1;
  std::string err;
};

// The program on dir/family.ged, its site in dir/site.
Published Publish(const fs::path& dir, const std::string& bytes, const std::string& options) {
  fs::create_directories(dir);
  WriteFile(dir / "family.ged", bytes);
  // The cd lets the program see a bare file name, which is why expected warnings start with
  // 'family.ged:'. A fixed SOURCE_DATE_EPOCH keeps the time of the run from making two sites
  // differ. The options are pasted in unquoted so that the shell splits them into arguments; dir
  // stands in single quotes and must not contain one.
  const std::string command = "cd '" + dir.string() + "' && (export SOURCE_DATE_EPOCH=0; '" +
                              KINLOOM_BINARY + "' -q --gendex " + options +
                              " -o site family.ged) > stdout.txt 2> stderr.txt < /dev/null; echo "
                              "$? > status.txt";
  // The command ends with echo, so 0 here says nothing about the program. Its own status comes
  // from status.txt, where stoi stops at the newline.
  EXPECT_EQ(std::system(command.c_str()), 0);
  return Published{std::stoi(ReadFile(dir / "status.txt")), ReadFile(dir / "stderr.txt")};
}

// Every file of a site by its name, but the marker of the publishing, which
// holds the files' times.
std::map<std::string, std::string> SiteFiles(const fs::path& site) {
  // Names are relative to site, so sites in different directories share the same keys.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(site)) {
    const std::string name = fs::relative(e.path(), site).string();
    if (e.is_regular_file() && name != ".kinloom-site") files[name] = ReadFile(e.path());
  }
  return files;
}

// Three links, each given twice: the husband by entries 9 and 22, the wife by 15 and 23, the child
// by 20 and 27, counted from 1. The cases below rely on these positions, and the warnings on those
// of the records, so adding or moving an entry means renumbering both.
const std::vector<std::string> kBothSides = {"0 HEAD",
                                             "1 CHAR UTF-8",
                                             "0 @I1@ INDI",
                                             "1 NAME John /Smith/",
                                             "1 SEX M",
                                             "1 BIRT",
                                             "2 DATE 1 JAN 1900",
                                             "2 PLAC Chicago",
                                             "1 FAMS @F1@",
                                             "0 @I2@ INDI",
                                             "1 NAME Mary /Jones/",
                                             "1 SEX F",
                                             "1 BIRT",
                                             "2 DATE 1902",
                                             "1 FAMS @F1@",
                                             "0 @I3@ INDI",
                                             "1 NAME Ann /Smith/",
                                             "1 BIRT",
                                             "2 DATE 1930",
                                             "1 FAMC @F1@",
                                             "0 @F1@ FAM",
                                             "1 HUSB @I1@",
                                             "1 WIFE @I2@",
                                             "1 MARR",
                                             "2 DATE 1925",
                                             "2 PLAC Reno",
                                             "1 CHIL @I3@",
                                             "0 TRLR"};

// Without(0) gives the whole file, because k + 1 starts at 1 and matches nothing. Lines after a
// dropped one move up by one.
std::string Without(std::size_t line) {
  std::string bytes;
  for (std::size_t k = 0; k < kBothSides.size(); ++k) {
    if (k + 1 != line) bytes += kBothSides[k] + "\n";
  }
  return bytes;
}

// Each direction: the file without one line (numbered from 1) of the links,
// the one warning, and then the very site of the file with both sides.
TEST(OneSidedLinks, MakeTheSiteOfTheLinksGivenFromBothSides) {
  struct Case {
    std::size_t dropped;
    const char* warning;
  };
  const Case kCases[] = {
      {15, "family.ged:20: family @F1@ names wife @I2@, whose record does not name the family"},
      {9, "family.ged:20: family @F1@ names husband @I1@, whose record does not name the family"},
      {20, "family.ged:20: family @F1@ names child @I3@, whose record does not name the family"},
      {22, "family.ged:3: person @I1@ names spouse family @F1@, which does not name the person"},
      {23, "family.ged:10: person @I2@ names spouse family @F1@, which does not name the person"},
      {27,
       "family.ged:16: person @I3@ names parents' family @F1@, which does not name the "
       "person"},
  };
  ScopedTempDir tmp;
  for (const char* theme : {"modern", "classic"}) {
    const std::string options = std::string("--living show --theme ") + theme;
    const Published both = Publish(tmp.path() / theme / "both", Without(0), options);
    ASSERT_EQ(both.status, 0) << both.err;
    const std::string shown_in_full =
        "kinloom: warning: 3 people taken to be living or restricted shown in full, as --living "
        "show asks\n";
    // With both sides given there must be no link warning, only the notice that every run of this
    // test ends with.
    EXPECT_EQ(both.err, shown_in_full);
    const auto want = SiteFiles(tmp.path() / theme / "both" / "site");
    // The husband's birth and the marriage are among them.
    EXPECT_NE(want.at("dat0.htm").find("Chicago"), std::string::npos);
    EXPECT_NE(want.at("dat0.htm").find("Reno"), std::string::npos);
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(theme) + ", without line " + std::to_string(c.dropped));
      const fs::path dir = tmp.path() / theme / std::to_string(c.dropped);
      const Published one = Publish(dir, Without(c.dropped), options);
      ASSERT_EQ(one.status, 0) << one.err;
      EXPECT_EQ(one.err, "kinloom: warning: " + std::string(c.warning) + "; joined both ways\n" +
                             shown_in_full);
      const auto got = SiteFiles(dir / "site");
      // With equal sizes, finding each wanted name in got also proves that got has no extra file.
      // A missing name makes at throw, which fails the test.
      ASSERT_EQ(got.size(), want.size());
      for (const auto& [name, bytes] : want) EXPECT_EQ(got.at(name), bytes) << name;
    }
  }
}

// A GEDCOM 7 file: '@@' before a name, a place and a title; a person and a
// family without identifier, joined to the others by the links they give;
// @VOID@ links.
TEST(Gedcom7, EscapesRecordsWithoutIdentifierAndTheEmptyPointer) {
  const std::string file = Lines({"0 HEAD",
                                  "1 GEDC",
                                  "2 VERS 7.0",
                                  "0 @I1@ INDI",
                                  "1 NAME @@Joe /Roe/",
                                  "1 SEX M",
                                  "1 TITL @@lord",
                                  "1 BIRT",
                                  "2 DATE 1 JAN 1900",
                                  "2 PLAC @@home",
                                  "1 FAMS @F1@",
                                  "1 FAMC @VOID@",
                                  "0 @I2@ INDI",
                                  "1 NAME Ann /Lee/",
                                  "1 FAMS @F1@",
                                  "0 INDI",
                                  "1 NAME Kim /Roe/",
                                  "1 BIRT",
                                  "2 DATE 1930",
                                  "1 FAMC @F1@",
                                  "0 @F1@ FAM",
                                  "1 HUSB @I1@",
                                  "1 WIFE @I2@",
                                  "1 CHIL @VOID@",
                                  "1 MARR",
                                  "2 DATE 1925",
                                  "0 FAM",
                                  "1 HUSB @VOID@",
                                  "1 WIFE @I2@",
                                  "0 TRLR"});
  ScopedTempDir tmp;
  for (const char* theme : {"modern", "classic"}) {
    SCOPED_TRACE(theme);
    const fs::path dir = tmp.path() / theme;
    const Published r = Publish(dir, file, std::string("--living show --theme ") + theme);
    ASSERT_EQ(r.status, 0) << r.err;
    // Only one of the two links is described; the count in brackets accounts for the other.
    EXPECT_EQ(r.err,
              "kinloom: warning: family.ged:27: family (no identifier) names wife @I2@, whose "
              "record does not name the family; joined both ways (2 links given from one side "
              "only in all)\n"
              "kinloom: warning: 3 people taken to be living or restricted shown in full, as "
              "--living show asks\n");
    const auto site = SiteFiles(dir / "site");
    // All files run together, so that a search for forbidden text covers the whole site,
    // gendex.txt included.
    std::string all;
    for (const auto& [name, bytes] : site) all += bytes;
    EXPECT_EQ(all.find("@@"), std::string::npos);
    // The absence of '@@' would also hold if the escaped values were dropped, so the name, place
    // and title are each looked for with a single '@'.
    EXPECT_NE(all.find("Roe, @Joe"), std::string::npos);
    EXPECT_NE(all.find("@home"), std::string::npos);
    EXPECT_NE(all.find("@lord"), std::string::npos);
    // The made-up identifiers are nowhere.
    EXPECT_EQ(all.find("@I0"), std::string::npos);
    EXPECT_EQ(all.find("@F0"), std::string::npos);
    // Kim, who has no identifier, is Joe's child on his entry and has a
    // gendex line that leads there.
    const std::string& data = site.at("dat0.htm");
    EXPECT_NE(data.find("Kim"), std::string::npos) << data;
    const std::string& gendex = site.at("gendex.txt");
    EXPECT_NE(gendex.find("dat0.htm#"), std::string::npos) << gendex;
    // A gendex line carries the surname in capitals, then the name with its slashes kept. The two
    // lines checked show this for a person without identifier and for an escaped name.
    EXPECT_NE(gendex.find("|ROE|Kim /Roe/|"), std::string::npos) << gendex;
    EXPECT_NE(gendex.find("|ROE|@Joe /Roe/|"), std::string::npos) << gendex;
  }
}

}  // namespace
}  // namespace kinloom
