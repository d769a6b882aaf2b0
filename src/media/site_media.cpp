#include "media/site_media.h"

#include <functional>

#include "media/content_store.h"
#include "media/gedzip.h"
#include "utils/fatal.h"

namespace fs = std::filesystem;

namespace kinloom {
namespace {

struct ThumbnailNames {
  std::string small, large;
};

ThumbnailNames NamesOf(const std::string& copy, const std::optional<ImageCrop>& crop,
                       const ThumbnailSettings& settings) {
  const std::string key = Format(
      "%s|%ld,%ld,%ld,%ld|%d,%d,%d", copy.c_str(), crop ? crop->top : -1L, crop ? crop->left : -1L,
      crop ? crop->height.value_or(-1) : -1L, crop ? crop->width.value_or(-1) : -1L,
      settings.small_box, settings.large_box, settings.quality);
  Sha256 sha;
  sha.Update(key);
  const std::string hex = sha.HexDigest().substr(0, 16);
  return {hex + "-s.jpg", hex + "-l.jpg"};
}

// The thumbnails an earlier publication left, when both are there.
bool FoundBefore(const fs::path& dir, const ThumbnailNames& names, SiteMedia& media) {
  const std::optional<std::pair<int, int>> small = ImageSizeOf(dir / names.small);
  const std::optional<std::pair<int, int>> large =
      small ? ImageSizeOf(dir / names.large) : std::nullopt;
  if (!large) return false;
  media.small = SiteImage{names.small, small->first, small->second};
  media.large = SiteImage{names.large, large->first, large->second};
  return true;
}

// Makes the thumbnails (make is handed the crop and settings) unless an
// earlier publication did.
bool AddThumbnails(const fs::path& dir, const std::optional<ImageCrop>& crop,
                   const ThumbnailSettings& settings, const std::function<Thumbnails()>& make,
                   SiteMedia& media) {
  const ThumbnailNames names = NamesOf(media.file, crop, settings);
  if (FoundBefore(dir, names, media)) return true;
  const Thumbnails made = make();
  media.thumbnails = made.status;
  media.crop_ignored = made.crop_ignored;
  media.error = made.error;
  if (made.status != ThumbnailStatus::kOk) return true;
  if (!StoreBytesAs(dir, names.small, made.small.jpeg) ||
      !StoreBytesAs(dir, names.large, made.large.jpeg))
    return false;
  media.small = SiteImage{names.small, made.small.width, made.small.height};
  media.large = SiteImage{names.large, made.large.width, made.large.height};
  return true;
}

}  // namespace

std::optional<SiteMedia> PublishMediaFile(const fs::path& media_dir, const fs::path& source,
                                          const MediaType& type,
                                          const std::optional<ImageCrop>& crop,
                                          const ThumbnailSettings& settings) {
  const std::optional<StoredFile> copy = StoreFile(media_dir, source, type.extension);
  if (!copy) return std::nullopt;
  SiteMedia media;
  media.file = copy->name;
  if (IsThumbnailable(type) && !AddThumbnails(
                                   media_dir, crop, settings,
                                   [&] { return ThumbnailsOfFile(source, crop, settings); }, media))
    return std::nullopt;
  return media;
}

std::optional<SiteMedia> PublishGedzipEntry(const fs::path& media_dir, Gedzip& zip,
                                            std::uint64_t index, const MediaType& type,
                                            const std::optional<ImageCrop>& crop,
                                            const ThumbnailSettings& settings,
                                            std::uint64_t max_image_bytes) {
  const std::optional<StoredFile> copy = StoreContent(
      media_dir, type.extension, [&](const std::function<void(std::string_view)>& sink) {
        return zip.ReadEntry(index, sink) == EntryRead::kOk;
      });
  if (!copy) return std::nullopt;
  SiteMedia media;
  media.file = copy->name;
  if (!IsThumbnailable(type)) return media;
  const auto make = [&] {
    std::string bytes;
    bool fits = true;
    const EntryRead read = zip.ReadEntry(index, [&](std::string_view piece) {
      fits = fits && bytes.size() + piece.size() <= max_image_bytes;
      if (fits) bytes += piece;
    });
    if (read != EntryRead::kOk || !fits) {
      Thumbnails none;
      none.error = "the image is too large to be decoded in memory";
      return none;
    }
    return ThumbnailsOfBytes(bytes, crop, settings);
  };
  if (!AddThumbnails(media_dir, crop, settings, make, media)) return std::nullopt;
  return media;
}

}  // namespace kinloom
