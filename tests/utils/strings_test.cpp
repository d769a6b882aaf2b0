/*
 * Checks the Text helpers: how absent, empty and blank texts are told apart, that allocated texts
 * keep their own bytes, and how leading decimal numbers are read.
 */
#include "utils/strings.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace kinloom {
namespace {

class StringsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRun(); }
};

TEST_F(StringsTest, NullStringTellsAbsentEmptyAndBlank) {
  EXPECT_EQ(NullString(Text{}), 1);
  EXPECT_EQ(NullString(allocstr("")), 1);
  EXPECT_EQ(NullString(allocstr(" ")), 0);
}

TEST_F(StringsTest, AllocstrCopiesAndKeepsEmptyPresent) {
  std::string source = "John /Smith/";
  const Text t = allocstr(source);
  // Changing the source after the call shows that the text holds a copy and doesn't point into the
  // caller's string.
  source[0] = 'X';
  EXPECT_EQ(Str(t), "John /Smith/");
  const Text empty = allocstr("");
  EXPECT_TRUE(empty.present());
  EXPECT_EQ(Str(empty), "");
  EXPECT_STREQ(CStr(empty), "");
  Text freed = t;
  FreeIfNotNull(freed);
  EXPECT_FALSE(freed.present());
}

TEST_F(StringsTest, ArenaKeepsTextsAcrossChunks) {
  std::vector<Text> texts;
  const std::string big(700, 'x');
  // About 3.5 MB is allocated before anything is compared, so an early text moved or overwritten
  // by later allocations would show up.
  for (int i = 0; i < 5000; ++i) texts.push_back(allocstr(big + std::to_string(i)));
  for (int i = 0; i < 5000; ++i)
    ASSERT_EQ(Str(texts[static_cast<std::size_t>(i)]), big + std::to_string(i));
}

TEST_F(StringsTest, ReadDecimalReadsLikeAtol) {
  struct Case {
    const char* in;
    long want;
  };
  // Reading stops at the first non-digit, and input without digits gives 0. Values beyond 32 bits
  // stop at that range's ends, even where long is wider.
  const Case kCases[] = {{"12", 12},
                         {"12abc", 12},
                         {"  7", 7},
                         {"-5", -5},
                         {"abc", 0},
                         {"", 0},
                         {"+3", 3},
                         {"99999999999", 2147483647},
                         {"-99999999999", -2147483648L}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(ReadDecimal(c.in), c.want);
  }
}

}  // namespace
}  // namespace kinloom
