#include "search/soundex.h"

#include <random>

#include <gtest/gtest.h>

#include "search/page_script.h"
#include "text/unicode.h"

namespace kinloom {
namespace {

using testing::HaveNode;
using testing::RunPageScript;

std::string Joined(const std::vector<std::string>& codes) {
  std::string s;
  for (const std::string& c : codes) s += (s.empty() ? "" : " ") + c;
  return s;
}

// The page's codes of each line, space-separated.
std::optional<std::vector<std::string>> PageCodes(const std::vector<std::string>& words) {
  return RunPageScript({"search-soundex.js"},
                       "const codes = require('./search-soundex.js');\n"
                       "for (const w of lines) out.push(codes(w).join(' '));\n",
                       words);
}

struct Case {
  const char* word;
  const char* codes;
};

const Case kCases[] = {
    // Spellings that sound alike share their code.
    {"Meyer", "619000"},
    {"Maier", "619000"},
    {"Mayer", "619000"},
    {"Meier", "619000"},
    // The algorithm's own examples: vowels and h code only at the start or
    // (h) before a vowel; the longest group wins (tz, sh, sz, sch).
    {"Moskowitz", "645740"},
    {"Haber", "579000"},
    // Two readings of a group give two codes, the first reading first.
    {"Auerbach", "097500 097400"},
    {"Ohrbach", "097500 097400"},
    {"Peters", "739400 734000"},
    {"Schwarzenegger", "479465 474659"},
    {"Jackson", "154600 145460 454600 445460"},
    {"Rosochowaciec", "945755 945754 945745 945744 944755 944754 944745 944744"},
    // The same digits are written once when adjacent, twice when a vowel
    // parts them: Lippszyc's pp is one 7, Lipshitz's sh and tz two 4s.
    {"Lipshitz", "874400"},
    {"Lippszyc", "874500 874400"},
    // Case, and characters other than a-z, do not count.
    {"O'BRIEN", "079600"},
    {"d'Ambrosio-Ruiz", "367949"},
    {"", ""},
    {"--'", ""},
    {"李渊", ""},
};

TEST(Soundex, PublishedExamplesCodeAsTheRulesSayInTheIndexAndOnThePage) {
  std::vector<std::string> words;
  for (const Case& c : kCases) {
    EXPECT_EQ(Joined(DaitchMokotoff(c.word)), c.codes) << c.word;
    words.emplace_back(c.word);
  }
  if (!HaveNode()) GTEST_SKIP() << "node is not installed; the page's codes are not checked";
  const auto page = PageCodes(words);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->size(), words.size());
  for (std::size_t k = 0; k < words.size(); ++k) {
    EXPECT_EQ((*page)[k], kCases[k].codes) << "page script, " << words[k];
  }
}

TEST(Soundex, ANameInAnyScriptCodesByItsLatinSpelling) {
  AsciiTransliterator ascii;
  EXPECT_EQ(Joined(SoundexCodes("Müller", ascii)), Joined(DaitchMokotoff("muller")));
  EXPECT_EQ(Joined(SoundexCodes("Müller", ascii)), Joined(DaitchMokotoff("mueller")));
  EXPECT_EQ(Joined(SoundexCodes("Łukasiewicz", ascii)), Joined(DaitchMokotoff("lukasiewicz")));
  EXPECT_EQ(Joined(SoundexCodes("Мейер", ascii)), "619000");
  EXPECT_EQ(Joined(SoundexCodes("Μαυρίδης", ascii)), Joined(DaitchMokotoff("mauridis")));
  EXPECT_EQ(Joined(SoundexCodes("", ascii)), "");
}

TEST(Soundex, AHostileNameEndsWithEveryCodeItCanHaveAndNoMore) {
  // Each c reads two ways: six digits of 5 or 4, and nothing past them.
  std::string name;
  for (int k = 0; k < 100000; ++k) name += "ca";
  const std::vector<std::string> codes = DaitchMokotoff(name);
  EXPECT_EQ(codes.size(), 64u);
  EXPECT_EQ(codes.front(), "555555");
  EXPECT_EQ(codes.back(), "444444");
}

TEST(Soundex, ThePageCodesEveryWordAsTheIndexDoes) {
  // Words of letters that form the table's groups, and some that do not.
  const std::string letters = "aeiouyjhcszrtdkmnpflbgwvqx'-ECZSH";
  std::mt19937 random(20261224);
  std::vector<std::string> words;
  for (int k = 0; k < 5000; ++k) {
    std::string w;
    const std::size_t length = 1 + random() % 14;
    for (std::size_t n = 0; n < length; ++n) w += letters[random() % letters.size()];
    words.push_back(w);
  }
  if (!HaveNode()) GTEST_SKIP() << "node is not installed; the page's codes are not checked";
  const auto page = PageCodes(words);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->size(), words.size());
  int differ = 0;
  for (std::size_t k = 0; k < words.size() && differ < 20; ++k) {
    const std::string mine = Joined(DaitchMokotoff(words[k]));
    if ((*page)[k] != mine) {
      ++differ;
      ADD_FAILURE() << words[k] << ": index " << mine << ", page " << (*page)[k];
    }
  }
}

}  // namespace
}  // namespace kinloom
