/*
 * Tells whether an image carries GPS, XMP or IPTC fields, and encodes an image anew without its
 * metadata. The public functions wrap a path or bytes in an ImageSource, so both kinds share one
 * implementation. When libvips fails on an image its error buffer is cleared, as callers learn the
 * outcome from the return value alone.
 */
#include "media/image_location.h"

#include <cstring>

#include "media/image_library.h"

namespace kinloom {
namespace {

bool HoldsLocation(const ImageSource& source) {
  if (!StartImageLibrary()) return false;
  const Image image = source.Open(VIPS_ACCESS_SEQUENTIAL);
  if (!image) {
    vips_error_clear();
    return false;
  }
  // The caller owns this array and its strings. The loop therefore sets held instead of returning,
  // so that g_strfreev is reached.
  gchar** fields = vips_image_get_fields(image.get());
  bool held = false;
  for (gchar** f = fields; *f != nullptr; ++f) {
    // libvips names the GPS block's tags "exif-ifd3-…".
    if (std::strncmp(*f, "exif-ifd3-", 10) == 0 || std::strcmp(*f, VIPS_META_XMP_NAME) == 0 ||
        std::strcmp(*f, VIPS_META_IPTC_NAME) == 0)
      held = true;
  }
  g_strfreev(fields);
  return held;
}

std::optional<RewrittenImage> WithoutMetadata(const ImageSource& source, std::uint64_t max_pixels) {
  if (!StartImageLibrary()) return std::nullopt;
  // Random access, because turning an image upright may ask for its rows out of order.
  Image image = source.Open(VIPS_ACCESS_RANDOM);
  // Checked before any pixel is decoded, and multiplied in 64 bits: 50000 × 50000 is
  // 2,500,000,000, more than a 32-bit int holds.
  if (!image ||
      static_cast<std::uint64_t>(image.width()) * static_cast<std::uint64_t>(image.height()) >
          max_pixels) {
    vips_error_clear();
    return std::nullopt;
  }
  Image upright;
  void* buf = nullptr;
  std::size_t len = 0;
  const bool alpha = vips_image_hasalpha(image.get());
  // The save runs only when the rotation succeeded. JPEG has no transparency, so an image with
  // alpha becomes a PNG.
  if (vips_autorot(image.get(), upright.out(), nullptr) != 0 ||
      (alpha ? vips_pngsave_buffer(upright.get(), &buf, &len, "strip", TRUE, nullptr)
             : vips_jpegsave_buffer(upright.get(), &buf, &len, "Q", 92, "strip", TRUE,
                                    "optimize_coding", TRUE, nullptr)) != 0) {
    vips_error_clear();
    return std::nullopt;
  }
  // libvips allocated buf through GLib, so the bytes are copied out and buf goes back with g_free.
  std::string bytes(static_cast<const char*>(buf), len);
  g_free(buf);
  const std::optional<MediaType> type = SniffMedia(bytes);
  if (!type) return std::nullopt;
  return RewrittenImage{std::move(bytes), *type};
}

}  // namespace

bool FileHoldsLocation(const std::filesystem::path& path) {
  return HoldsLocation(ImageSource{&path, {}});
}

bool BytesHoldLocation(std::string_view bytes) {
  return HoldsLocation(ImageSource{nullptr, bytes});
}

std::optional<RewrittenImage> FileWithoutMetadata(const std::filesystem::path& path,
                                                  std::uint64_t max_pixels) {
  return WithoutMetadata(ImageSource{&path, {}}, max_pixels);
}

std::optional<RewrittenImage> BytesWithoutMetadata(std::string_view bytes,
                                                   std::uint64_t max_pixels) {
  return WithoutMetadata(ImageSource{nullptr, bytes}, max_pixels);
}

}  // namespace kinloom
