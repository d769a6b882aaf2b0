#pragma once

// What the media modules share of the image library: starting it once, with
// its loaders for untrusted input blocked; images that release themselves;
// its errors on one line; and an image's source, a file or bytes in memory.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vips/vips.h>

namespace kinloom {

// Started on the first call only, so that a run without images never starts
// it. false: it cannot be started.
bool StartImageLibrary();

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
std::string TakeError();

// Where an image is: a file, or bytes in memory (which must outlive it).
struct ImageSource {
  const std::filesystem::path* path = nullptr;
  std::string_view bytes;

  // The header only, until pixels are asked for; a damaged image fails.
  Image Open(VipsAccess access) const;
  // A thumbnail fitting box × box, shrunk while it is decoded where the
  // format allows, turned upright.
  int Thumbnail(int box, Image& out) const;
};

}  // namespace kinloom
