/*
 * Checks the file MakeGendexTxt writes and how it fails. Load supplies the persons and ShowIn
 * gives the entry that a line's link points to; neither a sort nor entry heads are needed, as
 * lines follow file order. The two failure tests put something in the way of html/gendex.txt
 * before the call and expect a Fatal with status 1.
 */
#include "report/gendex.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "report/report_fixture.h"
#include "test_util.h"

namespace kinloom {
namespace {

using testing::Crlf;
using testing::ShowIn;

class GendexTest : public testing::ReportTest {};

TEST_F(GendexTest, OneLinePerValidPersonInFileOrder) {
  // Hides the birth date of a person marked LVG: I4 shows --living-- for 1950 but keeps Rome,
  // while I5 has no date to replace and its field stays empty.
  settings.Eclipse_yn = 'Y';
  Load(
      "0 @I0@ INDI\n1 NAME John /Smith/ Jr.\n1 BIRT\n2 DATE 1 JAN 1850\n2 PLAC "
      "Boston\n"
      "0 @I1@ INDI\n1 NAME John\n"
      "0 @I2@ INDI\n1 BIRT\n2 DATE 1 JAN 1850\n"
      "0 @I3@ INDI\n1 NAME Ann /mc\350donald/ \350x\n"
      "0 @I4@ INDI\n1 NAME Al /Roe/\n1 BIRT\n2 DATE 1950\n2 PLAC Rome\n1 LVG\n"
      "0 @I5@ INDI\n1 NAME Bo /Roe/\n1 BIRT\n2 PLAC Rome\n1 LVG\n"
      "0 @I6@ INDI\n1 NAME Cy /Roe/\n1 BIRT\n2 DATE 1850\n1 DEAT\n2 DATE "
      "1900\n2 PLAC Salem\n"
      "0 @I7@ INDI\n1 NAME Di /A|B/ C /D/\n1 DEAT\n2 PLAC X|Y\n"
      "0 @F1@ FAM\n");
  // Entry 25 comes out as dat1.htm#5, so a data page holds 20 entries here. I2 has no NAME, is
  // made invalid by the split and gets no line.
  const int pages[] = {3, 4, 0, 25, 0, 0, 0, 1};
  for (int k = 0; k < 8; ++k) ShowIn("I" + std::to_string(k), pages[k]);
  EXPECT_EQ(MakeGendexTxt(testing::ClassicModel()), 1);
  EXPECT_EQ(Html("gendex.txt"), Crlf("dat0.htm#3|SMITH|John /Smith/ Jr.|1 JAN 1850|Boston|||\n"
                                     "dat0.htm#4||John|||||\n"
                                     "dat1.htm#5|MCDONALD|Ann /mcdonald/ x|||||\n"
                                     "dat0.htm#0|ROE|Al /Roe/|--living--|Rome|||\n"
                                     "dat0.htm#0|ROE|Bo /Roe/||Rome|||\n"
                                     "dat0.htm#0|ROE|Cy /Roe/|1850||1900|Salem|\n"
                                     "dat0.htm#1|AB|Di /AB/ C /D/||||XY|\n"));
}

TEST_F(GendexTest, FileThatCannotBeCreatedEndsTheRun) {
  Load("0 @I0@ INDI\n1 NAME John\n0 @F1@ FAM\n");
  // A directory under the file's name makes the open fail, whatever rights the test runs with.
  std::filesystem::create_directory("html/gendex.txt");
  const Fatal f = testing::ExpectFatal([] { MakeGendexTxt(testing::ClassicModel()); });
  EXPECT_EQ(f.status, 1);
  EXPECT_EQ(testing::Joined(f), std::string(62, '*') +
                                    "\nError opening gendex.txt file for create/write\n"
                                    "KINLOOM aborting.\n");
}

TEST_F(GendexTest, FailedCloseEndsTheRun) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  Load("0 @I0@ INDI\n1 NAME John\n0 @F1@ FAM\n");
  ShowIn("I0", 0);
  // Writes to this device fail for lack of space. The single short line can wait in the stream's
  // buffer, so the failure surfaces at the close.
  std::filesystem::create_symlink("/dev/full", "html/gendex.txt");
  const Fatal f = testing::ExpectFatal([] { MakeGendexTxt(testing::ClassicModel()); });
  EXPECT_EQ(f.status, 1);
  EXPECT_EQ(testing::Joined(f),
            std::string(62, '*') + "\nError closing gendex.txt file\nKINLOOM aborting\n");
}

}  // namespace
}  // namespace kinloom
