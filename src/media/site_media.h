#pragma once

// One media file into the site's media folder: its copy under a name made
// from its content and, for an image, both thumbnails. The thumbnails are
// named after the copy and the settings that shaped them (CROP, sizes), so
// that a publication that finds them from an earlier one neither makes nor
// writes them again, and their files keep their modification times.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "media/media_type.h"
#include "media/thumbnails.h"

namespace kinloom {

class Gedzip;

struct SiteImage {
  std::string name;  // in the media folder
  int width = 0;
  int height = 0;
};

struct SiteMedia {
  std::string file;        // the copy's name in the media folder
  MediaType type;          // the copy's: a rewritten image may have become JPEG or PNG
  bool rewritten = false;  // its metadata stripped, so not the original's bytes
  // Images that decoded; a file that did not is linked without them.
  std::optional<SiteImage> small;
  std::optional<SiteImage> large;
  // kOk also for media that are no image; otherwise why there are no
  // thumbnails, with the image library's reason in error.
  ThumbnailStatus thumbnails = ThumbnailStatus::kOk;
  bool crop_ignored = false;
  std::string error;
};

// An image that holds a location is copied rewritten without its metadata.
// nullopt: the file could not be read, an image with a location could not be
// rewritten, or the folder not written (nothing is then left in it).
std::optional<SiteMedia> PublishMediaFile(const std::filesystem::path& media_dir,
                                          const std::filesystem::path& source,
                                          const MediaType& type,
                                          const std::optional<ImageCrop>& crop,
                                          const ThumbnailSettings& settings = {});
// The same for an entry of a GEDZIP archive, read from the archive as a
// stream; an image is held in memory (for its thumbnails and the check of
// its metadata) only up to max_image_bytes, and above it is not published.
std::optional<SiteMedia> PublishGedzipEntry(const std::filesystem::path& media_dir, Gedzip& zip,
                                            std::uint64_t index, const MediaType& type,
                                            const std::optional<ImageCrop>& crop,
                                            const ThumbnailSettings& settings = {},
                                            std::uint64_t max_image_bytes = std::uint64_t{256}
                                                                            << 20);

}  // namespace kinloom
