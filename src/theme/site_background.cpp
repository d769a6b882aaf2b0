#include "theme/site_background.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "diag/warnings.h"
#include "frame/site_frame.h"
#include "utils/fatal.h"
#include "utils/strings.h"

namespace kinloom {

namespace {

namespace fs = std::filesystem;

bool IsFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// path relative to dir when it lies inside it, both with their links
// followed; empty otherwise.
fs::path InsideOf(const fs::path& path, const fs::path& dir) {
  std::error_code ec;
  const fs::path real_dir = fs::canonical(dir, ec);
  if (ec) return {};
  const fs::path real = fs::canonical(path, ec);
  if (ec) return {};
  const fs::path rel = real.lexically_relative(real_dir);
  if (rel.empty() || *rel.begin() == ".." || rel == ".") return {};
  return rel;
}

// A relative URL of the path's parts: every byte but the unreserved ones
// percent-encoded, so that blanks, '#', '?' and quotes keep their meaning.
std::string RelativeUrl(const fs::path& rel) {
  std::string url;
  for (const fs::path& part : rel) {
    if (!url.empty()) url += '/';
    for (const char c : part.string()) {
      const auto b = static_cast<unsigned char>(c);
      if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || c == '-' ||
          c == '.' || c == '_' || c == '~') {
        url += c;
      } else {
        AppendFormat(url, "%%%02X", static_cast<unsigned>(b));
      }
    }
  }
  return url;
}

// The copy's name: the fixed stem and the image's extension in lower case,
// when it is a short one of letters and digits.
std::string CopyName(const fs::path& image) {
  std::string name(kBackgroundCopy);
  const std::string ext = image.extension().string();
  if (ext.size() < 2 || ext.size() > 6) return name;
  std::string lower = ".";
  for (std::size_t k = 1; k < ext.size(); ++k) {
    const char c = AsciiLower(ext[k]);
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return name;
    lower += c;
  }
  return name + lower;
}

bool IsRunCopy(const fs::path& rel) {
  const std::string name = rel.filename().string();
  return rel.parent_path().empty() && name.rfind(kBackgroundCopy, 0) == 0 &&
         (name.size() == kBackgroundCopy.size() || name[kBackgroundCopy.size()] == '.');
}

}  // namespace

std::string PlaceBackground(std::string_view image, const fs::path& site, const fs::path& pages,
                            Warnings& warnings) {
  if (image.empty()) return {};
  const fs::path given{std::string(image)};
  fs::path found;
  if (IsFile(given)) {
    found = given;
  } else if (given.is_relative() && IsFile(site / given)) {
    found = site / given;
  } else {
    warnings.Warn("background", "--background " + std::string(image) +
                                    ": no such file in the current directory or in " +
                                    site.string() + "; the pages have no background image");
    return {};
  }
  // An image inside the site is the owner's and stays where it is; the run's
  // own copy of an earlier run is replaced like every page of that run.
  const fs::path rel = InsideOf(found, site);
  if (!rel.empty() && !IsRunCopy(rel)) return RelativeUrl(rel);

  std::ifstream in(found, std::ios::binary);
  if (!in) {
    warnings.Warn("background", "--background " + std::string(image) + ": cannot read " +
                                    found.string() + "; the pages have no background image");
    return {};
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string name = CopyName(found);
  WriteSiteFile(pages / name, bytes);
  return RelativeUrl(name);
}

}  // namespace kinloom
