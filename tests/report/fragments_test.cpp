/*
 * Checks the small pieces of HTML that entries are built from: link targets, name links with and
 * without dates, birth, death and gender lines, and the parents block. The helpers render one
 * piece for a person's index into a string, after the records are loaded and the people have their
 * entry numbers. Several tests then change the person or the settings directly, to reach states
 * that are awkward to produce from GEDCOM text. Both are read at rendering time, so such changes
 * take effect in the next call.
 */
#include "report/fragments.h"

#include <gtest/gtest.h>

#include "report/report_fixture.h"
#include "test_util.h"

namespace kinloom {
namespace {

using testing::Crlf;
using testing::Head;
using testing::Indi;
using testing::Written;

class FragmentsTest : public testing::ReportTest {
 protected:
  // One person, I1, shown in entry 0, with the given record lines.
  void LoadOne(std::string_view lines) {
    Load("0 @I1@ INDI\n" + std::string(lines));
    Head("I1", 0);
  }
  // The argument is the person's index in the model, not an entry number. A person loaded alone
  // has index 0.
  std::string Link(long index) {
    return Written([index](CrlfWriter& w) { HTMLIndiLink(w, testing::ClassicModel(), index); });
  }
  std::string DateLink(long index) {
    return Written([index](CrlfWriter& w) { HTMLIndiDateLink(w, testing::ClassicModel(), index); });
  }
  std::string BirthDeath(long index) {
    return Written([index](CrlfWriter& w) { HTMLBirthDeath(w, testing::ClassicModel(), index); });
  }
  std::string Parents(long index) {
    return Written([index](CrlfWriter& w) { HTMLParents(w, testing::ClassicModel(), index); });
  }
};

TEST_F(FragmentsTest, AnEntryAddressSplitsIntoFileAndAnchor) {
  struct Case {
    int page;
    long per_page;
    const char* target;
  };
  // The page field counts entries across all files. Dividing by the page size gives the file and
  // the remainder gives the anchor: 45 at 20 per page is file 2, anchor 5, and 7 at 3 per page is
  // file 2, anchor 1.
  const Case kCases[] = {
      {0, 20, "dat0.htm#0"},  {19, 20, "dat0.htm#19"}, {20, 20, "dat1.htm#0"},
      {45, 20, "dat2.htm#5"}, {3, 1, "dat3.htm#0"},    {7, 3, "dat2.htm#1"},
  };
  LoadOne("1 NAME John /Smith/\n");
  std::string target = "left over";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.target);
    settings.idx_per_page = c.per_page;
    Indi("I1").page = c.page;
    // AppendHref adds to the string it is given, so without clearing it the old text would stay in
    // front of the new target.
    target.clear();
    PageModel::AppendHref(target, testing::ClassicModel().AddressOf(Indi("I1")));
    EXPECT_EQ(target, c.target);
  }
}

TEST_F(FragmentsTest, LinkTextTestsContent) {
  struct Case {
    const char* surname;
    const char* given;
    const char* title;
    const char* line;
  };
  // A given name that is not empty is followed by a space, so "John " ends up with two. An empty
  // one adds nothing, which leaves ", Dr." for a surname and title. The entity in the last row
  // must pass through unchanged.
  const Case kCases[] = {
      {"Smith", "John", "Jr.", "<a href=\"dat1.htm#2\">Smith, John Jr.</a><br>\n"},
      {"Smith", "John ", "", "<a href=\"dat1.htm#2\">Smith, John  </a><br>\n"},
      {"", "John", "", "<a href=\"dat1.htm#2\">, John </a><br>\n"},
      {"", "", "", "<a href=\"dat1.htm#2\">, </a><br>\n"},
      {"&Uuml;ber", "", "Dr.", "<a href=\"dat1.htm#2\">&Uuml;ber, Dr.</a><br>\n"},
  };
  LoadOne("1 NAME x\n");
  // Entry 22 at twenty per page is file 1, anchor 2, as in the expected links.
  Indi("I1").page = 22;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    testing::SetName(Indi("I1"), c.surname, c.given, c.title);
    EXPECT_EQ(Link(0), Crlf(c.line));
  }
}

TEST_F(FragmentsTest, DateLinkForms) {
  struct Case {
    const char* lines;
    char eclipse;
    const char* dates;
  };
  // The hyphen stays when either date is missing, and a place does not stand in for a date. The
  // living mark replaces both dates and the hyphen, and needs eclipse 'Y' together with an LVG
  // line.
  const Case kCases[] = {
      {"1 BIRT\n2 DATE 1 JAN 1850\n1 DEAT\n2 DATE 3 MAR 1910\n", 'N', "(1 JAN 1850-3 MAR 1910)"},
      {"1 BIRT\n2 DATE 1 JAN 1850\n", 'N', "(1 JAN 1850-)"},
      {"1 DEAT\n2 DATE 3 MAR 1910\n", 'N', "(-3 MAR 1910)"},
      {"1 BIRT\n2 PLAC Boston\n", 'N', "(-)"},
      {"1 BIRT\n2 DATE 1 JAN 1950\n1 LVG\n", 'Y', "(--living--)"},
      {"1 BIRT\n2 DATE 1 JAN 1950\n1 LVG\n", 'N', "(1 JAN 1950-)"},
      {"1 BIRT\n2 DATE 1 JAN 1950\n", 'Y', "(1 JAN 1950-)"},  // nothing known: shown
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lines);
    SetUp();
    settings.Eclipse_yn = c.eclipse;
    LoadOne(std::string("1 NAME John /Smith/\n") + c.lines);
    EXPECT_EQ(DateLink(0),
              Crlf(std::string("<a href=\"dat0.htm#0\">Smith, John  </a> ") + c.dates + "<br>\n"));
  }
}

TEST_F(FragmentsTest, DateLinkTestsPresence) {
  LoadOne("1 NAME x\n");
  // All three parts are now present but empty. The dated link still writes the space between given
  // name and title, while the plain link looks at the content and drops it.
  testing::SetName(Indi("I1"), "", "", "");
  EXPECT_EQ(DateLink(0), Crlf("<a href=\"dat0.htm#0\">,  </a> (-)<br>\n"));
  EXPECT_EQ(Link(0), Crlf("<a href=\"dat0.htm#0\">, </a><br>\n"));
  // Given name and title are now absent rather than empty, and the dated link drops its extra
  // space too.
  Indi("I1").given_names = 0;  // no part at all
  Indi("I1").title = Text{};
  EXPECT_EQ(DateLink(0), Crlf("<a href=\"dat0.htm#0\">, </a> (-)<br>\n"));
}

TEST_F(FragmentsTest, BirthDeathAndGenderLines) {
  struct Case {
    const char* lines;
    const char* want;
  };
  // A date is followed by a space even without a place, but a place alone has none before it. An
  // event with neither gives no line. Gender comes last although its record line comes first, and
  // a sex other than F or M gives nothing.
  const Case kCases[] = {
      {"1 BIRT\n2 DATE 1 JAN 1850\n2 PLAC Boston\n", "Birth : 1 JAN 1850 Boston<br>\n"},
      {"1 BIRT\n2 DATE 1 JAN 1850\n", "Birth : 1 JAN 1850 <br>\n"},
      {"1 BIRT\n2 PLAC Boston\n", "Birth : Boston<br>\n"},
      {"1 BIRT\n", ""},
      {"1 BIRT\n2 DATE 1 JAN 1950\n2 PLAC Boston\n1 LVG\n", "Birth : --living-- Boston<br>\n"},
      {"1 DEAT\n2 DATE 3 MAR 1910\n2 PLAC Salem\n", "Death : 3 MAR 1910 Salem<br>\n"},
      {"1 DEAT\n2 PLAC Salem\n", "Death : Salem<br>\n"},
      {"1 DEAT\n", ""},
      {"1 DEAT\n2 DATE 3 MAR 1910\n1 LVG\n", ""},  // a death line needs deceased 'Y'
      {"1 SEX F\n", "Gender: Female<BR>\n"},
      {"1 SEX M\n1 BIRT\n2 DATE 1850\n1 DEAT\n2 DATE 1910\n",
       "Birth : 1850 <br>\nDeath : 1910 <br>\nGender: Male<BR>\n"},
      {"1 SEX U\n", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lines);
    SetUp();
    // Both options are on for every row, so a row without a gender line or living mark shows that
    // the record did not call for one.
    settings.Eclipse_yn = 'Y';
    settings.Gender_yn = 'Y';
    LoadOne(std::string("1 NAME John /Smith/\n") + c.lines);
    EXPECT_EQ(BirthDeath(0), Crlf(c.want));
  }
}

TEST_F(FragmentsTest, GenderLineOnlyWhenAskedFor) {
  // The record does state a sex, so the empty result comes from the gender option, which this test
  // leaves as the fixture set it.
  LoadOne("1 NAME Ann /Smith/\n1 SEX F\n");
  EXPECT_EQ(BirthDeath(0), "");
}

TEST_F(FragmentsTest, ParentsBlock) {
  // The families cover the cases in turn: F1 names both parents, F2 only a mother, F3 neither. I6
  // belongs to no family, and I1 is a husband but nobody's child.
  Load(
      "0 @I1@ INDI\n1 NAME John /Smith/\n1 FAMS @F1@\n"
      "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 FAMS @F1@\n"
      "0 @I3@ INDI\n1 NAME Ann /Smith/\n1 FAMC @F1@\n"
      "0 @I4@ INDI\n1 NAME Bob /Brown/\n1 FAMC @F2@\n"
      "0 @I5@ INDI\n1 NAME Eve /Brown/\n1 FAMC @F3@\n"
      "0 @I6@ INDI\n1 NAME Kim /Lee/\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
      "0 @F2@ FAM\n1 WIFE @I2@\n1 CHIL @I4@\n"
      "0 @F3@ FAM\n1 CHIL @I5@\n");
  // Both parents are shown in entry 0, which is why the father's and the mother's links share the
  // target dat0.htm#0.
  Head("I2", 0);
  testing::ShowIn("I1", 0);
  testing::ShowIn("I3", 0);
  Head("I4", 1);
  Head("I5", 2);
  Head("I6", 3);
  EXPECT_EQ(Parents(Indi("I3").index),
            Crlf("Parents:<blockquote>\nFather: <a href=\"dat0.htm#0\">Smith, "
                 "John  </a><br>\n"
                 "Mother: <a href=\"dat0.htm#0\">Jones, Mary  "
                 "</a><br>\n</blockquote>\n"));
  EXPECT_EQ(Parents(Indi("I4").index),
            Crlf("Parents:<blockquote>\nMother: <a href=\"dat0.htm#0\">Jones, "
                 "Mary  </a><br>\n"
                 "</blockquote>\n"));
  EXPECT_EQ(Parents(Indi("I5").index), "");  // a family naming neither parent
  EXPECT_EQ(Parents(Indi("I6").index), "");  // no family of origin
  EXPECT_EQ(Parents(Indi("I1").index), "");

  // Parents without a usable name are left out; the block stays.
  Indi("I1").valid = 'N';
  Indi("I2").valid = 'N';
  // This differs from I5, whose family names no parent and gives no block at all. Here the family
  // does name parents, so the block is opened before their names are found unusable.
  EXPECT_EQ(Parents(Indi("I3").index), Crlf("Parents:<blockquote>\n</blockquote>\n"));
}

TEST_F(FragmentsTest, UnknownFamilyOfOriginEndsTheRun) {
  LoadOne("1 NAME Ann /Smith/\n1 FAMC @F9@\n");
  // Loading accepts the unknown family id. It is followed only when the parents are rendered, so
  // just that call is expected to end the run.
  const Fatal f = testing::ExpectFatal([this] { Parents(0); });
  EXPECT_EQ(f.status, 1);
  // The message quotes the name as it stands in the record, with the slashes around the surname.
  EXPECT_EQ(testing::Joined(f),
            "\nError in GEDCOM structure\n"
            "Individual \"Ann /Smith/\" (id \"I1\") refrences family \"F9\"\n"
            "but no family with that ID was found in GEDCOM file.\n"
            "Please check the family links around that individual,\n"
            "re-extract your GEDCOM file, and try again.\n\nKINLOOM exiting.\n");
}

}  // namespace
}  // namespace kinloom
