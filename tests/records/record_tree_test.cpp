/*
 * Tests how one GEDCOM record becomes a tree. CutLine splits a single line into level, identifier,
 * tag and value. ParseRecord puts such lines under their parents, joins CONT and CONC lines into
 * the value above them, and stops where the next record or sibling subtree begins. Nodes are plain
 * numbers with the root at 0, and kNone stands for a missing one. How doubled '@' signs are read
 * depends on an AtSignRule, which AtSignRuleOf takes from the parsed header, so the header has to
 * be read before the other records.
 */
#include "records/record_tree.h"

#include <string>

#include <gtest/gtest.h>

#include "test_util.h"

namespace kinloom {
namespace {

using testing::Lines;

TEST(CutLineTest, PartsOfALine) {
  struct Case {
    std::string_view line;
    bool ok;
    int level;
    std::string_view xref, tag, value;
  };
  // One blank after the tag is the separator and any further blank belongs to the value, so "2
  // CONC  two" gives " two". Leading blanks, a tab after the level and a closing carriage return
  // are accepted and dropped. A level too large is held at 1,000,000 instead of overflowing. A
  // line is refused when it has no level, no blank after the level, or no tag.
  const Case kCases[] = {
      {"0 @I1@ INDI", true, 0, "I1", "INDI", ""},
      {"1 NAME John /Smith/", true, 1, "", "NAME", "John /Smith/"},
      {"2 CONC  two blanks kept ", true, 2, "", "CONC", " two blanks kept "},
      {"  3\tDATE 1 JAN 1900\r", true, 3, "", "DATE", "1 JAN 1900"},
      {"0 INDI", true, 0, "", "INDI", ""},
      {"12 _D12 depth", true, 12, "", "_D12", "depth"},
      {"99999999999 DEEP x", true, 1'000'000, "", "DEEP", "x"},
      {"1 NOTE", true, 1, "", "NOTE", ""},
      {"1 NOTE ", true, 1, "", "NOTE", ""},
      {"", false, 0, "", "", ""},
      {"   ", false, 0, "", "", ""},
      {"x 1 NAME", false, 0, "", "", ""},
      {"1NAME", false, 0, "", "", ""},
      {"1 ", false, 0, "", "", ""},
      {"0 @I1@", false, 0, "", "", ""},
  };
  for (const Case& c : kCases) {
    GedcomLine cut;
    ASSERT_EQ(CutLine(c.line, cut), c.ok) << c.line;
    // After a refusal the contents of cut are not checked, so callers should not rely on them.
    if (!c.ok) continue;
    EXPECT_EQ(cut.level, c.level) << c.line;
    EXPECT_EQ(cut.xref, c.xref) << c.line;
    EXPECT_EQ(cut.tag, c.tag) << c.line;
    EXPECT_EQ(cut.value, c.value) << c.line;
  }
}

TEST(ParseRecordTest, TreeOfOneRecordWithJoinedValues) {
  const std::string text = Lines({
      "0 @I1@ INDI",
      "1 NAME John /Smith/",
      "2 GIVN John",
      "1 NOTE First line",
      "2 CONC  continued",
      "2 SOUR @S1@",
      "2 CONT second line",
      "2 CONT",
      "2 CONT fourth",
      "1 FAMS @VOID@",
      "1 FAMC @F1@",
      "1 DEAT",
      "2 DATE @#DJULIAN@ 15 MAR 44 B.C.",
      "0 @I2@ INDI",
      "1 NAME Other",
  });
  const RecordTree t = ParseRecord(text);
  // The nine are INDI, NAME, GIVN, NOTE, SOUR, FAMS, FAMC, DEAT and DATE. The second level-0 line
  // ends the record, so Other is not among them.
  ASSERT_EQ(t.size(), 9u);  // the CONT and CONC lines are no nodes
  const int root = t.root();
  EXPECT_EQ(t.Tag(root), "INDI");
  EXPECT_EQ(t.Xref(root), "I1");
  const int note = t.Child(root, "NOTE");
  // CONC adds its text directly, and the blank before "continued" is the second one in its line.
  // CONT puts a line feed first, so the empty CONT leaves an empty line. The SOUR line in between
  // does not end the joining.
  EXPECT_EQ(t.Value(note), "First line continued\nsecond line\n\nfourth");
  EXPECT_FALSE(t.IsPointer(note));
  const int sour = t.Child(note, "SOUR");
  EXPECT_TRUE(t.IsPointer(sour));
  EXPECT_EQ(t.Value(sour), "S1");
  const int fams = t.Child(root, "FAMS");
  EXPECT_TRUE(t.IsPointer(fams));
  // @VOID@ is a pointer to nothing: its value is empty, yet HasValue holds, which keeps it apart
  // from a line with no value.
  EXPECT_EQ(t.Value(fams), "");
  EXPECT_TRUE(t.HasValue(fams));
  EXPECT_EQ(t.ChildValue(root, "FAMC"), "F1");
  EXPECT_EQ(t.ChildValue(t.Child(root, "DEAT"), "DATE"), "@#DJULIAN@ 15 MAR 44 B.C.");
  // A calendar escape also starts with '@' but must stay text, or the date would be lost.
  EXPECT_FALSE(t.IsPointer(t.Child(t.Child(root, "DEAT"), "DATE")));
  EXPECT_EQ(t.ChildValue(t.Child(root, "NAME"), "GIVN"), "John");
  std::string order;
  // Children come in file order, and the CONT and CONC lines are not among them.
  for (int c : t.Children(root)) order += std::string(t.Tag(c)) + " ";
  EXPECT_EQ(order, "NAME NOTE FAMS FAMC DEAT ");
  EXPECT_EQ(t.Child(root, "BIRT"), RecordTree::kNone);
  // Asking a missing node for a child's value gives an empty string, so look-ups can be chained
  // without testing each step.
  EXPECT_EQ(t.ChildValue(RecordTree::kNone, "DATE"), "");
}

TEST(ParseRecordTest, AtSignsByTheFileVersion) {
  struct Case {
    std::string_view value;
    std::string_view leading;        // GEDCOM 7
    std::string_view every_doubled;  // GEDCOM 5.5.1
    bool pointer;
  };
  // kLeading removes one '@' only from a doubled pair at the start, while kEveryDoubled shrinks
  // each pair: "doubled@@internal" stays as it is under the first and becomes "doubled@internal"
  // under the second. A pointer must fill the whole value apart from trailing blanks, so "@N1@
  // text" stays text.
  const Case kCases[] = {
      {"@@Joe", "@Joe", "@Joe", false},
      {"@@ two leading", "@ two leading", "@ two leading", false},
      {"doubled@@internal", "doubled@@internal", "doubled@internal", false},
      {"single @ internal", "single @ internal", "single @ internal", false},
      {"@#DJULIAN@ 1 JAN 1700", "@#DJULIAN@ 1 JAN 1700", "@#DJULIAN@ 1 JAN 1700", false},
      {"@N1@", "N1", "N1", true},
      {"@VOID@", "", "", true},
      {"@N1@ text", "@N1@ text", "@N1@ text", false},
      {"@N1@  ", "N1", "N1", true},
      {"@@", "@", "@", false},
  };
  for (const Case& c : kCases) {
    const std::string text = "0 @N@ NOTE " + std::string(c.value) + "\n";
    const RecordTree seven = ParseRecord(text, AtSignRule::kLeading);
    const RecordTree five = ParseRecord(text, AtSignRule::kEveryDoubled);
    EXPECT_EQ(seven.Value(0), c.leading) << c.value;
    EXPECT_EQ(five.Value(0), c.every_doubled) << c.value;
    EXPECT_EQ(seven.IsPointer(0), c.pointer) << c.value;
  }
  // Each continued line is read by the same rule.
  const RecordTree t =
      ParseRecord(Lines({"0 @N@ NOTE @@a", "1 CONC @@b", "1 CONT @@c"}), AtSignRule::kLeading);
  // Each piece is unescaped before joining. Joined first, the value would start "@@a@@b", and
  // kLeading would then leave the second pair doubled.
  EXPECT_EQ(t.Value(0), "@a@b\n@c");
}

TEST(ParseRecordTest, TheRuleFromTheHeader) {
  EXPECT_EQ(AtSignRuleOf(ParseRecord(Lines({"0 HEAD", "1 GEDC", "2 VERS 7.0"}))),
            AtSignRule::kLeading);
  EXPECT_EQ(AtSignRuleOf(ParseRecord(Lines({"0 HEAD", "1 GEDC", "2 VERS 5.5.1"}))),
            AtSignRule::kEveryDoubled);
  // A header without a GEDC version, or no header at all, falls back to kEveryDoubled.
  EXPECT_EQ(AtSignRuleOf(ParseRecord(Lines({"0 HEAD", "1 SOUR X"}))), AtSignRule::kEveryDoubled);
  EXPECT_EQ(AtSignRuleOf(RecordTree()), AtSignRule::kEveryDoubled);
}

TEST(ParseRecordTest, SubtreeEndsAtItsOwnLevel) {
  const std::string text = Lines({
      "1 BIRT",
      "2 DATE 1900",
      "3 TIME 12:00",
      "2 PLAC Paris",
      "1 DEAT",
      "2 DATE 1950",
  });
  const RecordTree t = ParseRecord(text);
  // Reading starts at level 1 here, so the next line of level 1, DEAT, ends the subtree. BIRT,
  // DATE, TIME and PLAC remain.
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t.Tag(0), "BIRT");
  EXPECT_EQ(t.ChildValue(0, "PLAC"), "Paris");
}

TEST(ParseRecordTest, BadLinesAndJumpsOfLevel) {
  const std::string text = Lines({
      "0 @I1@ INDI",
      "",
      "not a line",
      "1 BIRT",
      "4 DATE 1900",  // jumps from 1 to 4: still the birth's child
      "2 PLAC Paris",
      "1",
      "1 DEAT",
  });
  const RecordTree t = ParseRecord(text);
  // The three are the empty line, "not a line" and the bare "1", which has no tag. Skipping them
  // does not end the record.
  EXPECT_EQ(t.skipped_lines(), 3);
  const int birt = t.Child(0, "BIRT");
  EXPECT_EQ(t.ChildValue(birt, "DATE"), "1900");
  // The node keeps the level as written, though its parent is at level 1. PLAC at level 2 then
  // closes the DATE and becomes a child of BIRT too.
  EXPECT_EQ(t.Level(t.Child(birt, "DATE")), 4);
  EXPECT_EQ(t.ChildValue(birt, "PLAC"), "Paris");
  EXPECT_NE(t.Child(0, "DEAT"), RecordTree::kNone);
  EXPECT_TRUE(ParseRecord("").empty());
  // An empty tree has no node 0, so root gives kNone.
  EXPECT_EQ(ParseRecord("").root(), RecordTree::kNone);
}

TEST(ParseRecordTest, HostileDepthAndLength) {
  // A chain far deeper than any file writes, then siblings at the top: read
  // without recursion, each line joined to its parent in constant time.
  std::string deep = "0 @I1@ INDI\n";
  constexpr int kDepth = 200'000;
  for (int i = 1; i <= kDepth; ++i) deep += std::to_string(i) + " _D x\n";
  for (int i = 0; i < 1000; ++i) deep += "1 OCCU o\n";
  const RecordTree t = ParseRecord(deep);
  // One root, 200,000 nested lines and 1000 siblings: 201,001 nodes.
  ASSERT_EQ(t.size(), static_cast<std::size_t>(kDepth + 1 + 1000));
  // This is already the node at level 1, so kDepth - 1 further steps reach the deepest one.
  int n = t.FirstChild(0);
  for (int i = 1; i < kDepth; ++i) n = t.FirstChild(n);
  EXPECT_EQ(t.Level(n), kDepth);
  int siblings = 0;
  // The first child of the root is the start of the deep chain, which the tag test leaves out of
  // the count.
  for (int c : t.Children(0)) siblings += t.Tag(c) == "OCCU";
  EXPECT_EQ(siblings, 1000);

  // A million CONC lines make one value, in linear time.
  std::string conc = "0 @N1@ NOTE a\n";
  constexpr int kLines = 1'000'000;
  for (int i = 0; i < kLines; ++i) conc += "1 CONC b\n";
  const RecordTree c = ParseRecord(conc);
  ASSERT_EQ(c.size(), 1u);
  // The "a" of the first line and one "b" from each CONC line: 1,000,001 characters.
  EXPECT_EQ(c.Value(0).size(), static_cast<std::size_t>(kLines + 1));
}

}  // namespace
}  // namespace kinloom
