#include "media/thumbnails.h"

#include <algorithm>

#include "media/image_library.h"

namespace kinloom {
namespace {

// The crop as a rectangle inside an image of w × h, or nullopt when it holds
// no pixel of it.
std::optional<VipsRect> CropRect(const ImageCrop& crop, int w, int h) {
  if (crop.top < 0 || crop.left < 0 || crop.top >= h || crop.left >= w) return std::nullopt;
  const long width = std::min<long>(crop.width.value_or(w - crop.left), w - crop.left);
  const long height = std::min<long>(crop.height.value_or(h - crop.top), h - crop.top);
  if (width <= 0 || height <= 0) return std::nullopt;
  return VipsRect{static_cast<int>(crop.left), static_cast<int>(crop.top), static_cast<int>(width),
                  static_cast<int>(height)};
}

bool Save(const Image& image, int quality, Thumbnail& out) {
  void* buf = nullptr;
  std::size_t len = 0;
  if (vips_jpegsave_buffer(image.get(), &buf, &len, "Q", quality, "strip", TRUE, "optimize_coding",
                           TRUE, nullptr) != 0)
    return false;
  out.jpeg.assign(static_cast<const char*>(buf), len);
  g_free(buf);
  out.width = image.width();
  out.height = image.height();
  return true;
}

Thumbnails MakeThumbnails(const ImageSource& source, const std::optional<ImageCrop>& crop,
                          const ThumbnailSettings& settings) {
  Thumbnails result;
  if (!StartImageLibrary()) {
    result.error = "the image library cannot be started";
    return result;
  }
  // Only the header is read here: the cap is checked before any pixel is.
  Image image = source.Open(VIPS_ACCESS_SEQUENTIAL);
  if (!image) {
    result.error = TakeError();
    return result;
  }
  const std::uint64_t pixels =
      static_cast<std::uint64_t>(image.width()) * static_cast<std::uint64_t>(image.height());
  if (pixels > settings.max_pixels) {
    result.status = ThumbnailStatus::kTooManyPixels;
    return result;
  }
  // Turning an image reads its rows out of order, which needs the whole
  // image decoded; an upright one is cut while it streams.
  if (crop && vips_image_get_orientation(image.get()) > 1) {
    image = source.Open(VIPS_ACCESS_RANDOM);
    if (!image) {
      result.error = TakeError();
      return result;
    }
  }
  Image large;
  if (!crop) {
    // Without a cut the library may shrink while it decodes (JPEG, WebP),
    // which is many times faster; it applies the orientation itself.
    if (source.Thumbnail(settings.large_box, large) != 0) {
      result.error = TakeError();
      return result;
    }
  } else {
    // The orientation tag turns the image; CROP counts in the turned image.
    Image upright;
    if (vips_autorot(image.get(), upright.out(), nullptr) != 0) {
      result.error = TakeError();
      return result;
    }
    if (const std::optional<VipsRect> r = CropRect(*crop, upright.width(), upright.height())) {
      Image cut;
      if (vips_extract_area(upright.get(), cut.out(), r->left, r->top, r->width, r->height,
                            nullptr) != 0) {
        result.error = TakeError();
        return result;
      }
      upright = std::move(cut);
    } else {
      result.crop_ignored = true;
    }
    if (vips_thumbnail_image(upright.get(), large.out(), settings.large_box, "height",
                             settings.large_box, "size", VIPS_SIZE_DOWN, nullptr) != 0) {
      result.error = TakeError();
      return result;
    }
  }
  // JPEG has no transparency: what is transparent becomes white.
  if (vips_image_hasalpha(large.get())) {
    Image flat;
    VipsArrayDouble* white = vips_array_double_newv(1, 255.0);
    const int r = vips_flatten(large.get(), flat.out(), "background", white, nullptr);
    vips_area_unref(reinterpret_cast<VipsArea*>(white));
    if (r != 0) {
      result.error = TakeError();
      return result;
    }
    large = std::move(flat);
  }
  // The large one is kept in memory and the small one made from it, so
  // that the image is decoded once.
  Image large_in_memory, small;
  if (!(large_in_memory = Image(vips_image_copy_memory(large.get()))) ||
      vips_thumbnail_image(large_in_memory.get(), small.out(), settings.small_box, "height",
                           settings.small_box, "size", VIPS_SIZE_DOWN, nullptr) != 0 ||
      !Save(large_in_memory, settings.quality, result.large) ||
      !Save(small, settings.quality, result.small)) {
    result.error = TakeError();
    result.large = result.small = {};
    return result;
  }
  result.status = ThumbnailStatus::kOk;
  return result;
}

}  // namespace

Thumbnails ThumbnailsOfFile(const std::filesystem::path& path, const std::optional<ImageCrop>& crop,
                            const ThumbnailSettings& settings) {
  return MakeThumbnails(ImageSource{&path, {}}, crop, settings);
}

Thumbnails ThumbnailsOfBytes(std::string_view bytes, const std::optional<ImageCrop>& crop,
                             const ThumbnailSettings& settings) {
  return MakeThumbnails(ImageSource{nullptr, bytes}, crop, settings);
}

std::optional<std::pair<int, int>> ImageSizeOf(const std::filesystem::path& path) {
  if (!StartImageLibrary()) return std::nullopt;
  const Image image(vips_image_new_from_file(path.c_str(), nullptr));
  if (!image) {
    vips_error_clear();
    return std::nullopt;
  }
  return std::make_pair(image.width(), image.height());
}

}  // namespace kinloom
