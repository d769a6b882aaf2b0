#include "text/codepages.h"

#include <iconv.h>
#include <string>

#include <gtest/gtest.h>

#include "text/ansel.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace kinloom {
namespace {

struct Page {
  const char* name;  // as the C library's iconv knows it
  const HighHalf& table;
};

std::string Utf8Of(char32_t c) {
  std::string s;
  AppendUtf8(s, c);
  return s;
}

// Every character a table gives is a Unicode scalar value that is already
// NFC and joins nothing before it: a line in a code page needs no
// normalising.
void ExpectSoundCharacter(char32_t c, const char* where, int byte) {
  EXPECT_TRUE(c > 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) << where << " " << byte;
  EXPECT_EQ(Nfc("a" + Utf8Of(c)), "a" + Utf8Of(c)) << where << " " << byte;
}

TEST(CodePages, EveryEntryIsASoundCharacterAndAgreesWithIconv) {
  const Page pages[] = {
      {"CP1252", Windows1252High()}, {"IBM437", Cp437High()}, {"MACINTOSH", MacRomanHigh()}};
  for (const Page& page : pages) {
    iconv_t cd = iconv_open("UTF-8", page.name);
    for (int b = 0x80; b < 0x100; ++b) {
      const char32_t c = page.table[static_cast<std::size_t>(b - 0x80)];
      if (c != 0) ExpectSoundCharacter(c, page.name, b);
      if (cd == reinterpret_cast<iconv_t>(-1)) continue;
      char in[1] = {static_cast<char>(b)};
      char out[8];
      char* ip = in;
      char* op = out;
      std::size_t il = 1;
      std::size_t ol = sizeof out;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1);
      const std::string theirs = ok ? std::string(out, op) : std::string();
      // Where the C library differs, the table follows the code page's
      // owner: Apple maps 0xC6 to U+2206 (increment), not the Greek delta,
      // and its logo 0xF0 to U+F8FF.
      if (std::string(page.name) == "MACINTOSH" && (b == 0xC6 || b == 0xF0)) continue;
      EXPECT_EQ(c == 0 ? std::string() : Utf8Of(c), theirs) << page.name << " byte " << b;
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
}

TEST(Ansel, EveryEntryIsASoundCharacter) {
  int specials = 0;
  int marks = 0;
  for (int b = 0x80; b < 0x100; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    if (const char32_t c = AnselSpecial(byte); c != 0) {
      ++specials;
      ExpectSoundCharacter(c, "ANSEL", b);
    }
    if (const char32_t m = AnselMark(byte); m != 0) {
      ++marks;
      // A combining mark: NFC keeps it behind its base, never before.
      EXPECT_TRUE((m >= 0x0300 && m <= 0x036F) || (m >= 0xFE20 && m <= 0xFE2F)) << b;
    }
    EXPECT_FALSE(AnselSpecial(byte) != 0 && AnselMark(byte) != 0) << b;
  }
  EXPECT_EQ(specials, 36 + 5);
  EXPECT_EQ(marks, 29);
}

}  // namespace
}  // namespace kinloom
