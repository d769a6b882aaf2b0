#include "publish/site_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <system_error>
#include <unistd.h>

#include "publish/publish.h"
#include "utils/file_closer.h"
#include "utils/strings.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;

using File = OwnedFile;

constexpr std::string_view kCredit = "This page was produced by KINLOOM version";
// A main page holds a title, a letter bar and the owner's lines; a file far
// larger is not one, and is not read whole to find out.
constexpr std::size_t kMainPageLimit = 1 << 22;

[[noreturn]] void Fail(const std::string& what, int err) {
  throw PublishError{what + ": " + std::strerror(err)};
}

// Pages whose names the site gives itself; the main page is none of them.
bool IsSitePageName(std::string_view name) {
  if (name == "surname.htm") return true;
  if (name.size() == 8 && name.substr(0, 3) == "idx" && name.ends_with(".htm")) return true;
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
  for (std::size_t n;
       bytes.size() <= limit && (n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0;)
    bytes.append(buffer, n);
  return bytes.size() <= limit;
}

bool HasCredit(const fs::path& path) {
  std::string bytes;
  return ReadUpTo(path, kMainPageLimit, bytes) && bytes.find(kCredit) != std::string::npos;
}

bool HasMarker(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(dir / kMarkerName, ec))) return false;
  std::string bytes;
  ReadUpTo(dir / kMarkerName, 1 << 20, bytes);
  const std::string_view text(bytes);
  return text.substr(0, text.find('\n')) == kMarkerSignature;
}

bool HasClassicMainPage(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(dir / "surname.htm", ec))) return false;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.ends_with(".htm") || IsSitePageName(name)) continue;
    if (!fs::is_regular_file(it->symlink_status(ec))) continue;
    if (HasCredit(it->path())) return true;
  }
  return false;
}

// "SIZE SECONDS.NANOSECONDS PATH" of a file as it stands, or empty.
std::string StampOf(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  char nanos[16];
  std::snprintf(nanos, sizeof nanos, "%09ld", static_cast<long>(st.st_mtim.tv_nsec));
  return std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." + nanos;
}

// Whether a file stands as its stamp recorded it: of the same size, and not
// modified after the time recorded. A time set back (a copy that keeps
// times, a restore) is no change of the bytes.
bool StandsAsRecorded(const fs::path& path, const std::string& stamp) {
  const std::string now = StampOf(path);
  if (now.empty()) return false;
  const std::size_t a = stamp.find(' ');
  const std::size_t b = now.find(' ');
  if (stamp.compare(0, a, now, 0, b) != 0) return false;
  const auto time = [](const std::string& s, std::size_t at) {
    const std::size_t dot = s.find('.', at);
    return std::make_pair(std::stoll(s.substr(at + 1, dot - at - 1)), std::stol(s.substr(dot + 1)));
  };
  return time(now, b) <= time(stamp, a);
}

// Splits a marker line into its stamp and its path; a bare path has none.
std::pair<std::string, std::string> SplitMarkerLine(const std::string& line) {
  const std::size_t first = line.find(' ');
  if (first == std::string::npos || first == 0) return {{}, line};
  const std::size_t second = line.find(' ', first + 1);
  if (second == std::string::npos) return {{}, line};
  const std::string_view size(line.data(), first);
  const std::string_view time(line.data() + first + 1, second - first - 1);
  const auto digits = [](std::string_view v) {
    return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) {
      return IsAsciiDigit(static_cast<unsigned char>(c));
    });
  };
  const std::size_t dot = time.find('.');
  if (!digits(size) || dot == std::string_view::npos || !digits(time.substr(0, dot)) ||
      time.size() - dot - 1 != 9 || !digits(time.substr(dot + 1)))
    return {{}, line};
  return {line.substr(0, second), line.substr(second + 1)};
}

// The mount a path lies on, as statx names it; 0 where it cannot tell.
unsigned long long MountIdOf(const fs::path& path) {
#ifdef STATX_MNT_ID
  struct statx sx {};
  if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &sx) == 0 &&
      (sx.stx_mask & STATX_MNT_ID) != 0)
    return sx.stx_mnt_id;
#endif
  (void)path;
  return 0;
}

// /proc/self/mountinfo writes a space, a tab, a line end and a backslash in
// a mount point as three octal digits after a backslash.
std::string UnescapeMountPath(std::string_view v) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\' && i + 3 < v.size() && v[i + 1] >= '0' && v[i + 1] <= '3') {
      out += static_cast<char>((v[i + 1] - '0') * 64 + (v[i + 2] - '0') * 8 + (v[i + 3] - '0'));
      i += 3;
    } else {
      out += v[i];
    }
  }
  return out;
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
    const std::size_t na = std::fread(buffer_a.data(), 1, buffer_a.size(), fa.get());
    const std::size_t nb = std::fread(buffer_b.data(), 1, buffer_b.size(), fb.get());
    if (na != nb || std::memcmp(buffer_a.data(), buffer_b.data(), na) != 0) return false;
    if (na == 0) return !std::ferror(fa.get()) && !std::ferror(fb.get());
  }
}

void CopyInstead(const fs::path& from, const fs::path& to, const fs::file_status& st) {
  std::error_code ec;
  if (fs::is_symlink(st)) {
    fs::copy_symlink(from, to, ec);
  } else if (fs::is_regular_file(st)) {
    fs::copy_file(from, to, ec);
    struct stat was {};
    if (!ec && ::lstat(from.c_str(), &was) == 0) {
      CopyOwnership(from, to);
      const struct timespec times[2] = {was.st_atim, was.st_mtim};
      ::utimensat(AT_FDCWD, to.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
  } else {
    return;  // a socket or a device is no file of a web site
  }
  if (ec)
    throw PublishError{"cannot copy " + from.string() + " to " + to.string() + ": " + ec.message()};
}

void CarryDirectory(const fs::path& from, const fs::path& to, const std::string& prefix,
                    const std::set<std::string>& skip) {
  std::error_code ec;
  for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The marker is rewritten; a staging directory of a run in place that
    // died is no file of the owner's.
    if (prefix.empty() && (name == kMarkerName || name.starts_with(".kinloom-new-"))) continue;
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
      // What is mounted is no part of the site; the run was refused before.
      if (IsMountRoot(it->path()))
        throw PublishError{it->path().string() +
                           " is a mount point, which a new site cannot carry"};
      const bool made = !fs::exists(there);
      if (made && ::mkdir(target.c_str(), 0700) != 0) Fail("cannot make " + target.string(), errno);
      CarryDirectory(it->path(), target, rel, skip);
      if (made) CopyOwnership(it->path(), target);
      // A folder that held only files of the earlier run goes with them.
      if (made && fs::is_empty(target, ec) && !fs::is_empty(it->path(), ec)) fs::remove(target, ec);
      ec.clear();
      continue;
    }
    if (skip.count(rel) != 0 || fs::exists(there)) continue;
    // A hard link keeps the owner's file exactly (bytes, mode, times) at no
    // cost in time or space, and the old tree losing its names afterwards
    // leaves the file whole in the new one.
    if (::linkat(AT_FDCWD, it->path().c_str(), AT_FDCWD, target.c_str(), 0) == 0) continue;
    const int err = errno;
    if (err == EPERM || err == EMLINK || err == EXDEV || err == EOPNOTSUPP || err == EACCES) {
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

bool IsKinloomName(std::string_view name) {
  if (IsSitePageName(name) || name == "gendex.txt" || name == "kinloom.css" || name == "search.htm")
    return true;
  return name.size() > 10 && name.starts_with("search-") && name.ends_with(".js");
}

EarlierRun FilesWrittenBefore(const fs::path& dir, SiteKind kind) {
  EarlierRun run;
  std::error_code ec;
  if (kind == SiteKind::kBatch) {
    std::string bytes;
    ReadUpTo(dir / kMarkerName, std::string::npos - 1, bytes);
    std::size_t at = bytes.find('\n');
    while (at != std::string::npos && at + 1 < bytes.size()) {
      const std::size_t next = bytes.find('\n', at + 1);
      const std::string line =
          bytes.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
      at = next;
      const auto [stamp, name] = SplitMarkerLine(line);
      if (!IsInsideName(name)) continue;
      const fs::file_status st = fs::symlink_status(dir / name, ec);
      if (!fs::exists(st)) continue;
      if (!stamp.empty() && !StandsAsRecorded(dir / name, stamp)) {
        run.changed.push_back(name);
        continue;
      }
      run.files.insert(name);
      if (!stamp.empty()) run.stamps[name] = stamp;
    }
  } else if (kind == SiteKind::kClassic || kind == SiteKind::kForeign) {
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::file_status st = it->symlink_status(ec);
      const std::string name = it->path().filename().string();
      if (!fs::is_regular_file(st) && !fs::is_symlink(st)) continue;
      if (IsKinloomName(name) ||
          (name.ends_with(".htm") && fs::is_regular_file(st) && HasCredit(it->path())))
        run.files.insert(name);
    }
  }
  return run;
}

std::string MountBelow(const fs::path& dir) {
  std::string bytes;
  ReadUpTo("/proc/self/mountinfo", std::string::npos - 1, bytes);
  const std::string top = dir.string();
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    const std::string_view line(bytes.data() + at, end - at);
    at = end + 1;
    // The fifth field is the mount point.
    std::size_t start = 0;
    for (int field = 0; field < 4 && start != std::string_view::npos; ++field) {
      start = line.find(' ', start);
      if (start != std::string_view::npos) ++start;
    }
    if (start == std::string_view::npos) continue;
    const std::size_t stop = line.find(' ', start);
    const std::string point = UnescapeMountPath(
        line.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start));
    if (point.size() > top.size() && point.compare(0, top.size(), top) == 0 &&
        (top.ends_with('/') || point[top.size()] == '/'))
      return fs::path(point).lexically_relative(dir).generic_string();
  }
  return {};
}

bool IsMountRoot(const fs::path& path) {
  struct stat self {};
  struct stat parent {};
  if (::lstat(path.c_str(), &self) != 0 || ::stat(path.parent_path().c_str(), &parent) != 0)
    return false;
  if (self.st_dev != parent.st_dev || self.st_ino == parent.st_ino) return true;
  const unsigned long long own = MountIdOf(path);
  return own != 0 && own != MountIdOf(path.parent_path());
}

void CopyOwnership(const fs::path& from, const fs::path& to) {
  struct stat st {};
  if (::lstat(from.c_str(), &st) != 0) Fail("cannot read " + from.string(), errno);
  if (::lchown(to.c_str(), st.st_uid, st.st_gid) != 0 && errno != EPERM)
    Fail("cannot give " + to.string() + " its owner", errno);
  // The attributes a program may not set (trusted.*, security.* without the
  // privilege) are left; the ACLs and user.* are the owner's to carry.
  std::vector<char> names(4096);
  ssize_t length;
  while ((length = ::llistxattr(from.c_str(), names.data(), names.size())) < 0 && errno == ERANGE)
    names.resize(names.size() * 4);
  for (ssize_t at = 0; at < length;) {
    const char* name = names.data() + at;
    at += static_cast<ssize_t>(std::strlen(name)) + 1;
    std::vector<char> value(256);
    ssize_t size;
    while ((size = ::lgetxattr(from.c_str(), name, value.data(), value.size())) < 0 &&
           errno == ERANGE)
      value.resize(value.size() * 4);
    if (size < 0) continue;
    if (::lsetxattr(to.c_str(), name, value.data(), static_cast<std::size_t>(size), 0) != 0 &&
        errno != EPERM && errno != ENOTSUP)
      Fail("cannot give " + to.string() + " the attribute " + name, errno);
  }
  // The mode last: it may forbid the run to write, and with an ACL it is
  // the ACL's mask, which the copied ACL already holds.
  if (!S_ISLNK(st.st_mode) && ::chmod(to.c_str(), st.st_mode & 07777) != 0)
    Fail("cannot give " + to.string() + " its mode", errno);
}

std::vector<std::string> FilesUnder(const fs::path& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) continue;
    const std::string rel = it->path().lexically_relative(dir).generic_string();
    if (rel != kMarkerName) files.push_back(rel);
  }
  if (ec) throw PublishError{"cannot read " + dir.string() + ": " + ec.message()};
  std::sort(files.begin(), files.end());
  return files;
}

void WriteMarker(const fs::path& dir, const std::vector<std::string>& files,
                 const std::map<std::string, std::string>& previous) {
  const fs::path path = dir / kMarkerName;
  if (::unlink(path.c_str()) != 0 && errno != ENOENT && errno != EISDIR)
    Fail("cannot write " + path.string(), errno);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) Fail("cannot write " + path.string(), errno);
  // Written in blocks as it is made: the list of a site of a million pages
  // runs to tens of megabytes, which the run need not hold at its peak.
  constexpr std::size_t kBlock = 1 << 20;
  std::string text;
  text.reserve(kBlock + 4096);
  const auto flush = [&] {
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        const int err = n < 0 ? errno : EIO;
        ::close(fd);
        Fail("cannot write " + path.string(), err);
      }
      done += static_cast<std::size_t>(n);
    }
    text.clear();
  };
  text += kMarkerSignature;
  text += '\n';
  for (const std::string& f : files) {
    // A page that kept the earlier one's bytes and time keeps its record,
    // so that the marker of an unchanged site is unchanged too.
    const auto was = previous.find(f);
    const std::string stamp = was != previous.end() && StandsAsRecorded(dir / f, was->second)
                                  ? was->second
                                  : StampOf(dir / f);
    text += stamp.empty() ? f : stamp + " " + f;
    text += '\n';
    if (text.size() >= kBlock) flush();
  }
  flush();
  if (::close(fd) != 0) Fail("cannot write " + path.string(), errno);
}

void Carry(const fs::path& from, const fs::path& to, const std::set<std::string>& skip) {
  CarryDirectory(from, to, "", skip);
}

void KeepTimesOfSame(const fs::path& from, const fs::path& to,
                     const std::vector<std::string>& pages) {
  for (const std::string& page : pages) {
    const fs::path old_file = from / page;
    const fs::path new_file = to / page;
    struct stat was {};
    struct stat now {};
    if (::lstat(old_file.c_str(), &was) != 0 || ::lstat(new_file.c_str(), &now) != 0) continue;
    if (!S_ISREG(was.st_mode) || !S_ISREG(now.st_mode) || was.st_size != now.st_size) continue;
    if (!SameBytes(old_file, new_file)) continue;
    const struct timespec times[2] = {was.st_atim, was.st_mtim};
    if (::utimensat(AT_FDCWD, new_file.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
      Fail("cannot set the time of " + new_file.string(), errno);
  }
}

}  // namespace kinloom
