/*
 * Checks how GedReader cuts GEDCOM bytes into level, token and value, and how TokenType turns a
 * token and its line into a code. Tokenize writes the bytes to a temporary file and collects
 * statements until the reader reports its end; One does the same for a single line. Many cases are
 * read again with tiny buffers, because the result must not depend on where a block ends. The last
 * tests cover the helpers that pull a pointer or a number out of a text.
 */
#include "parser/tokenizer.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "utils/strings.h"

namespace kinloom {
namespace {

// The level is -2 for a line without a level number. The defaulted comparison covers all four
// fields, so one wrong field fails a whole case.
struct Statement {
  int level;
  std::string token;
  int code;
  std::string value;
  friend bool operator==(const Statement&, const Statement&) = default;
};

// GoogleTest finds this operator by the argument's type and prints readable statements when a
// comparison fails.
std::ostream& operator<<(std::ostream& os, const Statement& s) {
  return os << "{" << s.level << ", \"" << s.token << "\", " << s.code << ", \"" << s.value
            << "\"}";
}

// Every statement of bytes, read as both passes read them.
std::vector<Statement> Tokenize(const std::string& bytes, std::size_t buffer_size = 1 << 16) {
  // tmpfile opens in binary mode, so CR and Ctrl-Z reach the reader unchanged, and the file
  // disappears when closed.
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  // C requires a reposition between writing and reading the same stream; this one also returns to
  // the start.
  std::rewind(f);
  GedReader reader(f, buffer_size);
  std::vector<Statement> out;
  // Only -1 ends the loop. A test for negative levels would also stop at the -2 of a line without
  // a level.
  for (int level = reader.ReadStatment(); level != -1; level = reader.ReadStatment()) {
    const std::string token(reader.GetToken());
    // The whole line is passed too, since the token of "0 @I1@ INDI" is "@I1@" and its code 1
    // comes from the text behind it.
    const int code = TokenType(token, reader.parser_line());
    out.push_back({level, token, code, std::string(reader.GetEol())});
  }
  std::fclose(f);
  return out;
}

Statement One(const std::string& line) {
  const auto all = Tokenize(line + "\n");
  EXPECT_EQ(all.size(), 1u) << line;
  // An empty result has already failed the check above; the blank statement avoids reading past
  // the end of the vector.
  return all.empty() ? Statement{} : all[0];
}

TEST(Tokenizer, CutsLevelTokenAndValue) {
  struct Case {
    const char* line;
    Statement want;
  };
  // The token starts two characters after the first digit, however long the number is. So "12 DATE
  // 1900" has an empty token, and fourteen nines leave twelve of them as the token while the level
  // stops at 2147483647. Without any digit the count starts at the first character, which turns
  // "NAME" into "ME". One separator is dropped before the value, and trailing blanks are kept.
  // INDI anywhere in a record line wins over FAM, even inside the pointer.
  const Case kCases[] = {
      {"0 HEAD", {0, "HEAD", 0, ""}},
      {"0 @I1@ INDI", {0, "@I1@", 1, "INDI"}},
      {"0 @F1@ FAM", {0, "@F1@", 2, "FAM"}},
      {"0 @N1@ NOTE see the FAMILY file", {0, "@N1@", 2, "NOTE see the FAMILY file"}},
      {"0 @INDI7@ FAM", {0, "@INDI7@", 1, "FAM"}},
      {"0 @S1@ SOUR", {0, "@S1@", 0, "SOUR"}},
      {"1 NAME John /Smith/", {1, "NAME", 15, "John /Smith/"}},
      {"   2 DATE 1 JAN 1900", {2, "DATE", 13, "1 JAN 1900"}},
      {"x1 NAME Jo", {1, "NAME", 15, "Jo"}},
      {"12 DATE 1900", {12, "", 0, "DATE 1900"}},
      {"1  NAME Jo", {1, "", 0, "NAME Jo"}},
      {"1\tNAME Jo", {1, "NAME", 15, "Jo"}},
      {"1 name Jo", {1, "name", 0, "Jo"}},
      {"1 BIRTHDAY", {1, "BIRTHDAY", 0, ""}},
      {"1 BIRTH", {1, "BIRTH", 3, ""}},
      {"1 NAME Jo  ", {1, "NAME", 15, "Jo  "}},
      {"1 NAME", {1, "NAME", 15, ""}},
      {"1 NAME ", {1, "NAME", 15, ""}},
      {"1", {1, "", 0, ""}},
      {"1 ", {1, "", 0, ""}},
      {"", {-2, "", 0, ""}},
      {"   ", {-2, "", 0, ""}},
      {"NAME Jo", {-2, "ME", 0, "Jo"}},
      {"1 CHARACTER ANSEL", {1, "CHARACTER", 0, "ANSEL"}},
      {"99999999999999 X", {2147483647, "999999999999", 0, "X"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(One(c.line), c.want);
  }
}

TEST(Tokenizer, EveryTagOfTheTable) {
  struct Case {
    const char* tag;
    int code;
  };
  // Short and long spellings share a code. Anything else, including an empty tag, gives 0.
  const Case kCases[] = {
      {"BIRT", 3},          {"BIRTH", 3}, {"DEAT", 4},         {"DEATH", 4},  {"FAMS", 5},
      {"FAMILY_SPOUSE", 5}, {"FAMC", 6},  {"FAMILY_CHILD", 6}, {"SEX", 7},    {"LVG", 8},
      {"LIVING", 8},        {"HUSB", 9},  {"HUSBAND", 9},      {"WIFE", 10},  {"MARR", 11},
      {"MARRIAGE", 11},     {"CHIL", 12}, {"CHILD", 12},       {"DATE", 13},  {"PLAC", 14},
      {"PLACE", 14},        {"NAME", 15}, {"TITL", 16},        {"TITLE", 16}, {"CHAR", 17},
      {"WIVES", 0},         {"", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tag);
    // The line "1 x" names no record, so the code can come from the tag alone.
    EXPECT_EQ(TokenType(c.tag, "1 x"), c.code);
  }
}

TEST(Tokenizer, ReadsBytesAsTheFileFormatWants) {
  // CRs vanish wherever they stand, so CR LF and LF files read alike.
  EXPECT_EQ(Tokenize("0 HEAD\r\n1 NA\rME Jo\r\n"), Tokenize("0 HEAD\n1 NAME Jo\n"));
  // Ctrl-Z ends the input, also in the middle of a line.
  EXPECT_EQ(Tokenize("0 HEAD\n1 NAME Jo\032hn\n0 TRLR\n"),
            (std::vector<Statement>{{0, "HEAD", 0, ""}, {1, "NAME", 15, "Jo"}}));
  // A NUL ends the used text of its line only.
  EXPECT_EQ(Tokenize(std::string("1 NAME Jo\0hn\n0 TRLR\n", 20)),
            (std::vector<Statement>{{1, "NAME", 15, "Jo"}, {0, "TRLR", 0, ""}}));
  // A last line without a line end is read; a final line end adds no line.
  EXPECT_EQ(Tokenize("0 HEAD\n0 TRLR"), Tokenize("0 HEAD\n0 TRLR\n"));
  // The comparison above would also pass if both texts gave an extra statement, so the count is
  // fixed here.
  EXPECT_EQ(Tokenize("0 HEAD\n0 TRLR\n").size(), 2u);
  EXPECT_TRUE(Tokenize("").empty());
  EXPECT_TRUE(Tokenize("\032").empty());
}

TEST(Tokenizer, UsesOnly127CharactersOfAnyPhysicalLine) {
  const std::string value(200, 'v');
  const auto cut = One("1 NOTE " + value);
  // "1 NOTE " takes 7 of the 127 characters, which leaves 120 for the value.
  EXPECT_EQ(cut.value, value.substr(0, 127 - 7));
  // A very long line stays one line: its tail is never read as a record.
  const std::string tail = "\n0 @I9@ INDI";
  // The first "0 @I1@ INDI" lies far behind the cut of the same line and must vanish; the one
  // after the line feed is a real record.
  const std::string huge = "1 NOTE " + std::string(1500, 'x') + " 0 @I1@ INDI" + tail + "\n";
  const auto all = Tokenize(huge, 100);  // a small buffer crosses block ends
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].value.size(), 120u);
  EXPECT_EQ(all[1], (Statement{0, "@I9@", 1, "INDI"}));
  // The record test looks at the used 127 characters only.
  EXPECT_EQ(One("0 @X1@ NOTE " + std::string(120, ' ') + "INDI").code, 0);
}

TEST(Tokenizer, SmallBuffersGiveTheSameStatements) {
  const std::string text =
      "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME John /Smith/\r\n2 DATE "
      "1 JAN 1900\r\n";
  // With a size of 1 every byte is a block of its own, so CR and LF are always separated. The
  // default buffer holds the whole text at once and serves as the reference.
  for (std::size_t size : {1u, 2u, 3u, 7u, 64u})
    EXPECT_EQ(Tokenize(text, size), Tokenize(text)) << size;
}

TEST(Tokenizer, LineEndsAtTheUsedLengthAndBlockEdges) {
  // Lines around the 127-character cut, with LF, CR LF and stray CRs, read
  // alike through every buffer size.
  std::string text;
  for (const std::size_t len : {125u, 126u, 127u, 128u, 129u}) {
    const std::string value(len - 7, 'v');
    text += "1 NOTE " + value + "\n";
    text += "1 NOTE " + value + "\r\n";
    text += "1 NOTE " + value + "\r\r\n";
    // The stray CR stands inside the value and must not count towards the 127 characters.
    text += "1 NOTE " + value.substr(0, 60) + "\r" + value.substr(60) + "\n";
  }
  text += "0 TRLR\r";
  const auto want = Tokenize(text);
  // Five lengths in four forms each, and the TRLR line that ends in a bare CR. Indexes 0 to 3
  // belong to length 125, 8 to 11 to length 127.
  ASSERT_EQ(want.size(), 21u);
  EXPECT_EQ(want[0].value.size(), 118u);  // 125 characters in all
  EXPECT_EQ(want[1].value.size(), 118u);
  EXPECT_EQ(want[2].value.size(), 118u);
  EXPECT_EQ(want[8].value.size(), 120u);   // 127: the whole line
  EXPECT_EQ(want[12].value.size(), 120u);  // 128: cut
  EXPECT_EQ(want[13].value.size(), 120u);
  EXPECT_EQ(want[20], (Statement{0, "TRLR", 0, ""}));
  for (std::size_t size : {1u, 2u, 3u, 7u, 64u, 127u, 128u, 129u, 130u, 131u})
    EXPECT_EQ(Tokenize(text, size), want) << size;

  // The same lengths in a file of LF line ends alone.
  std::string lf;
  for (const std::size_t len : {8u, 125u, 126u, 127u, 128u, 129u, 400u})
    lf += "1 NOTE " + std::string(len - 7, 'v') + "\n";
  lf += "0 TRLR";
  const auto want_lf = Tokenize(lf);
  ASSERT_EQ(want_lf.size(), 8u);
  // Each value is the smaller of the line length and 127, less 7: 8 gives 1, 126 gives 119, 400
  // gives 120.
  const std::size_t kValues[] = {1, 118, 119, 120, 120, 120, 120};
  for (std::size_t k = 0; k < std::size(kValues); ++k)
    EXPECT_EQ(want_lf[k].value.size(), kValues[k]) << k;
  for (std::size_t size : {1u, 2u, 3u, 7u, 64u, 127u, 128u, 129u, 130u, 131u})
    EXPECT_EQ(Tokenize(lf, size), want_lf) << size;
}

TEST(Tokenizer, ExtractPtrTakesTheTextBetweenAts) {
  ResetRun();
  struct Case {
    const char* in;
    const char* want;
  };
  // A missing second @ takes the rest, and a missing first one gives an empty text that still
  // counts as present. The byte \350 is dropped from "I\3501", while small letters stay as they
  // are.
  const Case kCases[] = {
      {"@I1@", "I1"}, {"  @F12@ rest", "F12"}, {"@@", ""},     {"no at", ""}, {"@open", "open"},
      {"x@", ""},     {"@I\3501@", "I1"},      {"@i1@", "i1"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    const Text t = ExtractPtr(c.in);
    EXPECT_TRUE(t.present());
    EXPECT_EQ(Str(t), c.want);
  }
}

// Reading stops at the end of the first run of digits. Without digits the result is 0, the same as
// for a written 0.
TEST(Tokenizer, ExtractNumReadsTheFirstDigits) {
  EXPECT_EQ(ExtractNum("abc 123 456"), 123);
  EXPECT_EQ(ExtractNum("none"), 0);
}

}  // namespace
}  // namespace kinloom
