#include "media/thumbnails.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vips/vips.h>

namespace kinloom {
namespace {

// The image library is started on the first thumbnail only, so that a run
// without images never loads it.
bool StartImageLibrary() {
  static std::once_flag once;
  static bool started = false;
  std::call_once(once, [] {
    if (vips_init("kinloom") != 0) return;
    vips_block_untrusted_set(TRUE);
    // Every image is used once: caching operations would only hold memory.
    vips_cache_set_max(0);
    // Its warnings about damaged files are not the program's console output;
    // a file that fails says why through the error buffer.
    g_log_set_handler(
        "VIPS", static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE),
        [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    started = true;
  });
  return started;
}

class Image {
 public:
  Image() = default;
  explicit Image(VipsImage* image) : image_(image) {}
  ~Image() {
    if (image_ != nullptr) g_object_unref(image_);
  }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  Image(Image&& other) noexcept : image_(std::exchange(other.image_, nullptr)) {}
  Image& operator=(Image&& other) noexcept {
    std::swap(image_, other.image_);
    return *this;
  }
  VipsImage* get() const { return image_; }
  VipsImage** out() { return &image_; }
  explicit operator bool() const { return image_ != nullptr; }
  int width() const { return vips_image_get_width(image_); }
  int height() const { return vips_image_get_height(image_); }

 private:
  VipsImage* image_ = nullptr;
};

// The image library's last error, on one line, and its buffer emptied.
std::string TakeError() {
  std::string error = vips_error_buffer();
  vips_error_clear();
  std::replace(error.begin(), error.end(), '\n', ' ');
  while (!error.empty() && error.back() == ' ') error.pop_back();
  return error.empty() ? "the image cannot be decoded" : error;
}

// Where the source is: a file, or bytes in memory.
struct ImageSource {
  const std::filesystem::path* path = nullptr;
  std::string_view bytes;

  Image Open(VipsAccess access) const {
    Image image;
    if (path != nullptr) {
      image = Image(vips_image_new_from_file(path->c_str(), "access", access, "fail_on",
                                             VIPS_FAIL_ON_ERROR, nullptr));
    } else {
      image = Image(vips_image_new_from_buffer(bytes.data(), bytes.size(), "", "access", access,
                                               "fail_on", VIPS_FAIL_ON_ERROR, nullptr));
    }
    return image;
  }

  int Thumbnail(int box, Image& out) const {
    if (path != nullptr)
      return vips_thumbnail(path->c_str(), out.out(), box, "height", box, "size", VIPS_SIZE_DOWN,
                            "fail_on", VIPS_FAIL_ON_ERROR, nullptr);
    return vips_thumbnail_buffer(const_cast<char*>(bytes.data()), bytes.size(), out.out(), box,
                                 "height", box, "size", VIPS_SIZE_DOWN, "fail_on",
                                 VIPS_FAIL_ON_ERROR, nullptr);
  }
};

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
