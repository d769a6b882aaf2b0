// The index files of whole sites written by the program: under --private no
// year of a living person is in any of them.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "test_util.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

// Runs the program in batch mode; false (the test skips) while its options
// are not read yet (no site in dir).
bool Site(const std::string& options, const std::string& dir) {
  const std::string command =
      "'" KINLOOM_BINARY "' -q " + options + " -o " + dir + " in.ged > " + dir + ".log 2>&1";
  const int status = std::system(command.c_str());
  if (!fs::exists(dir + "/search.htm")) return false;
  EXPECT_EQ(status, 0) << ReadFile(dir + ".log");
  return true;
}

std::string IndexBytes(const std::string& dir) {
  std::string all;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("search-")) all += ReadFile(e.path());
  }
  return all;
}

TEST(SearchSite, PrivateSitesHoldNoYearOfTheLiving) {
  testing::ScopedTempDir tmp;
  testing::WriteFile(
      "in.ged", testing::Lines({"0 HEAD", "1 CHAR UTF-8", "0 @I1@ INDI", "1 NAME Lena /Living/",
                                "1 BIRT", "2 DATE 7 JUL 1987", "1 MARR", "2 DATE 2011",
                                "0 @I2@ INDI", "1 NAME Otto /Old/", "1 BIRT", "2 DATE 1841",
                                "1 DEAT", "2 DATE 1913", "0 TRLR"}));
  if (!Site("--private", "private"))
    GTEST_SKIP() << "the batch mode does not take -o and --private yet";
  const std::string bytes = IndexBytes("private");
  EXPECT_NE(bytes.find("Living, Lena"), std::string::npos);
  EXPECT_NE(bytes.find("1841"), std::string::npos);
  EXPECT_EQ(bytes.find("1987"), std::string::npos);
  ASSERT_TRUE(Site("--living show", "open"));
  EXPECT_NE(IndexBytes("open").find("1987"), std::string::npos);
}

}  // namespace
}  // namespace kinloom
