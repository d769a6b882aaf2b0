/*
 * Checks the HTML data pages built from small GEDCOM texts, comparing the output character by
 * character with its CRLF line ends. A test loads its records, then uses Head and ShowIn to say
 * who heads an entry and who is shown inside one. After that it renders a single entry into a
 * string through Entry, or calls MakePages and reads the written files back with Html. Loading
 * comes first because Head and ShowIn look people up by their record id. The model and the
 * settings are shared state, so tables that load once per row run SetUp again.
 */
#include "report/data_pages.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "report/report_fixture.h"
#include "test_util.h"

namespace kinloom {
namespace {

using testing::Crlf;
using testing::Head;
using testing::Indi;
using testing::kBackToIndex;
using testing::kRule;
using testing::kTail;
using testing::PlainHead;
using testing::ShowIn;
using testing::Written;

class DataPagesTest : public testing::ReportTest {
 protected:
  // Renders entry e alone, without the page head, the rules between entries or the tail. The link
  // back to the index belongs to the entry, so expected texts start with the blockquote and that
  // link.
  std::string Entry(long e) {
    return Written([e](CrlfWriter& w) { MakeIndividual(w, testing::ClassicModel(), e); });
  }
  // n people without families, each heading the entry of its own number.
  void LoadHeads(long n) {
    std::string ged_text;
    for (long k = 0; k < n; ++k) {
      // The number in the given name lets a test tell from the page text which person landed
      // there, as in "X, P44" for entry 44.
      ged_text += "0 @I" + std::to_string(k) + "@ INDI\n1 NAME P" + std::to_string(k) + " /X/\n";
    }
    ged_text += "0 @F1@ FAM\n";
    Load(ged_text);
    // This needs its own loop after Load, since the ids can be looked up only once the whole text
    // has been read.
    for (long k = 0; k < n; ++k) Head("I" + std::to_string(k), k);
  }
};

constexpr std::string_view kTraced =
    "0 @I1@ INDI\n1 NAME John /Smith/\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Ann /Smith/\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n";

TEST_F(DataPagesTest, TracedRunEntry) {
  Load(kTraced);
  // Only the wife heads an entry. Her husband and child are shown inside it, so their names come
  // out in bold instead of as links.
  Head("I2", 0);
  ShowIn("I1", 0);
  ShowIn("I3", 0);
  MakePages(testing::ClassicModel(), testing::DialogueTexts());
  // With one entry the page is not full, so a rule follows the entry before the tail. A full page
  // has no such rule.
  EXPECT_EQ(Html("dat0.htm"),
            Crlf(PlainHead("Genealogy Data") + "<blockquote>\n" + std::string(kBackToIndex) +
                 "<a name=\"0\">\n<b>Jones, Mary   </b></a><br>\n"
                 "Family:<blockquote>\n"
                 "Spouse:<blockquote>\n<b>Smith, John  </b><br>\n</blockquote>\n"
                 "Children:<blockquote>\n<b>Smith, Ann  </b><br>\n</blockquote>\n"
                 "</blockquote>\n"
                 "</blockquote>\n" +
                 std::string(kRule) + std::string(kTail)));
  EXPECT_FALSE(Exists("dat1.htm"));
}

TEST_F(DataPagesTest, RulesAndAnchorsAtTwentyPerPage) {
  // At twenty per page, 45 entries fill dat0.htm and dat1.htm and leave five for dat2.htm.
  LoadHeads(45);
  MakePages(testing::ClassicModel(), testing::DialogueTexts());
  const auto count = [](const std::string& s, std::string_view what) {
    long n = 0;
    // The search resumes one character after the start of the last match, so it moves forward even
    // though the match itself is not skipped.
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  };
  // The pages hold CRLF line ends, so a search text with plain newlines has to be converted first
  // or it would not be found.
  const std::string rule = Crlf(kRule);
  // A full page goes straight from its last entry to the tail, while a partly filled one puts a
  // rule between them. The two endings tell these cases apart.
  const std::string last_entry_then_tail = Crlf("</blockquote>\n" + std::string(kTail));
  const std::string last_entry_rule_tail =
      Crlf("</blockquote>\n" + std::string(kRule) + std::string(kTail));
  for (const char* file : {"dat0.htm", "dat1.htm"}) {
    SCOPED_TRACE(file);
    const std::string page = Html(file);
    EXPECT_EQ(count(page, rule),
              1 + 19);  // the head's rule, then one between entries
    // Each entry opens with a blockquote followed by the centred link to the index, so this pair
    // counts entries.
    EXPECT_EQ(count(page, "<blockquote>\r\n<center>"), 20);
    // Anchors restart on each page: twenty entries use 0 to 19, and 20 must not appear.
    EXPECT_NE(page.find("<a name=\"19\">"), std::string::npos);
    EXPECT_EQ(page.find("<a name=\"20\">"), std::string::npos);
    EXPECT_TRUE(page.ends_with(last_entry_then_tail));
  }
  const std::string last = Html("dat2.htm");
  // The head gives one rule and each of the five entries is followed by one, including the last,
  // because the page never fills up.
  EXPECT_EQ(count(last, rule), 1 + 5);
  EXPECT_EQ(count(last, "<blockquote>\r\n<center>"), 5);
  // Entry 44 is 2 * 20 + 4, which puts it in dat2.htm under anchor 4.
  EXPECT_NE(last.find("<a name=\"4\">\r\n<b>X, P44   </b>"), std::string::npos);
  EXPECT_TRUE(last.ends_with(last_entry_rule_tail));
  EXPECT_NE(Html("dat1.htm").find("<a name=\"0\">\r\n<b>X, P20   </b>"), std::string::npos);
  EXPECT_FALSE(Exists("dat3.htm"));
}

TEST_F(DataPagesTest, OneEntryPerPageHasNoRuleAfterIt) {
  // With one entry per page every page is full after its only entry, so even the last page ends
  // without a rule.
  settings.idx_per_page = 1;
  LoadHeads(3);
  MakePages(testing::ClassicModel(), testing::DialogueTexts());
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const std::string name = "P" + std::to_string(k);
    // Entry k is alone in file k, so the anchor is 0 in all three files.
    EXPECT_EQ(Html("dat" + std::to_string(k) + ".htm"),
              Crlf(PlainHead("Genealogy Data") + "<blockquote>\n" + std::string(kBackToIndex) +
                   "<a name=\"0\">\n<b>X, " + name + "   </b></a><br>\n</blockquote>\n" +
                   std::string(kTail)));
  }
  EXPECT_FALSE(Exists("dat3.htm"));
}

TEST_F(DataPagesTest, NoEntryWritesNoFile) {
  // Nobody is given an entry here. The page file must therefore be created only when there is an
  // entry to put in it, not in advance.
  Load("0 @I1@ INDI\n0 @F1@ FAM\n");
  MakePages(testing::ClassicModel(), testing::DialogueTexts());
  EXPECT_FALSE(Exists("dat0.htm"));
}

TEST_F(DataPagesTest, MarriageLines) {
  // The lines go to the end of the family record and husband_extra to the end of the husband's
  // record. The wanted text is what appears between "Family:" and "Spouse:".
  struct Case {
    const char* lines;
    char eclipse;
    const char* husband_extra;
    const char* want;
  };
  // The word "in" joins a date and a place and is dropped when either is missing; with neither,
  // the whole block disappears. With eclipse 'Y' and a living husband only the date is replaced,
  // and the place stays. A dead husband, or eclipse 'N', leaves the date visible.
  const Case kCases[] = {
      {"1 MARR\n2 DATE 12 JUN 1880\n2 PLAC Boston\n", 'N', "",
       "Marriage:\n 12 JUN 1880\nin  Boston\n<br>\n"},
      {"1 MARR\n2 PLAC Boston\n", 'N', "", "Marriage:\n Boston\n<br>\n"},
      {"1 MARR\n2 DATE 12 JUN 1880\n", 'N', "", "Marriage:\n 12 JUN 1880\n<br>\n"},
      {"1 MARR\n", 'N', "", ""},
      {"1 MARR\n2 DATE 12 JUN 1880\n2 PLAC Boston\n", 'Y', "1 LVG\n",
       "Marriage:\n --living--\nin  Boston\n<br>\n"},
      {"1 MARR\n2 DATE 12 JUN 1880\n", 'Y', "1 DEAT\n", "Marriage:\n 12 JUN 1880\n<br>\n"},
      {"1 MARR\n2 DATE 12 JUN 1880\n", 'N', "1 LVG\n", "Marriage:\n 12 JUN 1880\n<br>\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lines);
    // The fixture is set up afresh for each row, so that records and settings of the row before do
    // not carry over. The row's own setting has to follow it.
    SetUp();
    settings.Eclipse_yn = c.eclipse;
    // Each extra text is a run of level 1 lines, so its position decides its owner: husband_extra
    // has to come before the wife's level 0 line.
    Load(std::string("0 @I1@ INDI\n1 NAME John /Smith/\n1 FAMS @F1@\n") + c.husband_extra +
         "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 FAMS @F1@\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n" +
         c.lines);
    Head("I2", 0);
    ShowIn("I1", 0);
    EXPECT_EQ(Entry(0), Crlf("<blockquote>\n" + std::string(kBackToIndex) +
                             "<a name=\"0\">\n<b>Jones, Mary   </b></a><br>\n"
                             "Family:<blockquote>\n" +
                             c.want +
                             "Spouse:<blockquote>\n<b>Smith, John  </b><br>\n</blockquote>\n"
                             "</blockquote>\n</blockquote>\n"));
  }
}

TEST_F(DataPagesTest, FamiliesLinkWhoIsShownElsewhere) {
  // Tom has two families: F1 has no wife and one nameless child, F2 is complete. F3 names nobody
  // and must leave no trace in the entries.
  Load(
      "0 @I1@ INDI\n1 NAME Tom /Hill/\n1 TITL Dr.\n1 BIRT\n2 DATE 1800\n1 FAMS "
      "@F1@\n1 FAMS @F2@\n"
      "0 @I2@ INDI\n1 FAMC @F1@\n"
      "0 @I3@ INDI\n1 NAME Sue /Hill/\n1 FAMC @F1@\n"
      "0 @I4@ INDI\n1 NAME Ada /Moss/\n1 FAMS @F2@\n"
      "0 @I5@ INDI\n1 NAME Cal /Hill/\n1 BIRT\n2 DATE 1830\n1 FAMC @F2@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n1 CHIL @I3@\n"
      "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n1 CHIL @I5@\n"
      "0 @F3@ FAM\n");
  // These numbers reappear as anchors in the links: Sue is entry 1 and becomes dat0.htm#1, Ada is
  // entry 2 and becomes dat0.htm#2. Cal has no entry of his own and is written out in entry 0.
  Head("I1", 0);
  Head("I3", 1);
  Head("I4", 2);
  Head("I2", 3);  // without a name: an entry of its own, but listed nowhere
  ShowIn("I5", 0);
  // The head without a wife in F1 gets no spouse block there; the child
  // without a name is left out; a child shown in full gets no parents block.
  EXPECT_EQ(Entry(0), Crlf("<blockquote>\n" + std::string(kBackToIndex) +
                           "<a name=\"0\">\n<b>Hill, Tom  Dr. </b></a><br>\n"
                           "Birth : 1800 <br>\n"
                           "Family:<blockquote>\n"
                           "Children:<blockquote>\n<a href=\"dat0.htm#1\">Hill, Sue  </a><br>\n"
                           "</blockquote>\n"
                           "</blockquote>\n"
                           "Family:<blockquote>\n"
                           "Spouse:<blockquote>\n<a href=\"dat0.htm#2\">Moss, Ada  </a><br>\n"
                           "</blockquote>\n"
                           "Children:<blockquote>\n<b>Hill, Cal  </b><br>\nBirth : 1830 <br>\n"
                           "</blockquote>\n"
                           "</blockquote>\n"
                           "</blockquote>\n"));
  // The nameless child still gets a heading, made of the separators alone. Family F1 has no wife,
  // so the parents block names just the father.
  EXPECT_EQ(Entry(3), Crlf("<blockquote>\n" + std::string(kBackToIndex) +
                           "<a name=\"3\">\n<b>,   </b></a><br>\n"
                           "Parents:<blockquote>\nFather: <a "
                           "href=\"dat0.htm#0\">Hill, Tom  Dr.</a>"
                           "<br>\n</blockquote>\n"
                           "</blockquote>\n"));
}

TEST_F(DataPagesTest, SpouseShownInFullGetsParents) {
  // John is shown inside his wife's entry and has a family of origin, F0. Old Smith is listed as a
  // child in F2 but has no FAMC line, so his place in entry 2 comes from the family's CHIL line.
  Load(
      "0 @I1@ INDI\n1 NAME Old /Smith/\n1 FAMS @F0@\n"
      "0 @I2@ INDI\n1 NAME John /Smith/\n1 FAMC @F0@\n1 FAMS @F1@\n1 DEAT\n2 "
      "PLAC Salem\n"
      "0 @I3@ INDI\n1 NAME Mary /Jones/\n1 FAMS @F1@\n"
      "0 @I4@ INDI\n1 NAME Liz /Ray/\n1 FAMS @F2@\n"
      "0 @F0@ FAM\n1 HUSB @I1@\n"
      "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n"
      "0 @F2@ FAM\n1 WIFE @I4@\n1 CHIL @I1@\n");
  Head("I1", 0);
  Head("I3", 1);
  ShowIn("I2", 1);
  Head("I4", 2);
  // The parents block sits inside the spouse block, after the death line. A child shown in full
  // gets none, so the spouse is the case that differs.
  EXPECT_EQ(Entry(1), Crlf("<blockquote>\n" + std::string(kBackToIndex) +
                           "<a name=\"1\">\n<b>Jones, Mary   </b></a><br>\n"
                           "Family:<blockquote>\n"
                           "Spouse:<blockquote>\n<b>Smith, John  </b><br>\n"
                           "Death : Salem<br>\n"
                           "Parents:<blockquote>\nFather: <a "
                           "href=\"dat0.htm#0\">Smith, Old  </a>"
                           "<br>\n</blockquote>\n"
                           "</blockquote>\n"
                           "</blockquote>\n"
                           "</blockquote>\n"));
  // A wife in a family without a husband has no spouse there.
  EXPECT_EQ(Entry(2), Crlf("<blockquote>\n" + std::string(kBackToIndex) +
                           "<a name=\"2\">\n<b>Ray, Liz   </b></a><br>\n"
                           "Family:<blockquote>\n"
                           "Children:<blockquote>\n<a href=\"dat0.htm#0\">Smith, Old  </a><br>\n"
                           "</blockquote>\n"
                           "</blockquote>\n"
                           "</blockquote>\n"));
}

TEST_F(DataPagesTest, UnknownChildEndsTheRun) {
  Load(
      "0 @I1@ INDI\n1 NAME John /Smith/\n1 FAMS @F1@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I9@\n");
  // John needs an entry, because it is the writing of his family that reaches the child I9, for
  // whom no record exists.
  Head("I1", 0);
  // Only MakePages runs inside ExpectFatal, so the dangling reference has to get through Load and
  // end the run when the pages are written.
  const Fatal f =
      testing::ExpectFatal([] { MakePages(testing::ClassicModel(), testing::DialogueTexts()); });
  EXPECT_EQ(f.status, 1);
  EXPECT_EQ(testing::Joined(f),
            "\nStructural problem in GEDCOM file.  A family references\n"
            "individual \"I9\", but an individual with that ID was\n"
            "not found in the GEDCOM file.\n"
            "Please check your genealogy database to ensure that all\n"
            "family/individual links are correct.\n\nKINLOOM exiting.\n");
}

TEST_F(DataPagesTest, FailedCloseOfADataPageEndsTheRun) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  // One entry is enough to make MakePages open dat0.htm, and its text is short.
  LoadHeads(1);
  // The link must be in place before the page is opened. Opening /dev/full succeeds and writing to
  // it fails for lack of space, so the error appears when buffered text is flushed.
  std::filesystem::create_symlink("/dev/full", "html/dat0.htm");
  const Fatal f =
      testing::ExpectFatal([] { MakePages(testing::ClassicModel(), testing::DialogueTexts()); });
  EXPECT_EQ(f.status, 1);
  EXPECT_EQ(testing::Joined(f), std::string(59, '*') + "\nError closing file, KINLOOM aborted.\n");
}

}  // namespace
}  // namespace kinloom
