// The media steps on their own: N photographs of W × H pixels are made once
// (noise, so that they compress like photographs), then found through the
// base-name index of a media folder of F files and published: copied under
// their content names and given both thumbnails, then published again (as
// the next run would), then with a CROP. Prints the time of each step, the
// rates and the peak resident memory (the kernel's ru_maxrss).
//
//   kinloom_media_bench [--images N] [--width W] [--height H] [--files F] [--gps] DIR
//
// With --gps the photographs say where they were taken, so that each copy is
// rewritten without its metadata.
//
// DIR is a scratch folder the benchmark fills (and leaves for a second run).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>
#include <vips/vips.h>

#include "media/media_finder.h"
#include "media/site_media.h"

namespace fs = std::filesystem;

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long PeakKiB() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

bool MakePhoto(const fs::path& path, int w, int h, int seed, bool gps) {
  VipsImage* noise = nullptr;
  VipsImage* photo = nullptr;
  if (vips_gaussnoise(&noise, w, h, "mean", 128.0, "sigma", 20.0 + seed % 7, nullptr) != 0)
    return false;
  VipsImage* bands[3] = {noise, noise, noise};
  VipsImage* rgb = nullptr;
  vips_bandjoin(bands, &rgb, 3, nullptr);
  vips_cast(rgb, &photo, VIPS_FORMAT_UCHAR, nullptr);
  if (gps) {
    vips_image_set_string(photo, "exif-ifd3-GPSLatitudeRef", "N");
    vips_image_set_string(photo, "exif-ifd3-GPSLatitude", "48/1 48/1 17/1");
  }
  const int r = vips_jpegsave(photo, path.c_str(), "Q", 85, nullptr);
  g_object_unref(photo);
  g_object_unref(rgb);
  g_object_unref(noise);
  return r == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int images = 100, width = 4000, height = 3000, files = 100000;
  bool gps = false;
  fs::path dir;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&] { return i + 1 < argc ? std::atoi(argv[++i]) : 0; };
    if (a == "--images") {
      images = next();
    } else if (a == "--width") {
      width = next();
    } else if (a == "--height") {
      height = next();
    } else if (a == "--files") {
      files = next();
    } else if (a == "--gps") {
      gps = true;
    } else {
      dir = a;
    }
  }
  if (dir.empty() || images < 1 || width < 1 || height < 1 || files < images) {
    std::fprintf(stderr,
                 "usage: kinloom_media_bench [--images N] [--width W] [--height H] [--files F] "
                 "[--gps] DIR\n");
    return 2;
  }
  if (vips_init(argv[0]) != 0) return 1;
  const fs::path media = dir / "media", site = dir / "site";
  fs::create_directories(media / "photos");
  fs::remove_all(site);
  fs::create_directories(site);
  const std::string stamp =
      std::to_string(width) + "x" + std::to_string(height) + (gps ? "-gps" : "");
  auto t = std::chrono::steady_clock::now();
  for (int i = 0; i < images; ++i) {
    const fs::path p = media / "photos" / ("photo-" + stamp + "-" + std::to_string(i) + ".jpg");
    if (!fs::exists(p) && !MakePhoto(p, width, height, i, gps)) return 1;
  }
  for (int i = 0; i < files - images; ++i) {
    const fs::path p =
        media / ("other-" + std::to_string(i / 1000)) / ("scan-" + std::to_string(i) + ".txt");
    if (fs::exists(p)) continue;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "scan " << i << '\n';
  }
  std::printf("fixtures: %.2f s (made once; kept in %s)\n", Seconds(t), dir.c_str());
  const long peak_before = PeakKiB();

  // Absolute Windows paths: each is found by its name through the index.
  t = std::chrono::steady_clock::now();
  const kinloom::MediaFinder finder(dir, media);
  std::vector<kinloom::MediaLookup> found;
  for (int i = 0; i < images; ++i) {
    found.push_back(
        finder.Find("C:\\Users\\Ann\\Old\\photo-" + stamp + "-" + std::to_string(i) + ".jpg"));
    if (found.back().found != kinloom::MediaFound::kFound) return 1;
  }
  const double find_s = Seconds(t);

  // A first publication into an empty folder, then the next one, which
  // finds every file there.
  double publish_s[2] = {0, 0};
  int small_w = 0, large_w = 0;
  for (double& seconds : publish_s) {
    t = std::chrono::steady_clock::now();
    for (const kinloom::MediaLookup& m : found) {
      const std::optional<kinloom::SiteMedia> p =
          kinloom::PublishMediaFile(site, m.path, *m.type, std::nullopt);
      if (!p || !p->small || !p->large) return 1;
      small_w = p->small->width, large_w = p->large->width;
    }
    seconds = Seconds(t);
  }
  t = std::chrono::steady_clock::now();
  for (const kinloom::MediaLookup& m : found) {
    if (!kinloom::PublishMediaFile(site, m.path, *m.type, kinloom::ImageCrop{100, 100, 1000, 1000}))
      return 1;
  }
  const double crop_s = Seconds(t);

  std::printf("find %d images among %d files (index built once): %.3f s\n", images, files, find_s);
  std::printf("publish (copy, thumbnails %d and %d px wide), %s: %.3f s (%.1f images/s)\n", small_w,
              large_w, stamp.c_str(), publish_s[0], images / publish_s[0]);
  std::printf("publish again (all found): %.3f s (%.1f images/s)\n", publish_s[1],
              images / publish_s[1]);
  std::printf("publish with a CROP: %.3f s (%.1f images/s)\n", crop_s, images / crop_s);
  std::printf("peak RSS: %ld KiB (%ld KiB before the media steps)\n", PeakKiB(), peak_before);
  return 0;
}
