/*
 * Checks the frame shared by the HTML pages: head and body tag, closing tail, link to the main
 * page, and the row of letters. HTMLOpen creates the file, writes the head and hands back the
 * writer, which HTMLClose finishes, so a test reads the file only after closing it. The link and
 * the letters are rendered into strings instead. Colours, the main page's name and the letters in
 * use come from the shared settings and model, which the tests change before the call.
 */
#include "report/frame.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "report/report_fixture.h"
#include "test_util.h"

namespace kinloom {
namespace {

using testing::Crlf;
using testing::ExpectFatal;
using testing::ReadFile;

class FrameTest : public testing::ReportTest {};

TEST_F(FrameTest, PlainPageIsHeadRuleAndTail) {
  CrlfWriter page = HTMLOpen("./html/dat0.htm", "Genealogy Data", "");
  HTMLClose(page);
  EXPECT_EQ(Html("dat0.htm"),
            "<html><head>\r\n<title>Genealogy Data</title>\r\n</head><body>\r\n"
            "<center><h2>Genealogy Data</h2></center>\r\n<hr size=4 "
            "width=\"80%\">\r\n"
            "</body></html>\r\n");
}

TEST_F(FrameTest, BodyTagTakesColoursBeforeImage) {
  struct Case {
    char colors;
    const char* image;
    const char* body;
  };
  // The rows pair colours on and off with and without an image. With neither, the body tag must be
  // bare, with no trailing space.
  const Case kCases[] = {
      {'N', "", "<body>"},
      {'Y', "",
       "<body BGCOLOR=\"FFFFFF\" TEXT=\"000000\" LINK=\"FF0000\" "
       "VLINK=\"0000FF\">"},
      {'N', "bg.gif", "<body background=\"bg.gif\">"},
      {'Y', "bg.gif",
       "<body BGCOLOR=\"FFFFFF\" TEXT=\"000000\" LINK=\"FF0000\" "
       "VLINK=\"0000FF\" "
       "background=\"bg.gif\">"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.body);
    settings.Colors_yn = c.colors;
    // The percent sign and the tag in the title show that it is copied as plain data: used as a
    // format string, "100% <" would not survive.
    CrlfWriter page = HTMLOpen("./html/t.htm", "T 100% <i>", c.image);
    HTMLClose(page);
    // The title goes in twice, unconverted; no line end before the body tag.
    EXPECT_EQ(Html("t.htm"),
              Crlf(std::string("<html><head>\n<title>T 100% <i></title>\n</head>") + c.body +
                   "\n<center><h2>T 100% <i></h2></center>\n"
                   "<hr size=4 width=\"80%\">\n</body></html>\n"));
  }
}

TEST_F(FrameTest, OtherColoursAreWrittenAsSet) {
  settings.Colors_yn = 'Y';
  settings.Colors_background = "101010";
  settings.Colors_text = "202020";
  settings.Colors_link = "303030";
  settings.Colors_vlink = "404040";
  CrlfWriter page = HTMLOpen("./html/t.htm", "T", "");
  HTMLClose(page);
  EXPECT_NE(Html("t.htm").find("</head><body BGCOLOR=\"101010\" TEXT=\"202020\" "
                               "LINK=\"303030\" VLINK=\"404040\">\r\n"),
            std::string::npos);
}

TEST_F(FrameTest, LinkToBaseNamesTheMainPage) {
  EXPECT_EQ(testing::Written([](CrlfWriter& w) { HTMLLinkToBase(w); }),
            "<center><h3><a href=\"index.htm\">Back to Main "
            "Page</a></h3></center>\r\n");
  // The name is used as it is, space included, and ".htm" is added to it.
  settings.IndexFileName = "family tree";
  EXPECT_EQ(testing::Written([](CrlfWriter& w) { HTMLLinkToBase(w); }),
            "<center><h3><a href=\"family tree.htm\">Back to Main "
            "Page</a></h3></center>\r\n");
}

TEST_F(FrameTest, AlphabetWithNoLetterInUse) {
  EXPECT_EQ(testing::Written([](CrlfWriter& w) { HTMLAlphabet(w); }),
            "<center>\r\nA B C D E F G H I J K L M N O P Q R S T U V W X Y Z "
            "(NONE)</center>\r\n");
}

TEST_F(FrameTest, AlphabetLinksLettersInUse) {
  // Slots 0 to 25 stand for A to Z, so Q is slot 16. Slot 26 is for names under no letter.
  ged.alpha_usage[0] = 1;   // A
  ged.alpha_usage[16] = 1;  // Q
  ged.alpha_usage[25] = 1;  // Z
  ged.alpha_usage[26] = 1;
  // A linked letter ends its line, while an unlinked one is followed by a space only. Once slot 26
  // is in use, the last item changes from plain "(NONE)" to a link reading "(NONE/OTHER)".
  EXPECT_EQ(testing::Written([](CrlfWriter& w) { HTMLAlphabet(w); }),
            Crlf("<center>\n<a href=\"idxa.htm\">A</a> \nB C D E F G H I J K L "
                 "M N O P "
                 "<a href=\"idxq.htm\">Q</a> \nR S T U V W X Y <a "
                 "href=\"idxz.htm\">Z</a> \n"
                 "<a href=\"idx0.htm\">(NONE/OTHER)</a>\n</center>\n"));
}

TEST_F(FrameTest, PageThatCannotBeCreatedEndsTheRun) {
  // A directory of the same name makes opening the file for writing fail, whatever the user's
  // permissions.
  std::filesystem::create_directory("html/surname.htm");
  const Fatal f = ExpectFatal([] { HTMLOpen("./html/surname.htm", "Genealogy Surname List", ""); });
  EXPECT_EQ(f.status, 1);
  EXPECT_EQ(testing::Joined(f), std::string(59, '*') +
                                    "\nError opening file './html/surname.htm' for "
                                    "creation/write.\nKINLOOM aborted\n");
}

TEST_F(FrameTest, FailedCloseEndsTheRun) {
  // A device that refuses every write makes the close report the failure.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  // The page is opened outside ExpectFatal, so a failure to open could not be mistaken for the
  // expected failure to close. The short head stays buffered until then.
  CrlfWriter page = HTMLOpen("/dev/full", "T", "");
  const Fatal f = ExpectFatal([&page] { HTMLClose(page); });
  EXPECT_EQ(f.status, 1);
  EXPECT_EQ(testing::Joined(f), std::string(59, '*') + "\nError closing file, KINLOOM aborted.\n");
}

}  // namespace
}  // namespace kinloom
