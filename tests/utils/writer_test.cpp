#include "utils/writer.h"

#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kinloom {
namespace {

// The bytes a writer with the given buffer capacity leaves in its file.
template <typename Fill>
std::string Capture(std::size_t capacity, Fill fill) {
  std::FILE* f = std::tmpfile();
  const int fd = dup(fileno(f));  // the file outlives the writer's fclose
  CrlfWriter w(f, capacity);
  fill(w);
  EXPECT_TRUE(w.Close());
  std::FILE* back = fdopen(fd, "rb");
  std::rewind(back);
  std::string got;
  for (int c; (c = std::fgetc(back)) != EOF;) got += static_cast<char>(c);
  std::fclose(back);
  return got;
}

std::string Crlf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(CrlfWriter, EveryLineEndBecomesCrLfAtAnyBufferSize) {
  std::string text = "<html><head>\n\n\nabcdefghijklmnopqrstuvwxyz\n";
  for (int k = 0; k < 50; ++k) text += std::string(static_cast<std::size_t>(k), 'x') + "\n\r\n";
  text += "no line end at the end";
  for (const std::size_t capacity : {0u, 1u, 2u, 3u, 7u, 8u, 9u, 17u, 64u, 65536u}) {
    // Pieces of every size, so that line ends fall on every buffer position.
    const std::string got = Capture(capacity, [&text](CrlfWriter& w) {
      for (std::size_t at = 0, step = 1; at < text.size(); at += step, step = step % 13 + 1)
        w.Put(std::string_view(text).substr(at, step));
    });
    EXPECT_EQ(got, Crlf(text)) << capacity;
    EXPECT_EQ(Capture(capacity, [&text](CrlfWriter& w) { w.Put(text); }), Crlf(text)) << capacity;
  }
  EXPECT_EQ(Capture(64, [](CrlfWriter& w) { w.Put(""); }), "");
}

TEST(CrlfWriter, LiteralsLeaveTheSameBytesAsTexts) {
  for (const std::size_t capacity : {0u, 1u, 2u, 5u, 64u}) {
    const std::string got = Capture(capacity, [](CrlfWriter& w) {
      w.Put<"<b>">();
      w.Put<"">();
      w.Put<"\n">();
      w.Put<"Parents:<blockquote>\n">();
      w.Put<"a\n\nb">();
    });
    EXPECT_EQ(got, Crlf("<b>\nParents:<blockquote>\na\n\nb")) << capacity;
  }
}

TEST(CrlfWriter, ABufferHandedOnLeavesNothingBehind) {
  // The first writer leaves line ends all over the buffer that the next one
  // is given; the next one's texts must be read for their own bytes only.
  EXPECT_EQ(Capture(64, [](CrlfWriter& w) { w.Put(std::string(40, '\n')); }),
            Crlf(std::string(40, '\n')));
  EXPECT_EQ(Capture(64,
                    [](CrlfWriter& w) {
                      w.Put("ab");
                      w.Put("c");
                      w.Put("defghijkl");
                    }),
            "abcdefghijkl");
}

TEST(CrlfWriter, NumbersAreWrittenAsPercentLi) {
  const std::string got = Capture(4, [](CrlfWriter& w) {
    for (const long v : {0L, 7L, -7L, 19L, 1234567890L, LONG_MAX, LONG_MIN}) {
      w.PutNumber(v);
      w.Put(" ");
    }
    w.PutF("%li|%s\n", -42L, "x");
  });
  EXPECT_EQ(got, "0 7 -7 19 1234567890 " + std::to_string(LONG_MAX) + " " +
                     std::to_string(LONG_MIN) + " -42|x\r\n");
}

TEST(CrlfWriter, AWriterNeverOpenedOrMovedFromIgnoresText) {
  CrlfWriter w;
  w.Put("text\n");
  w.Put<"text">();
  w.PutNumber(3);
  EXPECT_FALSE(w.is_open());
  EXPECT_TRUE(w.Close());

  const std::string got = Capture(64, [](CrlfWriter& first) {
    first.Put("a");
    CrlfWriter second(std::move(first));
    first.Put("lost");  // NOLINT(bugprone-use-after-move): the point of the test
    first.Put<"lost">();
    second.Put("b\n");
    first = std::move(second);
    second.Put("lost");
    first.Put("c");
  });
  EXPECT_EQ(got, "ab\r\nc");
}

}  // namespace
}  // namespace kinloom
