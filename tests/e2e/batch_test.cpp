// The batch mode end to end: the built program with options in a fresh
// directory, its console, its status and the pages it writes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_util.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;
using testing::Lines;
using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

struct Batch {
  int status = -1;
  std::string out;
  std::string err;
};

Batch RunBatchCommand(const std::string& args) {
  const std::string command = std::string("'") + KINLOOM_BINARY + "' " + args +
                              " > stdout.txt 2> stderr.txt < /dev/null; echo $? > status.txt";
  EXPECT_EQ(std::system(command.c_str()), 0);
  Batch b;
  b.status = std::stoi(ReadFile("status.txt"));
  b.out = ReadFile("stdout.txt");
  b.err = ReadFile("stderr.txt");
  return b;
}

const std::string kFamily = Lines({
    "0 HEAD", "1 CHAR UTF-8",
    "0 @I1@ INDI", "1 NAME John /Smith/", "1 SEX M", "1 BIRT", "2 DATE 1 JAN 1990", "2 PLAC Chicago",
    "1 FAMS @F1@",
    "0 @I2@ INDI", "1 SEX F", "1 BIRT", "2 DATE 1950", "2 PLAC Boston", "1 DEAT", "2 DATE 2000",
    "2 PLAC Salem", "1 FAMS @F1@",
    "0 @I3@ INDI", "1 FAMC @F1@",
    "0 @I4@ INDI", "1 NAME Ann /Müller/", "1 FAMC @F1@",
    "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 MARR", "2 DATE 2015", "2 PLAC Reno", "1 CHIL @I3@",
    "1 CHIL @I4@",
    "0 TRLR"});

TEST(BatchRun, ClosingLineAndPhasesOffATerminal) {
  ScopedTempDir tmp;
  WriteFile("family.ged", kFamily);
  const Batch b = RunBatchCommand("--theme classic -o site family.ged");
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(b.out, "site/index.htm: 4 individuals, 1 family, 6 files, 1 warning\n");
  EXPECT_EQ(b.err.find('\r'), std::string::npos);
  EXPECT_EQ(b.err.find('\x1b'), std::string::npos);
  EXPECT_NE(b.err.find("kinloom: writing pages\n"), std::string::npos);
  EXPECT_TRUE(fs::exists("site/index.htm"));

  const Batch quiet = RunBatchCommand("-q --theme classic -o site family.ged");
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "kinloom: warning: 2 individuals without a NAME, shown as \"(no name)\" and listed on idx0.htm\n");
}

TEST(BatchRun, PeopleWithoutANameAreShownEverywhere) {
  ScopedTempDir tmp;
  WriteFile("family.ged", kFamily);
  ASSERT_EQ(RunBatchCommand("--theme classic -o site family.ged").status, 0);
  const std::string data = ReadFile("site/dat0.htm");
  // The nameless wife heads the entry, the nameless child is one of the
  // children there; both are listed once on idx0.htm.
  EXPECT_NE(data.find("<a name=\"0\">\r\n<b>, (no name)  </b></a>"), std::string::npos) << data;
  EXPECT_NE(data.find("Children:<blockquote>\r\n<b>, (no name) </b>"), std::string::npos) << data;
  const std::string idx0 = ReadFile("site/idx0.htm");
  std::size_t n = 0;
  for (std::size_t at = 0; (at = idx0.find(", (no name) </a>", at)) != std::string::npos; ++at) ++n;
  EXPECT_EQ(n, 2u);
  EXPECT_NE(ReadFile("site/idxm.htm").find("M&#252;ller, Ann  </a>"), std::string::npos);
}

TEST(BatchRun, PrivateHidesTheLivingsPlacesAndTheirMarriage) {
  ScopedTempDir tmp;
  WriteFile("family.ged", kFamily);
  ASSERT_EQ(RunBatchCommand("--theme classic --private --gendex -o site family.ged").status, 0);
  const std::string data = ReadFile("site/dat0.htm");
  EXPECT_EQ(data.find("Chicago"), std::string::npos);  // John, born 1990, is living
  EXPECT_EQ(data.find("Reno"), std::string::npos);     // his marriage
  EXPECT_NE(data.find("Boston"), std::string::npos);   // his wife died in 2000
  EXPECT_NE(data.find(" --living--"), std::string::npos);
  const std::string gendex = ReadFile("site/gendex.txt");
  EXPECT_NE(gendex.find("|SMITH|John /Smith/|--living--||||\r\n"), std::string::npos) << gendex;
  EXPECT_NE(gendex.find("|MÜLLER|Ann /Müller/|||||\r\n"), std::string::npos) << gendex;
}

TEST(BatchRun, RefusalsAndUnreadableFiles) {
  ScopedTempDir tmp;
  Batch b = RunBatchCommand("-o site absent.ged");
  EXPECT_EQ(b.status, 1);
  EXPECT_EQ(b.out, "");
  EXPECT_NE(b.err.find("absent.ged"), std::string::npos);
  EXPECT_FALSE(fs::exists("site"));

  WriteFile("families.ged", Lines({"0 HEAD", "0 @F1@ FAM", "0 TRLR"}));
  b = RunBatchCommand("-o site families.ged");
  EXPECT_EQ(b.status, 1);
  EXPECT_NE(b.err.find("no individual records in families.ged\n"), std::string::npos) << b.err;
  EXPECT_FALSE(fs::exists("site/index.htm"));
}

}  // namespace
}  // namespace kinloom
