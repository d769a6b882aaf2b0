/*
 * Runs the whole page sequence through ProducePages and checks the progress lines, the set of
 * files and the main page. The order is index pages, surname list, data pages, gendex.txt if asked
 * for, and the main page last. LoadTraced or Load prepares the database, the settings are changed
 * after that, and Produce then runs the steps. A step that fails throws a Fatal out of the
 * sequence, so the later steps do not run.
 */
#include "report/report.h"

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "report/gendex.h"
#include "report/report_fixture.h"
#include "test_util.h"

namespace kinloom {
namespace {

// Drops the value MakeGendexTxt returns. Nothing is lost for the failures tested in this
// directory, since those end in a Fatal.
void ClassicGendex(const PageModel& model) {
  MakeGendexTxt(model);
}

using testing::Crlf;
using testing::kRule;
using testing::kTail;
using testing::PlainHead;

class ReportSequenceTest : public testing::ReportTest {
 protected:
  // The traced run of three people in one family, as processing leaves it.
  void LoadTraced() {
    Load(
        "0 @I1@ INDI\n1 NAME John /Smith/\n1 FAMS @F1@\n"
        "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 FAMS @F1@\n"
        "0 @I3@ INDI\n1 NAME Ann /Smith/\n1 FAMC @F1@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n");
    // All three share entry 0 with Mary as its head, so every gendex line of this family links to
    // dat0.htm#0.
    testing::Head("I2", 0);
    testing::ShowIn("I1", 0);
    testing::ShowIn("I3", 0);
    testing::SortByKey();
    // A fixed date makes the main page the same on every run, so it can be compared whole.
    settings.datestring = testing::kTestDate;
  }
  // Returns the progress text after checking the status of 1. A test that expects a Fatal has to
  // call ProducePages itself, because the text would be lost with the exception.
  std::string Produce() {
    std::ostringstream out;
    EXPECT_EQ(ProducePages(out, testing::ClassicModel(), testing::kTestBuild, ClassicGendex,
                           AppendAsWritten),
              1);
    return out.str();
  }
};

// The version, notice and contact details come from the program's constants, so changing those
// does not break the test. The build date and time are spelled out and must agree with kTestBuild.
std::string Credit() {
  return std::string("<center><p><i>This page was produced by KINLOOM version ") + kVersion +
         " \ncompiled on Dec 22 2026 at 09:08:07.\n" + kNotice +
         "\n\n\nFor more information about KINLOOM or the GNU General\n"
         "Public License, contact " +
         kAuthorName + " at\n<a href=\"mailto:" + kAuthorEMail + "\">" + kAuthorEMail +
         "</a>\nor visit the KINLOOM webpage at\n<a href=\"" + kHomepage + "\">\n" + kHomepage +
         "</a>\n</i>.</p></center>\n";
}

TEST_F(ReportSequenceTest, TracedRunWritesEveryPageAndTheMainPageLast) {
  LoadTraced();
  settings.MainPageName = "Our Family";
  settings.UserName = "Jo Owner";
  // Slots 0, 2 and 9 are filled to show that empty address lines are skipped: the page runs from
  // the street straight to Springfield and on to USA, with no empty <br> between.
  settings.UserAddress[0] = "1 Main St";
  settings.UserAddress[2] = "Springfield";
  settings.UserAddress[9] = "USA";
  settings.UserPhone = "555-0100";
  settings.UserEMail = "jo@example.org";
  EXPECT_EQ(Produce(),
            "...Generating index files\n...Generating surname list\n"
            "...Generating data pages\n...Generating main page\n");
  // Jones and Smith are the two surnames, so there are index pages for J and S alone. No
  // gendex.txt appears, as it was not asked for.
  EXPECT_EQ(Files(), (std::vector<std::string>{"dat0.htm", "idxj.htm", "idxs.htm", "index.htm",
                                               "surname.htm"}));
  EXPECT_EQ(Html("surname.htm"), Crlf(PlainHead("Genealogy Surname List") +
                                      std::string(testing::kBackToIndex) + std::string(kRule) +
                                      "<a href=\"idxj.htm#jones\">Jones</a>(1),\n"
                                      "<a href=\"idxs.htm#smith\">Smith</a>(2)\n" +
                                      std::string(kTail)));
  // The 2 surnames match the entries of surname.htm, a count MakeSurname leaves in
  // ged.num_surnames. In the alphabet J and S are links, while unused letters and (NONE) stay
  // plain text.
  EXPECT_EQ(Html("index.htm"),
            Crlf(PlainHead("Our Family") +
                 "<center><p>There are 3 individuals and 1 families \n"
                 "representing 2 surnames in this database.</p>\n"
                 "<p>These WWW pages were produced on Tue Dec 22 14:11:21 2026\n"
                 ".</p></center>\n"
                 "<center><h3>INDEX</h3></center>\n"
                 "<center>\nA B C D E F G H I <a href=\"idxj.htm\">J</a> \nK L M N O "
                 "P Q R "
                 "<a href=\"idxs.htm\">S</a> \nT U V W X Y Z (NONE)</center>\n"
                 "<center><h3><a href=\"surname.htm\">Surname List</a></h3></center>\n"
                 "<center><h3>Database Owner Contact Information</h3>\n"
                 "Jo Owner<br>\n"
                 "1 Main St<br>Springfield<br>USA<br>555-0100<br>"
                 "<a "
                 "href=\"mailto:jo@example.org\">jo@example.org</a><br></center>\n" +
                 std::string(kRule) + Credit() + std::string(kTail)));
}

TEST_F(ReportSequenceTest, GendexStepWhenAskedFor) {
  LoadTraced();
  settings.Gendex_yn = 'Y';
  // The setting holds the name without its extension; ".htm" is added to it.
  settings.IndexFileName = "home";
  EXPECT_EQ(Produce(),
            "...Generating index files\n...Generating surname list\n"
            "...Generating data pages\n...Generating gendex.txt file\n"
            "...Generating main page\n");
  // Lines are in file order, John, Mary, Ann, although the sort for the index pages puts Jones
  // first.
  EXPECT_EQ(Html("gendex.txt"), Crlf("dat0.htm#0|SMITH|John /Smith/|||||\n"
                                     "dat0.htm#0|JONES|Mary /Jones/|||||\n"
                                     "dat0.htm#0|SMITH|Ann /Smith/|||||\n"));
  EXPECT_TRUE(Exists("home.htm"));
  EXPECT_FALSE(Exists("index.htm"));
}

// A homepage alone is enough to bring up the contact block. The owner's name is then an empty line
// ended by <br>, not left out.
TEST_F(ReportSequenceTest, EmptyOwnerNameStillGivesItsLine) {
  LoadTraced();
  settings.UserHomepage = "http://example.org/";
  Produce();
  EXPECT_NE(Html("index.htm")
                .find(Crlf("<center><h3>Database Owner Contact Information</h3>\n<br>\n"
                           "<a href=\"http://example.org/\">http://example.org/</a><br>"
                           "</center>\n")),
            std::string::npos);
}

// No index or data page is written without a valid person, but the surname list keeps its frame.
// The family is still counted, giving 0 individuals and 1 families.
TEST_F(ReportSequenceTest, NobodyValidGivesSurnameFrameAndMainPage) {
  Load("0 @I1@ INDI\n0 @F1@ FAM\n");
  testing::SortByKey();
  settings.datestring = testing::kTestDate;
  Produce();
  EXPECT_EQ(Files(), (std::vector<std::string>{"index.htm", "surname.htm"}));
  EXPECT_NE(Html("index.htm")
                .find("There are 0 individuals and 1 families \r\n"
                      "representing 0 surnames in this database."),
            std::string::npos);
}

TEST_F(ReportSequenceTest, FailureStopsBeforeTheMainPage) {
  LoadTraced();
  // The directory blocks the third step, after the index pages and surname list have been written.
  std::filesystem::create_directory("html/dat0.htm");
  std::ostringstream out;
  const Fatal f = testing::ExpectFatal([&out] {
    ProducePages(out, testing::ClassicModel(), testing::kTestBuild, ClassicGendex, AppendAsWritten);
  });
  EXPECT_EQ(f.status, 1);
  EXPECT_EQ(testing::Joined(f), std::string(59, '*') +
                                    "\nError opening file './html/dat0.htm' for "
                                    "creation/write.\nKINLOOM aborted\n");
  // The line for the data pages is present because a step is announced before it starts.
  EXPECT_EQ(out.str(),
            "...Generating index files\n...Generating surname "
            "list\n...Generating data pages\n");
  EXPECT_FALSE(Exists("index.htm"));
}

}  // namespace
}  // namespace kinloom
