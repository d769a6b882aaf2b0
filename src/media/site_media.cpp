/*
 * Brings one media file, from disk or out of a GEDZIP archive, into the media folder. Both entry
 * points first store a copy, rewritten if the image holds a location, and then hand thumbnailable
 * images to AddThumbnails, which derives its names from the copy's name, so the copy has to come
 * first. SiteMedia is filled in along the way. Rewritten copies and thumbnails are looked up by a
 * hashed name before any decoding, which makes a repeated run cheap. A failed read or write gives
 * nullopt, while an image whose thumbnails cannot be made keeps its copy.
 */
#include "media/site_media.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "media/content_store.h"
#include "media/gedzip.h"
#include "media/image_location.h"
#include "utils/fatal.h"

namespace fs = std::filesystem;

namespace kinloom {
namespace {

struct ThumbnailNames {
  std::string small, large;
};

// Everything that shapes the pixels goes into the hash, so another CROP or quality gets files of
// its own. Missing parts count as -1: no crop gives "-1,-1,-1,-1", and a crop with only top 10 and
// left 20 gives "10,20,-1,-1". max_pixels is left out because it decides whether thumbnails are
// made, not how they look.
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
  // media is filled only once both files have opened as images; if either is missing or
  // unreadable, both are made again.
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
  // A failed decode still returns true: the status and error are in media, and the file is linked
  // without thumbnails. False is kept for a thumbnail that could not be stored.
  if (made.status != ThumbnailStatus::kOk) return true;
  if (!StoreBytesAs(dir, names.small, made.small.jpeg) ||
      !StoreBytesAs(dir, names.large, made.large.jpeg))
    return false;
  media.small = SiteImage{names.small, made.small.width, made.small.height};
  media.large = SiteImage{names.large, made.large.width, made.large.height};
  return true;
}

// The copy of an image that holds a location: rewritten without metadata,
// under a name made from the original's content, so that the next
// publication finds it without decoding the image again.
bool StoreRewritten(const fs::path& dir, const std::string& digest,
                    const std::function<std::optional<RewrittenImage>()>& rewrite,
                    SiteMedia& media) {
  Sha256 sha;
  sha.Update(digest + "|without metadata");
  const std::string stem = sha.HexDigest().substr(0, 16);
  // Whether the rewriting yields JPEG or PNG is known only after decoding, so both names are
  // tried.
  for (const std::string_view extension : {"jpg", "png"}) {
    const std::string name = stem + "." + std::string(extension);
    std::error_code ec;
    if (!fs::is_regular_file(dir / name, ec)) continue;
    std::string head(kSniffBytes, '\0');
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen((dir / name).c_str(), "rb"),
                                                       &std::fclose);
    if (!in) continue;
    // Cut to the bytes really read, or the zero fill of a short file would be sniffed as content.
    head.resize(std::fread(head.data(), 1, head.size(), in.get()));
    const std::optional<MediaType> type = SniffMedia(head);
    // The content must match the extension: an empty file under this name, for example, has no
    // type, is passed over and leads to a fresh rewrite.
    if (!type || type->extension != extension) continue;
    media.file = name;
    media.type = *type;
    media.rewritten = true;
    return true;
  }
  const std::optional<RewrittenImage> clean = rewrite();
  // Giving up here keeps the original, with its location, out of the folder.
  if (!clean) return false;
  const std::optional<StoredFile> stored =
      StoreBytesAs(dir, stem + "." + std::string(clean->type.extension), clean->bytes);
  if (!stored) return false;
  media.file = stored->name;
  media.type = clean->type;
  media.rewritten = true;
  return true;
}

std::optional<std::string> DigestOf(const fs::path& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!in) return std::nullopt;
  Sha256 sha;
  std::vector<char> buf(1 << 16);
  for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), in.get())) > 0;)
    sha.Update(std::string_view(buf.data(), n));
  // fread returns 0 at the end and on an error alike; without this check a partly read file would
  // get the digest of its first part.
  if (std::ferror(in.get())) return std::nullopt;
  return sha.HexDigest();
}

}  // namespace

std::optional<SiteMedia> PublishMediaFile(const fs::path& media_dir, const fs::path& source,
                                          const MediaType& type,
                                          const std::optional<ImageCrop>& crop,
                                          const ThumbnailSettings& settings) {
  SiteMedia media;
  media.type = type;
  const bool image = IsThumbnailable(type);
  // The check comes before any copying, so that an image with a location never reaches StoreFile.
  if (image && FileHoldsLocation(source)) {
    const std::optional<std::string> digest = DigestOf(source);
    if (!digest || !StoreRewritten(
                       media_dir, *digest,
                       [&] { return FileWithoutMetadata(source, settings.max_pixels); }, media))
      return std::nullopt;
  } else {
    const std::optional<StoredFile> copy = StoreFile(media_dir, source, type.extension);
    if (!copy) return std::nullopt;
    media.file = copy->name;
  }
  // The thumbnails are made from the source even when the copy was rewritten; only their names
  // follow the copy.
  if (image && !AddThumbnails(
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
  SiteMedia media;
  media.type = type;
  // Other media are streamed straight into the folder, so max_image_bytes does not limit them.
  if (!IsThumbnailable(type)) {
    const std::optional<StoredFile> copy = StoreContent(
        media_dir, type.extension, [&](const std::function<void(std::string_view)>& sink) {
          return zip.ReadEntry(index, sink) == EntryRead::kOk;
        });
    if (!copy) return std::nullopt;
    media.file = copy->name;
    return media;
  }
  // An image is read whole, once: its metadata must be looked at before any
  // of it is copied.
  std::string bytes;
  bool fits = true;
  const EntryRead read = zip.ReadEntry(index, [&](std::string_view piece) {
    // Once false, fits stays false. With a limit of 100 and pieces of 60, 60 and 10, the second is
    // refused (120); the third alone would fit (70) but would leave a hole in bytes. Reading goes
    // on, but memory no longer grows.
    fits = fits && bytes.size() + piece.size() <= max_image_bytes;
    if (fits) bytes += piece;
  });
  if (read != EntryRead::kOk || !fits) return std::nullopt;
  if (BytesHoldLocation(bytes)) {
    // The same digest DigestOf gives for a file of these bytes, so an image met both in a folder
    // and in the archive shares one rewritten copy.
    Sha256 sha;
    sha.Update(bytes);
    if (!StoreRewritten(
            media_dir, sha.HexDigest(),
            [&] { return BytesWithoutMetadata(bytes, settings.max_pixels); }, media))
      return std::nullopt;
  } else {
    const std::optional<StoredFile> copy = StoreBytes(media_dir, bytes, type.extension);
    if (!copy) return std::nullopt;
    media.file = copy->name;
  }
  if (!AddThumbnails(
          media_dir, crop, settings, [&] { return ThumbnailsOfBytes(bytes, crop, settings); },
          media))
    return std::nullopt;
  return media;
}

}  // namespace kinloom
