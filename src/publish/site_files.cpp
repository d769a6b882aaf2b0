#include "publish/site_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "publish/publish.h"
#include "utils/strings.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

constexpr std::string_view kCredit =
    "This page was produced by KINLOOM version";
// A main page holds a title, a letter bar and the owner's lines; a file far
// larger is not one, and is not read whole to find out.
constexpr std::size_t kMainPageLimit = 1 << 22;

[[noreturn]] void Fail(const std::string& what, int err) {
  throw PublishError{what + ": " + std::strerror(err)};
}

// Pages whose names the site gives itself; the main page is none of them.
bool IsSitePageName(std::string_view name) {
  if (name == "surname.htm") return true;
  if (name.size() == 8 && name.substr(0, 3) == "idx" && name.ends_with(".htm"))
    return true;
  if (name.size() > 7 && name.substr(0, 3) == "dat" && name.ends_with(".htm")) {
    const std::string_view number = name.substr(3, name.size() - 7);
    return std::all_of(number.begin(), number.end(),
                       [](char c) { return IsAsciiDigit(static_cast<unsigned char>(c)); });
  }
  return false;
}

bool ReadUpTo(const fs::path& path, std::size_t limit, std::string& bytes) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  bytes.clear();
  char buffer[65536];
  for (std::size_t n; bytes.size() <= limit &&
                      (n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0;)
    bytes.append(buffer, n);
  return bytes.size() <= limit;
}

bool HasMarker(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(dir / kMarkerName, ec)))
    return false;
  std::string bytes;
  ReadUpTo(dir / kMarkerName, 1 << 20, bytes);
  const std::string_view text(bytes);
  return text.substr(0, text.find('\n')) == kMarkerSignature;
}

bool HasClassicMainPage(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(dir / "surname.htm", ec)))
    return false;
  std::string bytes;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.ends_with(".htm") || IsSitePageName(name)) continue;
    if (!fs::is_regular_file(it->symlink_status(ec))) continue;
    if (ReadUpTo(it->path(), kMainPageLimit, bytes) &&
        bytes.find(kCredit) != std::string::npos)
      return true;
  }
  return false;
}

// A name from a marker is followed only when it stays inside the site.
bool IsInsideName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  for (const fs::path& part : fs::path(name)) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  return true;
}

bool SameBytes(const fs::path& a, const fs::path& b) {
  File fa(std::fopen(a.c_str(), "rb"));
  File fb(std::fopen(b.c_str(), "rb"));
  if (!fa || !fb) return false;
  std::vector<char> buffer_a(65536);
  std::vector<char> buffer_b(65536);
  for (;;) {
    const std::size_t na =
        std::fread(buffer_a.data(), 1, buffer_a.size(), fa.get());
    const std::size_t nb =
        std::fread(buffer_b.data(), 1, buffer_b.size(), fb.get());
    if (na != nb || std::memcmp(buffer_a.data(), buffer_b.data(), na) != 0)
      return false;
    if (na == 0) return !std::ferror(fa.get()) && !std::ferror(fb.get());
  }
}

void CopyInstead(const fs::path& from, const fs::path& to,
                 const fs::file_status& st) {
  std::error_code ec;
  if (fs::is_symlink(st)) {
    fs::copy_symlink(from, to, ec);
  } else if (fs::is_regular_file(st)) {
    fs::copy_file(from, to, ec);
    struct stat was {};
    if (!ec && ::lstat(from.c_str(), &was) == 0) {
      const struct timespec times[2] = {was.st_atim, was.st_mtim};
      ::utimensat(AT_FDCWD, to.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
  } else {
    return;  // a socket or a device is no file of a web site
  }
  if (ec)
    throw PublishError{"cannot copy " + from.string() + " to " + to.string() +
                       ": " + ec.message()};
}

void CarryDirectory(const fs::path& from, const fs::path& to,
                    const std::string& prefix,
                    const std::set<std::string>& skip) {
  std::error_code ec;
  for (fs::directory_iterator it(from, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (prefix.empty() && name == kMarkerName) continue;
    const std::string rel = prefix.empty() ? name : prefix + "/" + name;
    const fs::file_status st = it->symlink_status(ec);
    if (ec) break;
    const fs::path target = to / name;
    const fs::file_status there = fs::symlink_status(target, ec);
    ec.clear();
    if (fs::is_directory(st)) {
      // A page of the new site in the place of the owner's folder wins, as
      // a page of the same name as the owner's file does.
      if (fs::exists(there) && !fs::is_directory(there)) continue;
      const bool made = !fs::exists(there);
      if (made) {
        if (::mkdir(target.c_str(), 0700) != 0)
          Fail("cannot make " + target.string(), errno);
        fs::permissions(target, st.permissions(), ec);
        ec.clear();
      }
      CarryDirectory(it->path(), target, rel, skip);
      // A folder that held only files of the earlier run goes with them.
      if (made && fs::is_empty(target, ec) && !fs::is_empty(it->path(), ec))
        fs::remove(target, ec);
      ec.clear();
      continue;
    }
    if (skip.count(rel) != 0 || fs::exists(there)) continue;
    // A hard link keeps the owner's file exactly (bytes, mode, times) at no
    // cost in time or space, and the old tree losing its names afterwards
    // leaves the file whole in the new one.
    if (::linkat(AT_FDCWD, it->path().c_str(), AT_FDCWD, target.c_str(), 0) ==
        0)
      continue;
    const int err = errno;
    if (err == EPERM || err == EMLINK || err == EXDEV || err == EOPNOTSUPP ||
        err == EACCES) {
      CopyInstead(it->path(), target, st);
    } else {
      Fail("cannot carry " + rel + " into the new site", err);
    }
  }
  if (ec) Fail("cannot read " + from.string(), ec.value());
}

}  // namespace

SiteKind KindOf(const fs::path& dir) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(dir, ec);
  if (!fs::exists(st)) return SiteKind::kAbsent;
  if (!fs::is_directory(st)) return SiteKind::kNotDirectory;
  if (fs::is_empty(dir, ec) && !ec) return SiteKind::kEmpty;
  if (HasMarker(dir)) return SiteKind::kBatch;
  if (HasClassicMainPage(dir)) return SiteKind::kClassic;
  return SiteKind::kForeign;
}

std::set<std::string> FilesWrittenBefore(const fs::path& dir, SiteKind kind) {
  std::set<std::string> files;
  std::error_code ec;
  if (kind == SiteKind::kBatch) {
    std::string bytes;
    ReadUpTo(dir / kMarkerName, std::string::npos - 1, bytes);
    std::size_t at = bytes.find('\n');
    while (at != std::string::npos && at + 1 < bytes.size()) {
      const std::size_t next = bytes.find('\n', at + 1);
      const std::string name =
          bytes.substr(at + 1, next == std::string::npos ? std::string::npos
                                                         : next - at - 1);
      if (IsInsideName(name)) files.insert(name);
      at = next;
    }
  } else if (kind == SiteKind::kClassic) {
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end;
         it.increment(ec)) {
      const fs::file_status st = it->symlink_status(ec);
      const std::string name = it->path().filename().string();
      if ((fs::is_regular_file(st) || fs::is_symlink(st)) &&
          (name.ends_with(".htm") || name.ends_with(".txt")))
        files.insert(name);
    }
  }
  return files;
}

std::vector<std::string> FilesUnder(const fs::path& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) continue;
    const std::string rel = it->path().lexically_relative(dir).generic_string();
    if (rel != kMarkerName) files.push_back(rel);
  }
  if (ec)
    throw PublishError{"cannot read " + dir.string() + ": " + ec.message()};
  std::sort(files.begin(), files.end());
  return files;
}

void WriteMarker(const fs::path& dir, const std::vector<std::string>& files) {
  const fs::path path = dir / kMarkerName;
  std::string text = kMarkerSignature;
  text += '\n';
  for (const std::string& f : files) text += f + '\n';
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) Fail("cannot write " + path.string(), errno);
  const bool written =
      std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const int err = errno;
  if (std::fclose(f) != 0 || !written)
    Fail("cannot write " + path.string(), written ? errno : err);
}

void Carry(const fs::path& from, const fs::path& to,
           const std::set<std::string>& skip) {
  CarryDirectory(from, to, "", skip);
}

void KeepTimesOfSame(const fs::path& from, const fs::path& to,
                     const std::vector<std::string>& pages) {
  for (const std::string& page : pages) {
    const fs::path old_file = from / page;
    const fs::path new_file = to / page;
    struct stat was {};
    struct stat now {};
    if (::lstat(old_file.c_str(), &was) != 0 ||
        ::lstat(new_file.c_str(), &now) != 0)
      continue;
    if (!S_ISREG(was.st_mode) || !S_ISREG(now.st_mode) ||
        was.st_size != now.st_size)
      continue;
    if (!SameBytes(old_file, new_file)) continue;
    const struct timespec times[2] = {was.st_atim, was.st_mtim};
    if (::utimensat(AT_FDCWD, new_file.c_str(), times, AT_SYMLINK_NOFOLLOW) !=
        0)
      Fail("cannot set the time of " + new_file.string(), errno);
  }
}

}  // namespace kinloom
