#include "search/folding.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <gtest/gtest.h>

#include "search/page_script.h"
#include "text/unicode.h"
#include "text/utf8.h"
#include "utils/strings.h"

namespace kinloom {
namespace {

using testing::HaveNode;
using testing::RunPageScript;

std::string Utf8(char32_t c) {
  std::string s;
  AppendUtf8(s, c);
  return s;
}

std::string Joined(const std::vector<std::string>& forms) {
  std::string s;
  for (const std::string& f : forms) s += (s.empty() ? "" : "\t") + f;
  return s;
}

// The page's forms of each line, tab-separated.
std::optional<std::vector<std::string>> PageForms(const std::vector<std::string>& words) {
  return RunPageScript({"search-fold.js"},
                       "const fold = require('./search-fold.js');\n"
                       "for (const w of lines) out.push(fold.forms(w).join('\\t'));\n",
                       words);
}

struct Case {
  const char* word;
  const char* forms;  // tab-separated
};

const Case kCases[] = {
    // Latin with marks, and the letters that do not decompose.
    {"Émile", "emile"},
    {"Łukasz", "lukasz"},
    {"Søren", "soren"},
    {"Þórður", "thordur"},
    {"Đặng", "dang"},
    {"Ħasan", "hasan"},
    {"Čapek", "capek"},
    {"Ærø", "aero"},
    {"Kɔfi", "kɔfi"},
    // German: the umlaut's second spelling; ß and ẞ as ss.
    {"Müller", "muller\tmueller"},
    {"JÄGER", "jager\tjaeger"},
    {"Göbel-Öhler", "gobel-ohler\tgoebel-oehler"},
    {"Strauß", "strauss"},
    {"STRAUẞ", "strauss"},
    {"Michael", "michael"},
    {"Noël", "noel"},
    // Greek: tonos and dialytika, final sigma, polytonic breathings.
    {"Ελένη", "ελενη"},
    {"ΕΛΈΝΗΣ", "ελενησ"},
    {"Νίκος", "νικοσ"},
    {"Ἀθηνᾶ", "αθηνα"},
    {"ᾼδῃ", "αδη"},
    {"Ϊΐ", "ιι"},
    // Cyrillic.
    {"Ёлкин", "елкин"},
    {"ЙОСИФ", "иосиф"},
    {"Їжак", "іжак"},
    // Arabic harakat and hamza, Hebrew niqqud: the bare letters.
    {"مُحَمَّد", "محمد"},
    {"أحمد", "احمد"},
    {"ﻻ", "لا"},
    {"שָׁלוֹם", "שלום"},
    {"יִצְחָק", "יצחק"},
    // Indic: the vowel signs stay, nukta and virama go.
    {"राम", "राम"},
    {"सीता", "सीता"},
    {"कृष्ण", "कृषण"},
    {"ड़", "ड"},
    {"ประยุทธ์", "ประยุทธ"},
    // Han, Hangul and kana stay as they are, but for the voicing marks;
    // full-width letters are letters.
    {"李渊", "李渊"},
    {"김민준", "김민준"},
    {"さくら", "さくら"},
    {"ガク", "カク"},
    {"ＹＡＭＡＤＡ", "yamada"},
    // Vietnamese tones.
    {"Nguyễn Thị Ánh", "nguyen thi anh"},
    {"Trương", "truong"},
    // Turkish dotted and dotless i, in both cases.
    {"İstanbul", "istanbul"},
    {"ISPARTA", "isparta"},
    {"ırmak", "irmak"},
    {"IŞIK", "isik"},
    // Ligatures.
    {"ﬁnn", "finn"},
    {"Ĳsselmeer", "ijsselmeer"},
    {"Œuvray", "oeuvray"},
    {"ǅuro", "dzuro"},
    // Cherokee folds to capitals; both cases meet.
    {"ᏣᎳᎩ", "ꮳꮃꭹ"},
    {"ꮳꮃꭹ", "ꮳꮃꭹ"},
    // ASCII as it is but lower case; no bytes lost.
    {"O'Brien", "o'brien"},
    {"", ""},
};

TEST(Folding, WordsOfManyScriptsFoldAlikeInTheIndexAndOnThePage) {
  std::vector<std::string> words;
  for (const Case& c : kCases) {
    EXPECT_EQ(Joined(FoldedForms(c.word)), c.forms) << c.word;
    EXPECT_EQ(FoldWord(c.word), FoldedForms(c.word)[0]) << c.word;
    words.emplace_back(c.word);
  }
  if (!HaveNode()) GTEST_SKIP() << "node is not installed; the page's folding is not checked";
  const auto page = PageForms(words);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->size(), words.size());
  for (std::size_t k = 0; k < words.size(); ++k) {
    EXPECT_EQ((*page)[k], kCases[k].forms) << "page script, " << words[k];
  }
}

TEST(Folding, BytesThatAreNoUtf8FoldAsTheReplacementCharacter) {
  EXPECT_EQ(FoldWord("M\xFCller"), "m\uFFFDller");
  EXPECT_EQ(FoldWord(std::string("\xC3\x84\0x", 4)), std::string("a\0x", 3));
}

TEST(Folding, AQueryWordWrittenEitherWayFindsTheIndexedWord) {
  const auto shares_a_form = [](std::string_view query, std::string_view indexed) {
    for (const std::string& q : FoldedForms(query)) {
      for (const std::string& i : FoldedForms(indexed)) {
        if (q == i) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(shares_a_form("mueller", "Müller"));
  EXPECT_TRUE(shares_a_form("muller", "Müller"));
  EXPECT_TRUE(shares_a_form("Müller", "Mueller"));
  EXPECT_TRUE(shares_a_form("strauss", "Strauß"));
  EXPECT_TRUE(shares_a_form("ελενη", "Ελένη"));
  EXPECT_FALSE(shares_a_form("muller", "Mueller"));
  EXPECT_FALSE(shares_a_form("michal", "Michael"));
  EXPECT_FALSE(shares_a_form("samul", "Samuel"));
}

// Every character the library knows (as of Unicode 15, which every
// supported browser has too), alone and after a letter.
std::vector<std::string> EveryCharacter() {
  UVersionInfo limit = {15, 0, 0, 0};
  std::vector<std::string> words;
  for (UChar32 c = 0x20; c < 0x110000; ++c) {
    const std::int8_t type = u_charType(c);
    if (type == U_UNASSIGNED || type == U_SURROGATE || type == U_PRIVATE_USE_CHAR ||
        type == U_CONTROL_CHAR) {
      continue;
    }
    UVersionInfo age;
    u_charAge(c, age);
    if (std::lexicographical_compare(limit, limit + 4, age, age + 4)) continue;
    words.push_back(Utf8(static_cast<char32_t>(c)));
    words.push_back("a" + Utf8(static_cast<char32_t>(c)));
  }
  return words;
}

TEST(Folding, ThePageFoldsEveryCharacterAsTheIndexDoes) {
  const std::vector<std::string> words = EveryCharacter();
  std::vector<std::string> mine;
  for (const std::string& w : words) {
    mine.push_back(Joined(FoldedForms(w)));
    // A folded word folds to itself, so that a query typed folded finds it.
    for (const std::string& f : FoldedForms(w)) ASSERT_EQ(FoldWord(f), f) << w;
  }
  if (!HaveNode()) GTEST_SKIP() << "node is not installed; the page's folding is not checked";
  const auto page = PageForms(words);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->size(), words.size());
  int differ = 0;
  for (std::size_t k = 0; k < words.size() && differ < 20; ++k) {
    if ((*page)[k] != mine[k]) {
      ++differ;
      ADD_FAILURE() << "\"" << words[k] << "\": index \"" << mine[k] << "\", page \"" << (*page)[k]
                    << "\"";
    }
  }
}

TEST(Folding, LatinLettersFoldAsTheAsciiKeysSpellThem) {
  AsciiTransliterator ascii;
  for (UChar32 c = 0x80; c < 0x110000; ++c) {
    UErrorCode status = U_ZERO_ERROR;
    if (uscript_getScript(c, &status) != USCRIPT_LATIN || !u_isalpha(c)) continue;
    const std::string letter = Utf8(static_cast<char32_t>(c));
    std::string key(ascii.Ascii(letter));
    bool letters = !key.empty();
    for (char& k : key) {
      if (!IsAsciiLetter(static_cast<unsigned char>(k))) letters = false;
      k = AsciiLower(k);
    }
    if (letters) {
      EXPECT_EQ(FoldWord(letter), key) << "U+" << std::hex << c << " " << letter;
    }
  }
}

TEST(Folding, OnlyTheDependentVowelSignsOfCombiningMarksStay) {
  const std::string base = "\u0915";  // क
  for (UChar32 c = 0x300; c < 0x110000; ++c) {
    if ((U_GET_GC_MASK(c) & U_GC_M_MASK) == 0) continue;
    UVersionInfo age;
    u_charAge(c, age);
    if (age[0] > 15) continue;
    const bool vowel =
        u_getIntPropertyValue(c, UCHAR_INDIC_SYLLABIC_CATEGORY) == U_INSC_VOWEL_DEPENDENT;
    EXPECT_EQ(FoldWord(base + Utf8(static_cast<char32_t>(c))) != base, vowel)
        << "U+" << std::hex << c;
  }
}

}  // namespace
}  // namespace kinloom
