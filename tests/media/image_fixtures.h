#pragma once

// Images made at run time with the image library, and hand-made image
// headers, so that no binary fixture is kept in the tree.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vips/vips.h>

namespace kinloom::testing {

// A JPEG of w × h, white on its left half and black on its right, with the
// EXIF orientation tag set when orientation is not 0, and where it was
// taken (Versailles) when gps.
inline std::string HalfWhiteJpeg(int w, int h, int orientation = 0, bool gps = false) {
  if (vips_init("kinloom-tests") != 0) throw std::runtime_error("vips_init failed");
  VipsImage* black = nullptr;
  if (vips_black(&black, w, h, "bands", 3, nullptr) != 0)
    throw std::runtime_error("vips_black failed");
  double white[3] = {255, 255, 255};
  if (vips_draw_rect(black, white, 3, 0, 0, w / 2, h, "fill", TRUE, nullptr) != 0)
    throw std::runtime_error("vips_draw_rect failed");
  VipsImage* image = nullptr;
  vips_cast(black, &image, VIPS_FORMAT_UCHAR, nullptr);
  g_object_unref(black);
  if (orientation != 0) vips_image_set_int(image, VIPS_META_ORIENTATION, orientation);
  if (gps) {
    vips_image_set_string(image, "exif-ifd3-GPSLatitudeRef", "N");
    vips_image_set_string(image, "exif-ifd3-GPSLatitude", "48/1 48/1 17/1");
    vips_image_set_string(image, "exif-ifd3-GPSLongitudeRef", "E");
    vips_image_set_string(image, "exif-ifd3-GPSLongitude", "2/1 7/1 13/1");
  }
  void* buf = nullptr;
  std::size_t len = 0;
  const int r = vips_jpegsave_buffer(image, &buf, &len, "Q", 90, nullptr);
  g_object_unref(image);
  if (r != 0) throw std::runtime_error("vips_jpegsave_buffer failed");
  std::string jpeg(static_cast<const char*>(buf), len);
  g_free(buf);
  return jpeg;
}

// A PNG of w × h, black and fully transparent.
inline std::string TransparentPng(int w, int h) {
  if (vips_init("kinloom-tests") != 0) throw std::runtime_error("vips_init failed");
  VipsImage* black = nullptr;
  VipsImage* image = nullptr;
  vips_black(&black, w, h, "bands", 4, nullptr);
  vips_cast(black, &image, VIPS_FORMAT_UCHAR, nullptr);
  g_object_unref(black);
  void* buf = nullptr;
  std::size_t len = 0;
  const int r = vips_pngsave_buffer(image, &buf, &len, nullptr);
  g_object_unref(image);
  if (r != 0) throw std::runtime_error("vips_pngsave_buffer failed");
  std::string png(static_cast<const char*>(buf), len);
  g_free(buf);
  return png;
}

inline std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline std::string BigEndian32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

inline std::string PngChunk(std::string_view type, std::string_view data) {
  const std::string body = std::string(type) + std::string(data);
  return BigEndian32(static_cast<std::uint32_t>(data.size())) + body + BigEndian32(Crc32(body));
}

// A PNG of a few dozen bytes whose header claims width × height pixels: the
// "image bomb" a decoder must refuse before it allocates them.
inline std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
  const std::string ihdr =
      BigEndian32(width) + BigEndian32(height) + std::string("\x08\x02\0\0\0", 5);
  // A valid zlib stream of a few zero bytes: far too few for the rows.
  const std::string idat("\x78\x9C\x63\x60\x00\x00\x00\x02\x00\x01", 10);
  return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IDAT", idat) +
         PngChunk("IEND", "");
}

}  // namespace kinloom::testing
