/*
 * Starts libvips on demand and opens or shrinks images with it. The ImageSource methods do not
 * start the library themselves, so StartImageLibrary must have returned true first. A failure
 * leaves its reason in libvips's error buffer, which the caller then takes with TakeError or
 * clears.
 */
#include "media/image_library.h"

#include <algorithm>
#include <mutex>

namespace kinloom {

bool StartImageLibrary() {
  static std::once_flag once;
  static bool started = false;
  // A failed start is final: once the lambda has returned, call_once does not run it again, and
  // started stays false for later calls.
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

std::string TakeError() {
  std::string error = vips_error_buffer();
  vips_error_clear();
  // A newline at the end of a message becomes a space here and is trimmed below.
  std::replace(error.begin(), error.end(), '\n', ' ');
  while (!error.empty() && error.back() == ' ') error.pop_back();
  return error.empty() ? "the image cannot be decoded" : error;
}

Image ImageSource::Open(VipsAccess access) const {
  if (path != nullptr)
    return Image(vips_image_new_from_file(path->c_str(), "access", access, "fail_on",
                                          VIPS_FAIL_ON_ERROR, nullptr));
  return Image(vips_image_new_from_buffer(bytes.data(), bytes.size(), "", "access", access,
                                          "fail_on", VIPS_FAIL_ON_ERROR, nullptr));
}

// Returns libvips's status, 0 for success. VIPS_SIZE_DOWN never enlarges: with box 200, an 800 ×
// 400 image becomes 200 × 100, and a 100 × 50 one keeps its size.
int ImageSource::Thumbnail(int box, Image& out) const {
  if (path != nullptr)
    return vips_thumbnail(path->c_str(), out.out(), box, "height", box, "size", VIPS_SIZE_DOWN,
                          "fail_on", VIPS_FAIL_ON_ERROR, nullptr);
  return vips_thumbnail_buffer(const_cast<char*>(bytes.data()), bytes.size(), out.out(), box,
                               "height", box, "size", VIPS_SIZE_DOWN, "fail_on", VIPS_FAIL_ON_ERROR,
                               nullptr);
}

}  // namespace kinloom
