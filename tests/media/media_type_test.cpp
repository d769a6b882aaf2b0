#include "media/media_type.h"

#include <string>

#include <gtest/gtest.h>

#include "media_fixtures.h"

namespace kinloom::testing {
namespace {

std::string B(std::string_view s) {
  return std::string(s);
}

struct SniffCase {
  std::string name;
  std::string head;
  std::string mime;  // empty: refused
};

TEST(SniffMediaTest, TellsEachTypeByItsFirstBytesAndRefusesTheRest) {
  const SniffCase cases[] = {
      {"jpeg", kJpegHead, "image/jpeg"},
      {"png", kPngHead, "image/png"},
      {"gif", "GIF89a\x01\0\x01\0", "image/gif"},
      {"webp", B(std::string_view("RIFF\x24\0\0\0WEBPVP8 ", 16)), "image/webp"},
      {"wav", B(std::string_view("RIFF\x24\0\0\0WAVEfmt ", 16)), "audio/wav"},
      {"tiff little-endian", B(std::string_view("II*\0\x08\0\0\0", 8)), "image/tiff"},
      {"tiff big-endian", B(std::string_view("MM\0*\0\0\0\x08", 8)), "image/tiff"},
      {"bmp", B(std::string_view("BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18)), "image/bmp"},
      {"'BM' text is no bitmap", "BMW Isetta, 1956\n", "text/plain"},
      {"heic",
       B(std::string_view("\0\0\0\x18"
                          "ftypheic\0\0\0\0mif1heic",
                          24)),
       "image/heic"},
      {"avif",
       B(std::string_view("\0\0\0\x1C"
                          "ftypavif\0\0\0\0avifmif1miaf",
                          28)),
       "image/avif"},
      {"mp4",
       B(std::string_view("\0\0\0\x18"
                          "ftypisom\0\0\x02\0isomiso2",
                          24)),
       "video/mp4"},
      {"m4a",
       B(std::string_view("\0\0\0\x18"
                          "ftypM4A \0\0\0\0M4A isom",
                          24)),
       "audio/mp4"},
      {"mov",
       B(std::string_view("\0\0\0\x14"
                          "ftypqt  \0\0\0\0qt  ",
                          20)),
       "video/quicktime"},
      {"pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", "application/pdf"},
      {"mp3 with a tag", kMp3Head, "audio/mpeg"},
      {"mp3 frame", kMp3FrameHead, "audio/mpeg"},
      {"aac frame (layer 0) is not mp3", B(std::string_view("\xFF\xF1\x50\x80", 4)), ""},
      {"oga", kOgaHead, "audio/ogg"},
      {"ogv", kOgvHead, "video/ogg"},
      {"flac", B(std::string_view("fLaC\0\0\0\x22", 8)), "audio/flac"},
      {"webm", B(std::string_view("\x1A\x45\xDF\xA3\x9F\x42\x82\x84webm\x42\x87", 14)),
       "video/webm"},
      {"mkv", B(std::string_view("\x1A\x45\xDF\xA3\xA3\x42\x82\x88matroska", 16)),
       "video/x-matroska"},
      {"webvtt", kVttText, "text/vtt"},
      {"webvtt after a byte-order mark", "\xEF\xBB\xBFWEBVTT", "text/vtt"},
      {"WEBVTTX is plain text", "WEBVTTX\n", "text/plain"},
      {"plain UTF-8 text", "Louis XIV, roi de France\r\nné à Saint-Germain\n", "text/plain"},
      {"text cut inside a character", "Fran\xC3", "text/plain"},
      {"Latin-1 text", "Fran\xE7ois\n", ""},
      {"overlong UTF-8", "\xC0\xAF", ""},
      {"UTF-8 surrogate", "\xED\xA0\x80", ""},
      {"control character", B(std::string_view("abc\0def", 7)), ""},
      {"html", "<!DOCTYPE html><title>x</title>", ""},
      {"html without a doctype", "  \n<html><body>hi</body></html>", ""},
      {"script inside text", "Photo notes\n<SCRIPT>alert(1)</script>", ""},
      {"svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", ""},
      {"xml", "<?xml version=\"1.0\"?><a/>", ""},
      {"shell script", "#!/bin/sh\nrm -rf ~\n", ""},
      {"GEDCOM data", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n", ""},
      {"GEDCOM data after a byte-order mark",
       "\xEF\xBB\xBF"
       "0 HEAD\r\n",
       ""},
      {"text that names a GEDCOM header", "Notes: the file starts with 0 HEAD\n", "text/plain"},
      {"unknown binary",
       B(std::string_view("\x7F"
                          "ELF\x02\x01\x01\0",
                          8)),
       ""},
      {"empty file", "", ""},
  };
  for (const SniffCase& c : cases) {
    const std::optional<MediaType> type = SniffMedia(c.head);
    EXPECT_EQ(type ? std::string(type->mime) : "", c.mime) << c.name;
  }
}

TEST(SniffMediaTest, OnlyRasterImagesTheLibraryDecodesGetThumbnails) {
  EXPECT_TRUE(IsThumbnailable(*SniffMedia(kJpegHead)));
  EXPECT_TRUE(IsThumbnailable(*SniffMedia(kPngHead)));
  EXPECT_FALSE(IsThumbnailable(*SniffMedia("%PDF-1.4")));
  EXPECT_FALSE(IsThumbnailable(*SniffMedia(kMp3Head)));
  EXPECT_FALSE(IsThumbnailable(*SniffMedia("some text")));
}

}  // namespace
}  // namespace kinloom::testing
