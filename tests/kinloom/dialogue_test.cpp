/*
 * Runs the settings dialogue on scripted answers and compares both the exact console text and the
 * values left in the global settings. Answers are matched to questions purely by order: file name,
 * eight questions up to the background image, title, five owner questions, then the confirmation.
 * A flag answered with Y adds further questions, so a new or moved question shifts every script
 * here. The fixture resets the global state and supplies a file that opens, and the last test
 * checks that running out of input ends the run.
 */
#include "kinloom/dialogue.h"

#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "test_util.h"

namespace kinloom {
namespace {

using testing::ExpectFatal;
using testing::Joined;
using testing::ScopedTempDir;
using testing::WriteFile;

using testing::kSep;
// The same message is expected wherever the input stops, so the cases of EndOfInputEndsTheRun
// share it.
const std::string kInputEnded =
    "\nInput ended before the settings were confirmed.\nKINLOOM aborting\n";

// Printed at the start of each pass through the questions, which lets the rejected-summary test
// find where the second pass begins.
const std::string kHeader =
    "\n=====================zodizoz database info========================\n\n"
    "Default/present values of parameters are displayed inside of []\n"
    "To accept the default just hit <enter>\n\n";

// The lines printed before the last prompt of the family-groups question.
const std::string kGroupsText =
    "\nEnter the number of family groups per output data file.\n"
    "This controls the size and number of output files produced by KINLOOM.\n"
    "Smaller numbers create more files with fewer individuals per file\n";

// Expected only after the living-dates flag is set to Y, followed by the two year questions; with
// N the dialogue goes straight on to the index dates.
const std::string kEclipseText =
    "\nKINLOOM relies on the GEDCOM file containing LVG tags in order to\n"
    "determine if people are alive or not.  If your GEDCOM does not have\n"
    "LVG tags (many do not) KINLOOM can try and guess which people\n"
    "may be alive based on their birth and/or marriage dates.\n";

// Expected only when custom colors are chosen. It is compared character for character, so a change
// here has to match what the dialogue prints.
const std::string kColorText =
    "\nColors are entered as a 6 character string.  Each character must be a\n"
    "number 0-9 or a letter A-F.  These codes corespond to colors.  Be sure "
    "to\n"
    "check out your page's apearance before uploading, some color choices can\n"
    "render a page unreadable.  Some sample color codes are listed below:\n\n"
    "FFFFFF - White       000000 - Black        BEBEBE - Grey\n"
    "8000FF - Purple      0000FF - Blue         00FFFF - Cyan\n"
    "00FF00 - Green       FFFF00 - Yellow       A52A2A - Brown\n"
    "FF8000 - Orange      FF0000 - Red\n\n";

// Stops before the last line of the prompt, since that line carries the current value in brackets;
// each test adds it with the value it expects.
const std::string kImageText =
    "\nTo use a background image on the HTML pages, enter the image file\n"
    "name here.  Note: the image file should be placed in the same\n";

const std::string kOwnerHeader =
    "==================database owner information====================\n";
const std::string kAddressText = "Press <ENTER> on a blank line to stop entering the address.\n";
// After a refused color only this line is printed and the question is not repeated, so two bad
// answers show up as two of these in a row.
const std::string kBadColor = "  That is not a valid color code.\n";

// Answer lines joined with LF line ends.
std::string Script(std::initializer_list<std::string_view> answers) {
  // An empty answer becomes a bare line end, which is how a script presses enter to keep a
  // default.
  std::string s;
  for (std::string_view a : answers) {
    s += a;
    s += '\n';
  }
  return s;
}

// Every answer after the file name through the background image left empty.
std::string Empties(int n) {
  return std::string(static_cast<std::size_t>(n), '\n');
}

class DialogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings are global and would otherwise carry over from the previous test. The file has
    // to exist because the first question repeats until a name opens.
    ResetRun();
    WriteFile("f.ged", "0 HEAD\n0 TRLR\n");
  }

  // Runs the whole dialogue, so the answers must reach a Y at the confirmation. A script that is
  // one line short ends in a Fatal instead of returning text.
  std::string Ask(const std::string& answers) {
    std::istringstream in(answers);
    std::ostringstream out;
    AskSettings(in, out);
    return out.str();
  }

  // As a member it is constructed before SetUp runs, so the directory is there before f.ged is
  // written, and it lasts until the test is over.
  ScopedTempDir dir_;
};

TEST_F(DialogueTest, OnlyTheTitleGivenKeepsEveryDefault) {
  // The title is left empty twice before it is given.
  const std::string console = Ask("f.ged\n" + Empties(8) + "\n\nMy Tree\n" + Empties(5) + "y\n");
  // Answers are not echoed to the output, so each prompt is followed directly by the next text. In
  // the summary, owner fields left empty keep their heading but get no line below it, while a
  // missing image is shown as (NONE).
  const std::string expected =
      kHeader + "Enter the name of the input GEDCOM file []\n : " + kGroupsText +
      "larger numbers create fewer files but the files are larger [20]\n : "
      "\nDo you want to create a gendex.txt file [N] (Y/N) ? "
      "\nDo you want display the gender of individuals [N] (Y/N) ? "
      "\nDo you want to eclipse(hide) dates on living individuals [N] (Y/N) ?"
      "\nDo you want to display individual's birth and death dates on the\n"
      "Index pages [N] (Y/N) ?"
      "\nDo you want to select custom colors for your HTML pages [N] (Y/N) ?"
      "\nEnter the name for the base page. \n "
      "Do not enter the trailing .htm or .html suffix [index] : " +
      kImageText + "location as the HTML pages [] : " + kOwnerHeader +
      "Enter the database title []\n : "
      "You must enter a title for your page.\n"
      "Enter the database title []\n : "
      "You must enter a title for your page.\n"
      "Enter the database title []\n : "
      "Enter the name of the database owner []\n : " +
      kAddressText +
      "Enter Address line 1 []\n : "
      "Enter the Phone Number of the database owner []\n : "
      "Enter the e-mail address of the database owner []\n : "
      "Enter the homepage of the database owner []\n : " +
      kSep +
      "GEDCOM FILENAME:\n  f.ged\n"
      "FAMILY GROUPS PER PAGE           :   20\n"
      "GENERATE GENDEX.TXT FILE         :    N\n"
      "SHOW INDIVIDUAL'S GENDER         :    N\n"
      "HIDE DATES ON LIVING INDIVIDUALS :    N\n"
      "SHOW DATES ON INDEX PAGES        :    N\n"
      "USE CUSTOM COLORS                :    N\n"
      "BASE PAGE WILL BE : index.htm\n"
      "BACKGROUND IMAGE : (NONE)\n"
      "DATABASE TITLE:\n  My Tree\n"
      "OWNER NAME:\n"
      "OWNER ADDRESS:\n"
      "OWNER PHONE:\n"
      "OWNER E-MAIL:\n"
      "OWNER HOMEPAGE:\n" +
      kSep + "Is this info correct (Y/N) ? ";
  EXPECT_EQ(console, expected);
  EXPECT_EQ(settings.MainPageName, "My Tree");
  EXPECT_EQ(settings.InFileName, "f.ged");
}

TEST_F(DialogueTest, EverySettingChanged) {
  // Yes, yes and y all set a flag, since the first letter decides. The two years follow the third
  // flag, and the color answers follow the fifth. An empty color keeps the default at the first
  // try only: after 12345 was refused, an empty line is refused as well.
  const std::string console =
      Ask(Script({"f.ged", "7", "y", "Yes", "yes", "1910", "1925", "y", "y",
                  "abcdef",                       // background: stored upper-case
                  "12345", "", "00ff00",          // text: too short, then empty is
                                                  // refused too
                  "",                             // link: kept
                  "GGGGGG", "1234567", "8000ff",  // followed link: bad digit, too long
                  "home.htm", "bg.gif", "The Tree", "Ann Owner", "1 Road", "Town", "Land", "",
                  "555", "a@b.c", "http://h/", "Y"}));
  // The year lines and the four color lines appear in the summary because their flags are Y; the
  // defaults test has neither.
  const std::string expected =
      kHeader + "Enter the name of the input GEDCOM file []\n : " + kGroupsText +
      "larger numbers create fewer files but the files are larger [20]\n : "
      "\nDo you want to create a gendex.txt file [N] (Y/N) ? "
      "\nDo you want display the gender of individuals [N] (Y/N) ? "
      "\nDo you want to eclipse(hide) dates on living individuals [N] (Y/N) ?" +
      kEclipseText +
      "\nAssume people born after ???? may be alive [1880] : "
      "\nAssume people married after ???? may be alive [1900] : "
      "\nDo you want to display individual's birth and death dates on the\n"
      "Index pages [N] (Y/N) ?"
      "\nDo you want to select custom colors for your HTML pages [N] (Y/N) ?" +
      kColorText + "\nEnter the background color [FFFFFF] :" +
      "\nEnter the color for normal text [000000] :" + kBadColor + kBadColor +
      "\nEnter the color for links that have not yet been followed [FF0000] :" +
      "\nEnter the color for links that have already been followed [0000FF] :" + kBadColor +
      kBadColor +
      "\nEnter the name for the base page. \n "
      "Do not enter the trailing .htm or .html suffix [index] : " +
      kImageText + "location as the HTML pages [] : " + kOwnerHeader +
      "Enter the database title []\n : "
      "Enter the name of the database owner []\n : " +
      kAddressText +
      "Enter Address line 1 []\n : "
      "Enter Address line 2 []\n : "
      "Enter Address line 3 []\n : "
      "Enter Address line 4 []\n : "
      "Enter the Phone Number of the database owner []\n : "
      "Enter the e-mail address of the database owner []\n : "
      "Enter the homepage of the database owner []\n : " +
      kSep +
      "GEDCOM FILENAME:\n  f.ged\n"
      "FAMILY GROUPS PER PAGE           :    7\n"
      "GENERATE GENDEX.TXT FILE         :    Y\n"
      "SHOW INDIVIDUAL'S GENDER         :    Y\n"
      "HIDE DATES ON LIVING INDIVIDUALS :    Y\n"
      "ASSUME ALIVE IF BORN AFTER       : 1910\n"
      "ASSUME ALIVE IF MARRIED AFTER    : 1925\n"
      "SHOW DATES ON INDEX PAGES        :    Y\n"
      "USE CUSTOM COLORS                :    Y\n"
      "  BACKGROUND COLOR        : ABCDEF\n"
      "  TEXT COLOR              : 00FF00\n"
      "  LINK COLOR              : FF0000\n"
      "  FOLLOWED LINK COLOR     : 8000FF\n"
      "BASE PAGE WILL BE : home.htm.htm\n"
      "BACKGROUND IMAGE : bg.gif\n"
      "DATABASE TITLE:\n  The Tree\n"
      "OWNER NAME:\n  Ann Owner\n"
      "OWNER ADDRESS:\n  1 Road\n  Town\n  Land\n"
      "OWNER PHONE:\n  555\n"
      "OWNER E-MAIL:\n  a@b.c\n"
      "OWNER HOMEPAGE:\n  http://h/\n" +
      kSep + "Is this info correct (Y/N) ? ";
  EXPECT_EQ(console, expected);

  const RunSettings& s = settings;
  EXPECT_EQ(s.idx_per_page, 7);
  EXPECT_EQ(s.Gendex_yn, 'Y');
  EXPECT_EQ(s.Gender_yn, 'Y');
  EXPECT_EQ(s.Eclipse_yn, 'Y');
  EXPECT_EQ(s.BornAfterYear, 1910);
  EXPECT_EQ(s.MarriedAfterYear, 1925);
  EXPECT_EQ(s.DatesOnIndex_yn, 'Y');
  EXPECT_EQ(s.Colors_yn, 'Y');
  EXPECT_EQ(s.Colors_background, "ABCDEF");
  EXPECT_EQ(s.Colors_text, "00FF00");
  EXPECT_EQ(s.Colors_link, "FF0000");
  EXPECT_EQ(s.Colors_vlink, "8000FF");
  // Stored as typed. The summary adds .htm to whatever was entered, hence home.htm.htm there.
  EXPECT_EQ(s.IndexFileName, "home.htm");
  EXPECT_EQ(s.BackgroundImage, "bg.gif");
  EXPECT_EQ(s.MainPageName, "The Tree");
  EXPECT_EQ(s.UserName, "Ann Owner");
  EXPECT_EQ(s.UserAddress[0], "1 Road");
  EXPECT_EQ(s.UserAddress[1], "Town");
  EXPECT_EQ(s.UserAddress[2], "Land");
  // The empty fourth answer ended the address and was not stored as a line, so the next answer,
  // 555, went to the phone number.
  EXPECT_EQ(s.UserAddress[3], "");
  EXPECT_EQ(s.UserPhone, "555");
  EXPECT_EQ(s.UserEMail, "a@b.c");
  EXPECT_EQ(s.UserHomepage, "http://h/");
}

TEST_F(DialogueTest, FileNameAskedUntilOneOpens) {
  // Empty first answer: the empty name fails. An empty retry tries the failed
  // name again.
  const std::string console =
      Ask(Script({"", "missing.ged", "", "f.ged"}) + Empties(8) + "T\n" + Empties(5) + "y\n");
  // Three answers fail, so three messages are expected, each naming the file just tried. The name
  // that opens prints nothing of its own before the next question.
  const std::string expected_start = kHeader +
                                     "Enter the name of the input GEDCOM file []\n : "
                                     "\nThe filename you entered [] was not found.\n"
                                     "Please try another filename : "
                                     "\nThe filename you entered [missing.ged] was not found.\n"
                                     "Please try another filename : "
                                     "\nThe filename you entered [missing.ged] was not found.\n"
                                     "Please try another filename : " +
                                     kGroupsText;
  // Only the start is compared; the questions after it are the same as in the defaults test.
  EXPECT_EQ(console.substr(0, expected_start.size()), expected_start);
  EXPECT_EQ(settings.InFileName, "f.ged");
}

TEST_F(DialogueTest, NumberAnswers) {
  struct Case {
    const char* answer;
    long want;
    // The summary pads the number to four places on the left, and a longer one simply takes more
    // room.
    const char* summary;
  };
  // Leading blanks and a plus sign are accepted and anything after the digits is ignored, so 12abc
  // gives 12. Zero, a negative number or no digits keep the value shown, and a number too large is
  // cut to 2147483647.
  const Case kCases[] = {
      {"0", 20, "  20"},
      {"-5", 20, "  20"},
      {"abc", 20, "  20"},
      {"12abc", 12, "  12"},
      {"   9", 9, "   9"},
      {"+8", 8, "   8"},
      {"99999999999", 2147483647, "2147483647"},  // beyond 32 bits; takes more room
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.answer);
    // Without this, a refused answer would keep the number of the case before it instead of 20.
    ResetRun();
    const std::string console =
        Ask(Script({"f.ged", c.answer}) + Empties(7) + "T\n" + Empties(5) + "y\n");
    EXPECT_EQ(settings.idx_per_page, c.want);
    EXPECT_NE(console.find(std::string("FAMILY GROUPS PER PAGE           : ") + c.summary + "\n"),
              std::string::npos);
  }
  // The year questions follow the same rule.
  ResetRun();
  // The y turns on the year questions: 0 is refused and keeps 1880, while 1950x is read as 1950.
  // The four empties then cover index dates, colors, base page and image.
  Ask(Script({"f.ged", "", "", "", "y", "0", "1950x"}) + Empties(4) + "T\n" + Empties(5) + "y\n");
  EXPECT_EQ(settings.BornAfterYear, 1880);
  EXPECT_EQ(settings.MarriedAfterYear, 1950);
}

TEST_F(DialogueTest, YesNoAnswers) {
  struct Case {
    const char* lines;  // answer lines of the gendex question
    char want;
  };
  // Only the first character counts, in either case. In the fifth row the blank before n and then
  // the x are both read past, and the third line finally answers N.
  const Case kCases[] = {
      {"n\n", 'N'},        {"No thanks\n", 'N'},
      {"Y\n", 'Y'},        {"\n", 'Y'},  // empty keeps the flag shown
      {" n\nx\nn\n", 'N'},               // a blank or another letter is read past
      {"?\n\n", 'Y'},                    // read past, then empty keeps
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lines);
    ResetRun();
    // The reset value is N, so starting from Y is what tells a kept flag from an answered one.
    settings.Gendex_yn = 'Y';
    // The empty line after the file name answers the family-groups question; the six empties run
    // from the gender question through the background image.
    const std::string console =
        Ask("f.ged\n\n" + std::string(c.lines) + Empties(6) + "T\n" + Empties(5) + "y\n");
    EXPECT_EQ(settings.Gendex_yn, c.want);
    // Nothing is printed for the lines read past.
    EXPECT_NE(console.find("\nDo you want to create a gendex.txt file [Y] (Y/N) ? "
                           "\nDo you want display the gender of individuals [N] (Y/N) ? "),
              std::string::npos);
  }
}

// A valid color is exactly six characters from 0-9 and A-F. The answer is turned to upper case in
// place even when it is refused, as abcdef0 shows, and 0x1234 has the right length but fails on
// its X.
TEST_F(DialogueTest, IsValidColor) {
  struct Case {
    const char* answer;
    int want;
    const char* after;  // the answer line after the test
  };
  const Case kCases[] = {
      {"a0b1c2", 1, "A0B1C2"},   {"FFFFFF", 1, "FFFFFF"},
      {"12345", 0, "12345"},     {"", 0, ""},
      {"abcdef0", 0, "ABCDEF0"}, {"12g456", 0, "12G456"},
      {"12 456", 0, "12 456"},   {"0x1234", 0, "0X1234"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.answer);
    // The function changes its argument, so it needs a string of its own rather than the literal.
    std::string answer = c.answer;
    EXPECT_EQ(is_valid_color(answer), c.want);
    EXPECT_EQ(answer, c.after);
  }
}

TEST_F(DialogueTest, TenAddressLinesEndWithoutAnEmptyAnswer) {
  // No blank line stands between L10 and 555: after the tenth line the dialogue moves on by
  // itself. Had it waited for a blank, 555 would not have reached the phone number.
  const std::string console =
      Ask("f.ged\n" + Empties(8) + "T\nO\n" +
          Script({"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10", "555"}) +
          Empties(2) + "y\n");
  // Line k + 1 of the prompts is stored at index k.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(settings.UserAddress[k], "L" + std::to_string(k + 1));
  EXPECT_EQ(settings.UserPhone, "555");
  EXPECT_NE(console.find("Enter Address line 10 []\n : "
                         "Enter the Phone Number of the database owner []\n : "),
            std::string::npos);
  EXPECT_EQ(console.find("Enter Address line 11"), std::string::npos);
  EXPECT_NE(console.find("OWNER ADDRESS:\n  L1\n  L2\n  L3\n  L4\n  L5\n  L6\n  L7\n  L8\n"
                         "  L9\n  L10\nOWNER PHONE:\n  555\n"),
            std::string::npos);
}

TEST_F(DialogueTest, RejectedSummaryRepeatsWithCurrentValues) {
  // Turns on the living dates with 1950 and a kept marriage year, and custom colors with all four
  // kept, so the second pass has values to carry over. Unlike at the other yes/no questions, an
  // empty line at the confirmation is no answer.
  const std::string first_pass =
      Script({"f.ged", "", "", "",  "y", "1950", "",   "", "y", "", "", "",
              "",      "", "", "T", "O", "A1",   "A2", "", "",  "", ""}) +
      "\nmaybe\nn\n";  // the confirmation reads past both lines before the N
  // One answer shorter than it may seem to need: the title is already set and is not asked again.
  // Empty answers keep A1 and A2, and no third address line is asked for, so the next three
  // empties go to phone, e-mail and homepage.
  const std::string second_pass =
      Script({"", "30", "", "", "n", "", "n", "", "", "", "", "", "", "", "", "y"});
  const std::string console = Ask(first_pass + second_pass);

  // Searching from position 1 skips the header at the very start and finds that of the second
  // pass.
  const std::size_t second = console.find(kHeader, 1);
  ASSERT_NE(second, std::string::npos);
  // Ending right at the prompt also shows that nothing is printed for the lines read past.
  EXPECT_TRUE(console.substr(0, second).ends_with(kSep + "Is this info correct (Y/N) ? "));
  // The brackets now hold the values of the first pass, such as f.ged, Y for living dates and A1.
  // Both flags are answered N this time, so neither explanation nor its follow-up questions
  // appear.
  const std::string expected_second =
      kHeader + "Enter the name of the input GEDCOM file [f.ged]\n : " + kGroupsText +
      "larger numbers create fewer files but the files are larger [20]\n : "
      "\nDo you want to create a gendex.txt file [N] (Y/N) ? "
      "\nDo you want display the gender of individuals [N] (Y/N) ? "
      "\nDo you want to eclipse(hide) dates on living individuals [Y] (Y/N) ?"
      "\nDo you want to display individual's birth and death dates on the\n"
      "Index pages [N] (Y/N) ?"
      "\nDo you want to select custom colors for your HTML pages [Y] (Y/N) ?"
      "\nEnter the name for the base page. \n "
      "Do not enter the trailing .htm or .html suffix [index] : " +
      kImageText + "location as the HTML pages [] : " + kOwnerHeader +
      "Enter the name of the database owner [O]\n : " + kAddressText +
      "Enter Address line 1 [A1]\n : "
      "Enter Address line 2 [A2]\n : "
      "Enter the Phone Number of the database owner []\n : "
      "Enter the e-mail address of the database owner []\n : "
      "Enter the homepage of the database owner []\n : " +
      kSep +
      "GEDCOM FILENAME:\n  f.ged\n"
      "FAMILY GROUPS PER PAGE           :   30\n"
      "GENERATE GENDEX.TXT FILE         :    N\n"
      "SHOW INDIVIDUAL'S GENDER         :    N\n"
      "HIDE DATES ON LIVING INDIVIDUALS :    N\n"
      "SHOW DATES ON INDEX PAGES        :    N\n"
      "USE CUSTOM COLORS                :    N\n"
      "BASE PAGE WILL BE : index.htm\n"
      "BACKGROUND IMAGE : (NONE)\n"
      "DATABASE TITLE:\n  T\n"
      "OWNER NAME:\n  O\n"
      "OWNER ADDRESS:\n  A1\n  A2\n"
      "OWNER PHONE:\n"
      "OWNER E-MAIL:\n"
      "OWNER HOMEPAGE:\n" +
      kSep + "Is this info correct (Y/N) ? ";
  EXPECT_EQ(console.substr(second), expected_second);
  EXPECT_EQ(settings.InFileName, "f.ged");
  EXPECT_EQ(settings.idx_per_page, 30);
  EXPECT_EQ(settings.MainPageName, "T");
  // Values given while a flag was Y stay when it is set to N.
  EXPECT_EQ(settings.Eclipse_yn, 'N');
  // The year was given in the first pass and not asked in the second.
  EXPECT_EQ(settings.BornAfterYear, 1950);
  EXPECT_EQ(settings.Colors_yn, 'N');
}

TEST_F(DialogueTest, LongAnswerLineIsConsumedWhole) {
  // CR LF line ends, as typed on some consoles, lose their CR.
  const std::string long_name(2000, 'x');
  // The five bare line ends and the CR LF after them answer the six questions from family groups
  // through colors, so a line holding just CR LF has to count as empty. The long name then lands
  // on the base page question.
  const std::string answers = "f.ged\r\n" + std::string(5, '\n') + "\r\n" + long_name +
                              "\r\nimg\r\nT\r\n" + Empties(5) + "y\r\n";
  Ask(answers);
  EXPECT_EQ(settings.InFileName, "f.ged");
  // An answer is cut to 1023 characters, and the other 977 are dropped with the line. If they were
  // left in the input, they would become the background image, which the next check rules out.
  EXPECT_EQ(settings.IndexFileName, std::string(1023, 'x'));
  EXPECT_EQ(settings.BackgroundImage, "img");
  EXPECT_EQ(settings.MainPageName, "T");
}

TEST_F(DialogueTest, EndOfInputEndsTheRun) {
  struct Case {
    const char* where;
    std::string answers;
  };
  // Each script stops at a different kind of question. Several stop where the dialogue is asking
  // again or reading past lines, such as zz for a color or maybe at the confirmation: a loop there
  // that missed the end of input would never finish.
  const Case kCases[] = {
      {"file name", ""},
      {"file-name retry", "missing\n"},
      {"number", "f.ged\n"},
      {"yes or no after lines read past", "f.ged\n\n x\nq\n"},
      {"colour retry", "f.ged\n" + Empties(5) + "y\nzz\n"},
      {"title asked again", "f.ged\n" + Empties(8) + "\n"},
      {"address", "f.ged\n" + Empties(8) + "T\nO\nA\n"},
      {"confirmation", "f.ged\n" + Empties(8) + "T\n" + Empties(5) + "maybe\n\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.where);
    // The cases before this one have already stored answers, such as a title, and a stored title
    // is not asked for again, which would shift the script.
    ResetRun();
    std::istringstream in(c.answers);
    std::ostringstream out;
    // The streams are set up here rather than through Ask, because the call is expected to end in
    // a Fatal and the test checks its status and text.
    const Fatal f = ExpectFatal([&] { AskSettings(in, out); });
    EXPECT_EQ(f.status, 1);
    EXPECT_EQ(Joined(f), kInputEnded);
  }
}

}  // namespace
}  // namespace kinloom
