#pragma once

// First bytes of each media type: enough for recognising a file, not for
// playing it.

#include <string>
#include <string_view>

namespace kinloom::testing {

inline std::string Bytes(std::string_view s) {
  return std::string(s);
}

inline const std::string kJpegHead = Bytes(std::string_view("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11));
inline const std::string kPngHead = Bytes(std::string_view("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
inline const std::string kMp3Head = Bytes(std::string_view("ID3\x04\0\0\0\0\0\0", 10));
inline const std::string kMp3FrameHead = Bytes(std::string_view("\xFF\xFB\x90\x64", 4));
inline const std::string kOgaHead = Bytes(
    std::string_view("OggS\0\x02\0\0\0\0\0\0\0\0\x01\0\0\0\0\0\0\0\0\0\0\0\x01\x1E\x01vorbis", 34));
inline const std::string kOgvHead = Bytes(
    std::string_view("OggS\0\x02\0\0\0\0\0\0\0\0\x01\0\0\0\0\0\0\0\0\0\0\0\x01\x2A\x80theora", 35));
inline const std::string kVttText = "WEBVTT\n\n00:00.000 --> 00:01.000\nBonjour\n";

}  // namespace kinloom::testing
