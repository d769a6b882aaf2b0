#pragma once

// Thumbnails of the images a site links: a small one for lists and a larger
// one for the page, as JPEG without metadata (no camera, no place), turned
// the way the camera's orientation tag says and cut to the GEDCOM 7 CROP.
// Images come from files nobody checked, so the image library's loaders that
// are not meant for untrusted input are blocked, and an image whose header
// claims more pixels than the cap is refused before anything is decoded.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kinloom {

// GEDCOM 7 CROP, in pixels of the image as it is shown (after its
// orientation is applied). An absent height or width reaches the edge.
struct ImageCrop {
  long top = 0;
  long left = 0;
  std::optional<long> height;
  std::optional<long> width;
};

struct ThumbnailSettings {
  int small_box = 200;                     // the longest side of the list thumbnail at most
  int large_box = 800;                     // and of the page's
  int quality = 80;                        // JPEG quality
  std::uint64_t max_pixels = 200'000'000;  // width × height the header may claim
};

struct Thumbnail {
  std::string jpeg;
  int width = 0;
  int height = 0;
};

enum class ThumbnailStatus { kOk, kTooManyPixels, kUndecodable };

struct Thumbnails {
  ThumbnailStatus status = ThumbnailStatus::kUndecodable;
  Thumbnail small;
  Thumbnail large;
  bool crop_ignored = false;  // the CROP lay outside the image
  std::string error;          // kUndecodable: the image library's reason, one line
};

// The thumbnails of an image file, or of an image held in memory (an entry
// of a GEDZIP archive).
Thumbnails ThumbnailsOfFile(const std::filesystem::path& path, const std::optional<ImageCrop>& crop,
                            const ThumbnailSettings& settings = {});
Thumbnails ThumbnailsOfBytes(std::string_view bytes, const std::optional<ImageCrop>& crop,
                             const ThumbnailSettings& settings = {});

// The width and height an image file's header gives, or nullopt (for the
// thumbnails an earlier publication made).
std::optional<std::pair<int, int>> ImageSizeOf(const std::filesystem::path& path);

}  // namespace kinloom
