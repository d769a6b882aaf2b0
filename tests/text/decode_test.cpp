/*
 * Writes byte strings to temporary files, has ChooseEncoding pick an encoding for each, and
 * compares what DecodingSource makes of them with the expected UTF-8 text. Most tests go through
 * Decode, which does both steps on one open file. DecodeEveryWay repeats that with tiny blocks and
 * reads, so that state carried from one block to the next is put to the test. The table-driven
 * tests hand their rows to ExpectDecoded or ExpectInvalid, the latter also checking the count and
 * first line of bad sequences. The tests of Rewind and of the warning build their sources by hand,
 * since Decode makes a single pass without a Warnings object.
 */
#include "text/decode.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "diag/warnings.h"
#include "text/utf8.h"

namespace kinloom {
namespace {

using namespace std::string_literals;

// Closing a stream from tmpfile also deletes its file, so the tests leave nothing on disk.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The length comes from the view, not from a terminator, so the NUL bytes of UTF-16 cases reach
// the file.
File FileOf(std::string_view bytes) {
  File f(std::tmpfile());
  std::fwrite(bytes.data(), 1, bytes.size(), f.get());
  // A stream that was just written must be repositioned before it is read, and the reader has to
  // start at byte 0.
  std::rewind(f.get());
  return f;
}

// Takes a short read as the end of the text, so Read must fill the buffer until nothing is left.
// Eight bytes read by fours take three calls, giving 4, 4 and 0. A source that returned less in
// mid-file would have its text cut there.
std::string ReadAll(ByteSource& source, std::size_t read_size) {
  std::string out;
  std::string buf(read_size, '\0');
  for (;;) {
    const std::size_t got = source.Read(buf.data(), read_size);
    out.append(buf, 0, got);
    if (got < read_size) return out;
  }
}

struct Decoded {
  EncodingChoice choice;
  std::string text;
  // Invalid sequences, not bytes: a three-byte character cut after two bytes counts once.
  long invalid = 0;
  // Counted from 1 in the decoded file's lines; 0 means nothing was invalid.
  long first_line = 0;
};

// The whole path the batch mode takes: the choice, then the decoded text.
Decoded Decode(std::string_view bytes, std::size_t block = DecodingSource::kBlockSize,
               std::size_t read_size = 4096) {
  // The source works on the raw stream pointer, so the file is declared before it and is closed
  // after it is gone.
  File f = FileOf(bytes);
  Decoded d;
  d.choice = ChooseEncoding(f.get());
  DecodingSource source(f.get(), d.choice, nullptr, {}, block);
  d.text = ReadAll(source, read_size);
  // The counts grow as the text is decoded, so they are taken only after ReadAll has reached the
  // end.
  d.invalid = source.invalid_count();
  d.first_line = source.first_invalid_line();
  return d;
}

// Every block and read size gives the same text: characters, ANSEL marks
// and CR LF pairs cut by a block end are put together again.
std::string DecodeEveryWay(std::string_view bytes) {
  // The default sizes give the reference text. It is only compared with the other runs here; the
  // caller must still check the returned text against what it expects.
  const std::string whole = Decode(bytes).text;
  // A block of 1 cuts every multi-byte sequence, UTF-16 unit and CR LF pair at each possible
  // place; the odd sizes make the cuts fall at shifting offsets. A read of 1 splits the output
  // characters as well.
  for (const std::size_t block : {1, 2, 3, 5, 7}) {
    for (const std::size_t read : {1, 3, 4096}) {
      const Decoded d = Decode(bytes, block, read);
      EXPECT_EQ(d.text, whole) << "block " << block << ", read " << read;
    }
  }
  return whole;
}

const std::string kAnselHead = "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME ";
const std::string kUtf8Head = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME ";

// Adds no byte-order mark; a test that wants one puts it in front. Units are written one by one,
// so a surrogate pair stays two units in order. U+00E9 becomes E9 00 when little, 00 E9 otherwise.
std::string Utf16(std::u16string_view text, bool little) {
  std::string out;
  for (const char16_t u : text) {
    const char lo = static_cast<char>(u & 0xFF);
    const char hi = static_cast<char>(u >> 8);
    out += little ? lo : hi;
    out += little ? hi : lo;
  }
  return out;
}

// --- the choice -------------------------------------------------------------

struct ChoiceCase {
  const char* what;
  std::string bytes;
  Encoding encoding;
  // Length in bytes of the mark to skip: 3 for UTF-8, 2 for UTF-16, 0 without one.
  std::size_t bom;
  const char* reason;
};

// The rows fix the order of precedence. A mark wins even over CHAR ANSEL, and NUL bytes settle
// UTF-16 before the CHAR value is looked at. ANSEL, UTF-8 and UTF8 are then believed whatever the
// bytes are, while ANSI, ASCII, IBMPC, MACINTOSH, an unknown value or no value give UTF-8 if the
// whole file is valid and a code page if not. UNICODE without NUL bytes means UTF-8 even when a
// byte is invalid.
TEST(ChooseEncoding, ByteOrderMarkThenNulBytesThenCharValue) {
  // The extra SOUR line puts CHAR third, so a search that looked only at the second line would
  // fail.
  const std::string lf_head = "0 HEAD\n1 SOUR X\n";
  const ChoiceCase cases[] = {
      {"UTF-8 mark",
       "\xEF\xBB\xBF"
       "0 HEAD\n1 CHAR ANSEL\n",
       Encoding::kUtf8, 3, "byte-order mark"},
      {"UTF-16LE mark", "\xFF\xFE" + Utf16(u"0 HEAD\n", true), Encoding::kUtf16Le, 2,
       "byte-order mark"},
      {"UTF-16BE mark", "\xFE\xFF" + Utf16(u"0 HEAD\n", false), Encoding::kUtf16Be, 2,
       "byte-order mark"},
      {"UTF-16LE bare", Utf16(u"0 HEAD\r\n1 CHAR UNICODE\r\n", true), Encoding::kUtf16Le, 0,
       "NUL bytes in the first line"},
      {"UTF-16BE bare", Utf16(u"0 HEAD\n1 CHAR UNICODE\n", false), Encoding::kUtf16Be, 0,
       "NUL bytes in the first line"},
      {"ANSEL",
       lf_head + "1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Jo\xE2"
                 "e\n",
       Encoding::kAnsel, 0, "CHAR ANSEL"},
      {"ANSEL though valid UTF-8", lf_head + "1 CHAR ANSEL\n1 NOTE \xC3\xA9\n", Encoding::kAnsel, 0,
       "CHAR ANSEL"},
      {"UTF-8 though invalid", lf_head + "1 CHAR UTF-8\n1 NOTE \xE9\n", Encoding::kUtf8, 0,
       "CHAR UTF-8"},
      {"UTF8", lf_head + "1 CHAR UTF8\n", Encoding::kUtf8, 0, "CHAR UTF8"},
      {"lower case, blanks", "0 HEAD\n  1   CHAR   utf-8  \n", Encoding::kUtf8, 0, "CHAR utf-8"},
      {"UNICODE without NULs", lf_head + "1 CHAR UNICODE\n1 NOTE \xE9\n", Encoding::kUtf8, 0,
       "CHAR UNICODE, no UTF-16 bytes"},
      {"ANSI valid", lf_head + "1 CHAR ANSI\n1 NOTE Ren\xC3\xA9\n", Encoding::kUtf8, 0,
       "CHAR ANSI, valid UTF-8"},
      {"ANSI invalid", lf_head + "1 CHAR ANSI\n1 NOTE Ren\xE9\n", Encoding::kWindows1252, 0,
       "CHAR ANSI, not valid UTF-8"},
      {"ASCII", lf_head + "1 CHAR ASCII\n", Encoding::kUtf8, 0, "CHAR ASCII, valid UTF-8"},
      {"ASCII with high bytes", lf_head + "1 CHAR ASCII\n1 NOTE \x92\n", Encoding::kWindows1252, 0,
       "CHAR ASCII, not valid UTF-8"},
      {"IBMPC valid", lf_head + "1 CHAR IBMPC\n", Encoding::kUtf8, 0, "CHAR IBMPC, valid UTF-8"},
      {"IBMPC", lf_head + "1 CHAR IBMPC\n1 NOTE \x82\n", Encoding::kCp437, 0,
       "CHAR IBMPC, not valid UTF-8"},
      {"MACINTOSH", lf_head + "1 CHAR MACINTOSH\n1 NOTE \x8E\n", Encoding::kMacRoman, 0,
       "CHAR MACINTOSH, not valid UTF-8"},
      {"unknown value", lf_head + "1 CHAR IBM WINDOWS\n1 NOTE \xE9\n", Encoding::kWindows1252, 0,
       "CHAR IBM WINDOWS, not valid UTF-8"},
      {"none, valid", lf_head + "0 TRLR\n", Encoding::kUtf8, 0, "no CHAR line, valid UTF-8"},
      {"none, invalid", lf_head + "1 NOTE \xE9\n", Encoding::kWindows1252, 0,
       "no CHAR line, not valid UTF-8"},
      {"CR line ends", "0 HEAD\r1 CHAR ANSEL\r0 TRLR\r", Encoding::kAnsel, 0, "CHAR ANSEL"},
      {"CHAR below level 1", lf_head + "2 CHAR ANSEL\n1 NOTE \xE9\n", Encoding::kWindows1252, 0,
       "no CHAR line, not valid UTF-8"},
      {"CHAR outside HEAD", lf_head + "0 @I1@ INDI\n1 CHAR ANSEL\n", Encoding::kUtf8, 0,
       "no CHAR line, valid UTF-8"},
      {"no HEAD first", "0 @I1@ INDI\n1 CHAR ANSEL\n", Encoding::kUtf8, 0,
       "no CHAR line, valid UTF-8"},
      {"empty file", "", Encoding::kUtf8, 0, "no CHAR line, valid UTF-8"},
      {"control bytes in the value", lf_head + "1 CHAR \x01\xE9\n", Encoding::kWindows1252, 0,
       "CHAR ??, not valid UTF-8"},
  };
  for (const ChoiceCase& c : cases) {
    File f = FileOf(c.bytes);
    const EncodingChoice choice = ChooseEncoding(f.get());
    EXPECT_EQ(choice.encoding, c.encoding) << c.what;
    EXPECT_EQ(choice.bom, c.bom) << c.what;
    EXPECT_EQ(choice.reason, c.reason) << c.what;
    // The choice may have read the whole file to test its validity, yet it must leave the stream
    // at the start for whoever reads next.
    EXPECT_EQ(std::ftell(f.get()), 0) << c.what;
  }
}

TEST(ChooseEncoding, ProvesUtf8OverTheWholeFile) {
  // A sequence cut by the check's block end is still valid; one bad byte
  // anywhere makes it a code page.
  std::string big = "0 HEAD\n1 CHAR ANSI\n1 NOTE ";
  // The head is 26 bytes long, and the padding brings the text to kBlockSize - 1. So 0xC3 is the
  // last byte of the first block and 0xA9 the first of the second. The subtraction is unsigned and
  // needs a block larger than the head.
  big += std::string(DecodingSource::kBlockSize - big.size() - 1, 'x');
  big += "\xC3\xA9\n";
  File good = FileOf(big + std::string(300000, 'y') + "\n");
  EXPECT_EQ(ChooseEncoding(good.get()).encoding, Encoding::kUtf8);
  // The bad byte comes after 300000 good ones, so a check of the first blocks alone would still
  // answer UTF-8.
  File bad = FileOf(big + std::string(300000, 'y') + "\xE9\n");
  EXPECT_EQ(ChooseEncoding(bad.get()).encoding, Encoding::kWindows1252);
  // Two bytes of a three-byte sequence at the end of the file: unlike a cut at a block end,
  // nothing can complete it, so the file is not valid UTF-8.
  File cut = FileOf(big + "\xE2\x82");
  EXPECT_EQ(ChooseEncoding(cut.get()).encoding, Encoding::kWindows1252);
}

TEST(ChooseEncoding, ConsoleLine) {
  // The mark's length is part of the choice but is not printed.
  EXPECT_EQ(EncodingLine("in.ged", {Encoding::kUtf8, 3, "byte-order mark"}),
            "kinloom: in.ged: reading UTF-8 (byte-order mark)");
  EXPECT_EQ(EncodingLine("a b.ged", {Encoding::kCp437, 0, "CHAR IBMPC, not valid UTF-8"}),
            "kinloom: a b.ged: reading code page 437 (CHAR IBMPC, not valid UTF-8)");
}

// --- line ends ----------------------------------------------------------------

struct TextCase {
  const char* what;
  std::string bytes;
  std::string text;
};

void ExpectDecoded(const TextCase& c) {
  // Names the row in failures raised inside DecodeEveryWay, which knows only the sizes.
  SCOPED_TRACE(c.what);
  EXPECT_EQ(DecodeEveryWay(c.bytes), c.text);
}

TEST(DecodingSource, EveryLineEndBecomesOneLf) {
  // In the mixed row, CR LF, CR, CR LF and LF follow the A and give four LFs, while the closing LF
  // CR gives two. A missing last line end is not supplied.
  const TextCase cases[] = {
      {"CR LF", kUtf8Head + "A\r\n1 SEX M\r\n", kUtf8Head + "A\n1 SEX M\n"},
      {"CR alone", kUtf8Head + "A\r1 SEX M\r", kUtf8Head + "A\n1 SEX M\n"},
      {"mixed", kUtf8Head + "A\r\n\r\r\n\n1 SEX M\n\r", kUtf8Head + "A\n\n\n\n1 SEX M\n\n"},
      {"no last line end", kUtf8Head + "A\r\n1 SEX M", kUtf8Head + "A\n1 SEX M"},
      {"LF CR is two", kUtf8Head + "A\n\r1 SEX M", kUtf8Head + "A\n\n1 SEX M"},
      {"ANSEL CR",
       kAnselHead + "\xE2"
                    "e\r\xE8u\r\n",
       kAnselHead + "\xC3\xA9\n\xC3\xBC\n"},
      {"UTF-16LE CR LF", "\xFF\xFE" + Utf16(u"0 HEAD\r\n1 X \u00E9\r2 Y\r\n", true),
       "0 HEAD\n1 X \u00E9\n2 Y\n"},
      {"UTF-16BE CR", Utf16(u"0 HEAD\r1 X \u00E9\r\r\n", false), "0 HEAD\n1 X \u00E9\n\n"},
      {"Windows-1252 CR", "0 HEAD\r1 CHAR ANSI\r1 X \xE9\r", "0 HEAD\n1 CHAR ANSI\n1 X \u00E9\n"},
  };
  for (const TextCase& c : cases) ExpectDecoded(c);
}

// --- UTF-8 and UTF-16 --------------------------------------------------------

TEST(DecodingSource, UnicodeFilesComeOutAsNfcUtf8) {
  // Only a mark at the very start is dropped; the same three bytes later in the text stay as
  // U+FEFF. The NUL row needs string literals with the s suffix, as a plain one would end at its
  // first zero byte.
  const TextCase cases[] = {
      {"mark dropped, NFC",
       "\xEF\xBB\xBF"
       "0 HEAD\n1 NAME Rene\xCC\x81 /M\xC3\xBCller/\n",
       "0 HEAD\n1 NAME Ren\u00E9 /M\u00FCller/\n"},
      {"already NFC", kUtf8Head + "\u010Cinggis Qa\u0263an\n",
       kUtf8Head + "\u010Cinggis Qa\u0263an\n"},
      {"four-byte character", kUtf8Head + "\U0001D11E\n", kUtf8Head + "\U0001D11E\n"},
      {"BOM only at the start",
       "\xEF\xBB\xBF"
       "0 HEAD\n1 X \xEF\xBB\xBF\n",
       "0 HEAD\n1 X \uFEFF\n"},
      {"UTF-16LE",
       "\xFF\xFE" + Utf16(u"0 HEAD\n1 NAME \u00C5sa /\u6210\u5409\u601D\u6C57/\n", true),
       "0 HEAD\n1 NAME \u00C5sa /\u6210\u5409\u601D\u6C57/\n"},
      {"UTF-16BE, NFC", "\xFE\xFF" + Utf16(u"0 HEAD\n1 NAME A\u030Asa\n", false),
       "0 HEAD\n1 NAME \u00C5sa\n"},
      {"UTF-16 surrogate pair", "\xFF\xFE" + Utf16(u"0 HEAD\n1 X \U0001F600\n", true),
       "0 HEAD\n1 X \U0001F600\n"},
      {"UTF-16 NUL stays", Utf16(u"0 HEAD\n1 X a", true) + "\0\0"s + Utf16(u"b\n", true),
       "0 HEAD\n1 X a\0b\n"s},
  };
  for (const TextCase& c : cases) ExpectDecoded(c);
}

struct InvalidCase {
  const char* what;
  std::string bytes;
  std::string text;
  long count;
  long first_line;
};

void ExpectInvalid(const InvalidCase& c) {
  SCOPED_TRACE(c.what);
  EXPECT_EQ(DecodeEveryWay(c.bytes), c.text);
  // DecodeEveryWay returns only the text, so the counts need runs of their own to show that they
  // don't depend on the block size either.
  for (const std::size_t block : {std::size_t{1}, std::size_t{4}, DecodingSource::kBlockSize}) {
    const Decoded d = Decode(c.bytes, block);
    EXPECT_EQ(d.invalid, c.count) << "block " << block;
    EXPECT_EQ(d.first_line, c.first_line) << "block " << block;
  }
}

TEST(DecodingSource, InvalidSequencesBecomeReplacementCharacters) {
  const std::string r = "\uFFFD";
  // A byte that cannot continue the sequence before it begins a new one. In C0 AF E0 80 AF no two
  // bytes form a valid start, hence five replacements, whereas E2 82 is a valid start and gives
  // one. For UTF-16 a lone surrogate counts as one, and so does a single byte left at the end.
  const InvalidCase cases[] = {
      {"none", kUtf8Head + "Jo\n", kUtf8Head + "Jo\n", 0, 0},
      {"stray bytes", kUtf8Head + "Jo\xFF /X/\n1 NOTE \x80\x80\n",
       kUtf8Head + "Jo" + r + " /X/\n1 NOTE " + r + r + "\n", 3, 4},
      // One replacement for the longest valid start of a sequence.
      {"cut sequence", kUtf8Head + "a\xE2\x82 b\n", kUtf8Head + "a" + r + " b\n", 1, 4},
      {"overlong", kUtf8Head + "\xC0\xAF\xE0\x80\xAF\n", kUtf8Head + r + r + r + r + r + "\n", 5,
       4},
      {"surrogate", kUtf8Head + "\xED\xA0\x80\n", kUtf8Head + r + r + r + "\n", 3, 4},
      {"above U+10FFFF", kUtf8Head + "\xF4\x90\x80\x80\n", kUtf8Head + r + r + r + r + "\n", 4, 4},
      {"cut at the end", kUtf8Head + "a\xF0\x9F\x98", kUtf8Head + "a" + r, 1, 4},
      {"lines counted by CR", "0 HEAD\r1 CHAR UTF-8\r\n\r1 X \xFF\r",
       "0 HEAD\n1 CHAR UTF-8\n\n1 X " + r + "\n", 1, 4},
      {"lone surrogates",
       "\xFF\xFE" + Utf16(u"0 HEAD\n1 X ", true) +
           "\x00\xD8"
           "a\x00"
           "\x00\xDC\n\x00"s,
       "0 HEAD\n1 X " + r + "a" + r + "\n", 2, 2},
      {"odd byte at the end", "\xFF\xFE" + Utf16(u"0 HEAD\n", true) + "a", "0 HEAD\n" + r, 1, 2},
      {"Windows-1252 gaps", "0 HEAD\n1 CHAR ANSI\n1 X \x81\x8D\x8F\x90\x9D\n",
       "0 HEAD\n1 CHAR ANSI\n1 X " + r + r + r + r + r + "\n", 5, 3},
      {"ANSEL gaps", kAnselHead + "\x80\xAF\xBB\xC9\xD0\xFC\xFD\xFF\n",
       kAnselHead + r + r + r + r + r + r + r + r + "\n", 8, 4},
  };
  for (const InvalidCase& c : cases) ExpectInvalid(c);
}

TEST(DecodingSource, WarnsOnceAfterTheFirstPassAndCountsItOnce) {
  const std::string bytes = kUtf8Head + "Jo\xFF\n1 NOTE \xFE\n";
  File f = FileOf(bytes);
  std::ostringstream err;
  Warnings warnings(&err);
  DecodingSource source(f.get(), ChooseEncoding(f.get()), &warnings, "in.ged", 5);
  const std::string first = ReadAll(source, 7);
  EXPECT_EQ(err.str(),
            "kinloom: warning: in.ged: 2 invalid byte sequences replaced by U+FFFD, the first on "
            "line 4\n");
  // A second pass over the same file must give the same text, and must neither add to the count
  // nor warn again.
  source.Rewind();
  EXPECT_EQ(ReadAll(source, 4096), first);
  // The finished pass has already reported, so asking once more adds no warning and the total
  // stays 1.
  source.ReportInvalid(warnings, "in.ged");
  EXPECT_EQ(source.invalid_count(), 2);
  EXPECT_EQ(warnings.total(), 1);

  File one = FileOf(kUtf8Head + "Jo\xFF\n");
  // Without a Warnings object the source only counts, and the caller reports later under a name of
  // its choice. With one sequence the message is in the singular and drops "the first".
  DecodingSource single(one.get(), ChooseEncoding(one.get()));
  ReadAll(single, 4096);
  std::ostringstream err1;
  Warnings shown(&err1);
  single.ReportInvalid(shown, "x.ged");
  EXPECT_EQ(err1.str(),
            "kinloom: warning: x.ged: 1 invalid byte sequence replaced by U+FFFD, on line 4\n");
}

TEST(DecodingSource, RewindAfterPartOfThePassCountsAfresh) {
  File f = FileOf(kUtf8Head + "\xFF\n" + std::string(100, 'x') + "\n");
  DecodingSource source(f.get(), ChooseEncoding(f.get()), nullptr, {}, 16);
  char buf[8];
  // Takes just "0 HEAD\n1" and leaves the pass unfinished. Rewind must forget what was decoded but
  // not yet handed out, or the next text would not begin with the head, as the last check
  // requires.
  source.Read(buf, sizeof buf);
  source.Rewind();
  const std::string text = ReadAll(source, 4096);
  EXPECT_EQ(source.invalid_count(), 1);
  EXPECT_EQ(text.substr(0, kUtf8Head.size()), kUtf8Head);
}

TEST(DecodingSource, OverlongLinesAreHandedOnInPieces) {
  // Without a line end in sight the text is still streamed, and stays valid.
  std::string line;
  // Gives 1.2 million bytes in one line, with a combining accent after each e.
  for (int k = 0; k < 300000; ++k) line += "e\xCC\x81 ";
  const std::string bytes = kUtf8Head + line + "\n0 TRLR\n";
  const Decoded d = Decode(bytes);
  EXPECT_TRUE(IsValidUtf8(d.text));
  // Three LFs from the head, one after the long line and one after TRLR; a sixth would mean that a
  // line end was put in between pieces.
  EXPECT_EQ(std::count(d.text.begin(), d.text.end(), '\n'), 5);
  // Each three-byte pair shrinks to two bytes. A piece that ended between an e and its accent
  // would leave them uncomposed and the text a byte longer.
  EXPECT_EQ(d.text.size(), bytes.size() - 300000);  // each e + U+0301 is one é
}

// --- ANSEL --------------------------------------------------------------------

struct AnselCase {
  unsigned char byte;
  // For a combining mark this holds the base letter a together with the mark.
  const char* utf8;
};

TEST(Ansel, EverySpecialCharacter) {
  // These 41 rows match the number of special characters that the ANSEL table test counts, so a
  // new table entry needs a row here too.
  const AnselCase cases[] = {
      {0xA1, "Ł"}, {0xA2, "Ø"}, {0xA3, "Đ"}, {0xA4, "Þ"}, {0xA5, "Æ"}, {0xA6, "Œ"}, {0xA7, "ʹ"},
      {0xA8, "·"}, {0xA9, "♭"}, {0xAA, "®"}, {0xAB, "±"}, {0xAC, "Ơ"}, {0xAD, "Ư"}, {0xAE, "ʼ"},
      {0xB0, "ʻ"}, {0xB1, "ł"}, {0xB2, "ø"}, {0xB3, "đ"}, {0xB4, "þ"}, {0xB5, "æ"}, {0xB6, "œ"},
      {0xB7, "ʺ"}, {0xB8, "ı"}, {0xB9, "£"}, {0xBA, "ð"}, {0xBC, "ơ"}, {0xBD, "ư"}, {0xBE, "□"},
      {0xBF, "■"}, {0xC0, "°"}, {0xC1, "ℓ"}, {0xC2, "℗"}, {0xC3, "©"}, {0xC4, "♯"}, {0xC5, "¿"},
      {0xC6, "¡"}, {0xC7, "ß"}, {0xC8, "€"}, {0xCD, "e"}, {0xCE, "o"}, {0xCF, "ß"},
  };
  for (const AnselCase& c : cases) {
    // The x and y show that the neighbouring bytes are neither swallowed nor changed.
    const Decoded d = Decode(kAnselHead + "x" + static_cast<char>(c.byte) + "y\n");
    EXPECT_EQ(d.text, kAnselHead + "x" + c.utf8 + "y\n") << std::hex << int{c.byte};
    EXPECT_EQ(d.invalid, 0);
  }
}

TEST(Ansel, EveryCombiningMarkGoesAfterItsBase) {
  // ANSEL writes the mark before its letter and Unicode after it, so E2 61 becomes a + U+0301 and
  // NFC makes that á. Rows with an escape have no composed letter and stay two characters.
  const AnselCase cases[] = {
      {0xE0, "ả"},       {0xE1, "à"},       {0xE2, "á"},       {0xE3, "â"},       {0xE4, "ã"},
      {0xE5, "ā"},       {0xE6, "ă"},       {0xE7, "ȧ"},       {0xE8, "ä"},       {0xE9, "ǎ"},
      {0xEA, "å"},       {0xEB, "a\uFE20"}, {0xEC, "a\uFE21"}, {0xED, "a\u0315"}, {0xEE, "a\u030B"},
      {0xEF, "a\u0310"}, {0xF0, "a\u0327"}, {0xF1, "ą"},       {0xF2, "ạ"},       {0xF3, "a\u0324"},
      {0xF4, "ḁ"},       {0xF5, "a\u0333"}, {0xF6, "a\u0332"}, {0xF7, "a\u0326"}, {0xF8, "a\u031C"},
      {0xF9, "a\u032E"}, {0xFA, "a\uFE22"}, {0xFB, "a\uFE23"}, {0xFE, "a\u0313"},
  };
  for (const AnselCase& c : cases) {
    const Decoded d = Decode(kAnselHead + "x" + static_cast<char>(c.byte) + "ay\n");
    EXPECT_EQ(d.text, kAnselHead + "x" + c.utf8 + "y\n") << std::hex << int{c.byte};
    EXPECT_EQ(d.invalid, 0);
  }
}

TEST(Ansel, MarksComposeStackAndLoseNoBase) {
  // Stacked marks keep their order in the file: E3 E2 a composes fully to U+1EA5, but E2 E3 a
  // gives U+00E1 followed by U+0302. An unassigned byte still serves as a base, its U+FFFD taking
  // the mark. Literals are split where a hex digit follows an escape, as "\xE2a" would be read as
  // one number.
  const TextCase cases[] = {
      {"composed letters",
       kAnselHead + "D'AUBIGN\xE2"
                    "E, Fran\xF0"
                    "coise /M\xE8uller/\n",
       kAnselHead + "D'AUBIGN\u00C9, Fran\u00E7oise /M\u00FCller/\n"},
      {"stacked marks",
       kAnselHead + "\xE3\xE2"
                    "a \xE2\xE3"
                    "a\n",
       kAnselHead + "\u1EA5 \u00E1\u0302\n"},
      {"on a special letter", kAnselHead + "\xE2\xB2 \xE5\xB5\n", kAnselHead + "\u01FF \u01E3\n"},
      {"special letters", kAnselHead + "\xA1ukasz /\xE7Zak/ \xA5rnes \xB8\n",
       kAnselHead + "\u0141ukasz /\u017Bak/ \u00C6rnes \u0131\n"},
      // A mark without a base letter is dropped: at the end of a value or of
      // the file, before a blank or a control.
      {"mark at the line end", kAnselHead + "Jos\xE2\n2 DATE 1900\xE8\xE2\r\n",
       kAnselHead + "Jos\n2 DATE 1900\n"},
      {"mark before a blank", kAnselHead + "a\xE2 b \xE8\tc\n", kAnselHead + "a b \tc\n"},
      {"mark at the end of the file", kAnselHead + "Jo\xE2", kAnselHead + "Jo"},
      {"mark before an unassigned byte", kAnselHead + "\xE2\x80x\n",
       kAnselHead + "\uFFFD\u0301x\n"},
      {"ligature halves",
       kAnselHead + "\xEBts\xEC"
                    "a\n",
       kAnselHead + "t\uFE20sa\uFE21\n"},
  };
  for (const TextCase& c : cases) ExpectDecoded(c);
}

// --- code pages ---------------------------------------------------------------

TEST(CodePages, AFewBytesOfEach) {
  // In each row the high bytes are not valid UTF-8, which is what makes the choice fall on the
  // code page. Bytes below 0x80 pass unchanged, controls such as 0x01 and 0x7F included.
  const TextCase cases[] = {
      {"Windows-1252", "0 HEAD\n1 CHAR ANSI\n1 X \x80\x8A\x93\x94\x9F\xA0\xE9\xFF\n",
       "0 HEAD\n1 CHAR ANSI\n1 X €Š“”Ÿ\u00A0éÿ\n"},
      {"code page 437", "0 HEAD\n1 CHAR IBMPC\n1 X \x80\x81\x9E\xB0\xE1\xE6\xFF\x01\x7F\n",
       "0 HEAD\n1 CHAR IBMPC\n1 X Çü₧░ßµ\u00A0\x01\x7F\n"},
      {"Mac Roman", "0 HEAD\n1 CHAR MACINTOSH\n1 X \x80\x8E\xA7\xCA\xDB\xDE\xF0\xFF\n",
       "0 HEAD\n1 CHAR MACINTOSH\n1 X Äéß\u00A0€ﬁ\uF8FFˇ\n"},
  };
  for (const TextCase& c : cases) ExpectDecoded(c);
}

}  // namespace
}  // namespace kinloom
