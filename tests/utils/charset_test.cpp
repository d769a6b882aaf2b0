#include "utils/charset.h"

#include <gtest/gtest.h>

#include "utils/strings.h"

namespace kinloom {
namespace {

class CharsetTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRun(); }
};

struct Case {
  const char* in;
  const char* want;
};

TEST_F(CharsetTest, AsciiToHtmlEscapesAndDropsHighBytes) {
  const Case kCases[] = {
      {"", ""},
      {"Smith & Sons <Ltd>", "Smith &amp; Sons &lt;Ltd&gt;"},
      {"say \"hi\"", "say &quot;hi&quot;"},
      {"O'Brien", "O'Brien"},
      {"Ren\351", "Ren"},
      {"a\tb\001", "a\tb\001"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Str(ASCII_to_html(c.in)), c.want);
  }
}

TEST_F(CharsetTest, TextFormsOnlyDropHighBytes) {
  EXPECT_EQ(Str(ASCII_to_text("Smith & Sons <Ltd>")), "Smith & Sons <Ltd>");
  EXPECT_EQ(Str(ANSEL_to_text("M\350uller")), "Muller");
  EXPECT_EQ(Str(ANSEL_to_text("\242sterby")), "sterby");
  EXPECT_TRUE(ASCII_to_text("").present());
}

TEST_F(CharsetTest, AnselToHtmlMakesEntitiesOnlyOverLetters) {
  const Case kCases[] = {
      {"\341e", "&egrave;"},
      {"\342E", "&Eacute;"},
      {"\343o", "&ocirc;"},
      {"\344n", "&ntilde;"},
      {"M\350uller", "M&uuml;ller"},
      {"\352a", "&aring;"},
      {"\360c", "&ccedil;"},
      {"\350z", "&zuml;"},  // built whether or not HTML defines it
      {"\342 x", " x"},     // no entity over a blank
      {"\350&", "&amp;"},   // the base byte goes through the ordinary rules
      {"\350<", "&lt;"},
      {"\342\350a", "&auml;"},  // the first diacritic is dropped
      {"\342\242", ""},         // a high base byte is dropped too
      {"\351c", "c"},           // a diacritic without an entity leaves its letter bare
      {"\242", ""},
      {"ab\342", "ab"},  // a diacritic at the end gives nothing
      {"\"&<>", "&quot;&amp;&lt;&gt;"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Str(ANSEL_to_html(c.in)), c.want);
  }
}

TEST_F(CharsetTest, CharSetChoosesTheRules) {
  for (int cs : {0, 1, 3}) {
    ged.char_set = cs;
    EXPECT_EQ(Str(to_html("M\350uller")), "Muller") << cs;
  }
  ged.char_set = 2;
  EXPECT_EQ(Str(to_html("M\350uller")), "M&uuml;ller");
  EXPECT_EQ(Str(to_text("M\350uller")), "Muller");
}

TEST_F(CharsetTest, StrcpylowLowersOnlyAsciiLetters) {
  std::string out = "old";
  strcpylow("O'Brien", out);
  EXPECT_EQ(out, "o'brien");
  strcpylow("&Ouml;sterreich \311", out);
  EXPECT_EQ(out, "&ouml;sterreich \311");
}

}  // namespace
}  // namespace kinloom
