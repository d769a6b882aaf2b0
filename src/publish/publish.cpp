#include "publish/publish.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <system_error>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "publish/signal_cleanup.h"
#include "publish/site_files.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;

// The flags of renameat2, called through syscall() since older C libraries
// have no wrapper for it.
constexpr unsigned kRenameNoReplace = 1u << 0;
constexpr unsigned kRenameExchange = 1u << 1;

int RenameAt2(const fs::path& from, const fs::path& to, unsigned flags) {
  return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from.c_str(),
                                    AT_FDCWD, to.c_str(), flags));
}

// The staging directory of a run and the old site set aside where the file
// system cannot exchange two directories; the pid tells a leftover of a run
// that died from the directory of a run still going.
constexpr const char* kNewTag = ".kinloom-new-";
constexpr const char* kOldTag = ".kinloom-old-";

fs::path Beside(const fs::path& target, const char* tag, long pid) {
  std::string name = ".";
  name += target.filename().string();
  name += tag;
  name += std::to_string(pid);
  return target.parent_path() / name;
}

std::string SysError(int err) {
  return std::strerror(err);
}

fs::path WithoutTrailingSlash(fs::path p) {
  while (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
  return p;
}

// The directory the pages replace: symbolic links followed, in the path's
// folders and at its end, so that a link given as the site stays a link and
// the directory it names is staged beside itself.
fs::path Resolve(const fs::path& dir) {
  fs::path p = WithoutTrailingSlash(fs::absolute(dir).lexically_normal());
  for (int hops = 0;; ++hops) {
    std::error_code ec;
    p = WithoutTrailingSlash(fs::weakly_canonical(p.parent_path(), ec) /
                             p.filename());
    if (ec)
      throw PublishError{"cannot resolve " + dir.string() + ": " +
                         ec.message()};
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
    if (hops == 40)
      throw PublishError{"too many symbolic links in " + dir.string()};
    const fs::path link = fs::read_symlink(p, ec);
    if (ec)
      throw PublishError{"cannot read the link " + p.string() + ": " +
                         ec.message()};
    p = WithoutTrailingSlash(
        (link.is_absolute() ? link : p.parent_path() / link)
            .lexically_normal());
  }
}

bool Alive(long pid) {
  // Our own pid on a leftover is a run of an earlier boot that had it.
  if (pid == static_cast<long>(::getpid())) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Leftovers of runs that a SIGKILL or a power cut ended. The staging tree of
// a dead run is removed, whatever it holds (after an exchange, the old
// site); an old site set aside is put back when the site is missing, since
// then its run died between the two renames.
void RemoveLeftovers(const fs::path& target) {
  std::string name(1, '.');
  name += target.filename().string();
  std::vector<std::pair<fs::path, bool>> found;  // the path, whether set aside
  std::error_code ec;
  for (fs::directory_iterator it(target.parent_path(), ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    for (const char* tag : {kNewTag, kOldTag}) {
      const std::string prefix = name + tag;
      if (entry.size() <= prefix.size() || entry.size() > prefix.size() + 9 ||
          entry.compare(0, prefix.size(), prefix) != 0)
        continue;
      const std::string digits = entry.substr(prefix.size());
      if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
      if (!Alive(std::stol(digits)))
        found.emplace_back(it->path(), tag == kOldTag);
    }
  }
  for (const auto& [path, set_aside] : found) {
    std::error_code ignored;
    if (set_aside && !fs::exists(fs::symlink_status(target, ignored))) {
      // The only copy of the site: it is put back or left where it is.
      if (RenameAt2(path, target, kRenameNoReplace) != 0 && (errno == EINVAL || errno == ENOSYS))
        ::rename(path.c_str(), target.c_str());
      continue;
    }
    fs::remove_all(path, ignored);
  }
}

bool IsMountPoint(const fs::path& dir) {
  struct stat self {};
  struct stat parent {};
  if (::stat(dir.c_str(), &self) != 0 ||
      ::stat(dir.parent_path().c_str(), &parent) != 0)
    return false;
  if (self.st_dev != parent.st_dev || self.st_ino == parent.st_ino) return true;
#ifdef STATX_ATTR_MOUNT_ROOT
  // A bind mount of a folder of the same file system has the same device.
  struct statx sx {};
  if (::statx(AT_FDCWD, dir.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS,
              &sx) == 0 &&
      (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
      (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0)
    return true;
#endif
  return false;
}

// The directory's own entries to disk. The pages themselves are left to the
// file system's writeback: forcing a million-person site out before the
// exchange costs more than the whole run, and the old site is kept intact
// either way until the exchange.
void SyncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// What tells a file the run writes from one that was there before it.
using Stamp = std::tuple<dev_t, ino_t, off_t, long, long, long, long>;

std::map<std::string, Stamp> StampsUnder(const fs::path& dir) {
  std::map<std::string, Stamp> stamps;
  for (const std::string& rel : FilesUnder(dir)) {
    struct stat st {};
    if (::lstat((dir / rel).c_str(), &st) != 0) continue;
    stamps[rel] =
        Stamp{st.st_dev,         st.st_ino,          st.st_size,
              st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec,
              st.st_ctim.tv_nsec};
  }
  return stamps;
}

// A name from a marker is removed only when every folder on its way is a
// real folder, so that a link inside the site cannot lead the removal out.
bool ReachedWithoutLinks(const fs::path& dir, const std::string& rel) {
  fs::path p = dir;
  const fs::path parts = fs::path(rel).parent_path();
  for (const fs::path& part : parts) {
    p /= part;
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    if (ec || !fs::is_directory(st)) return false;
  }
  return true;
}

// The dialogue's clearing of its folder, and the files an earlier batch run
// wrote there.
void ClearInPlace(const fs::path& dir, SiteKind kind) {
  std::set<std::string> doomed = FilesWrittenBefore(dir, kind);
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const fs::file_status st = it->symlink_status(ec);
    if ((fs::is_regular_file(st) || fs::is_symlink(st)) &&
        (name.ends_with(".htm") || name.ends_with(".txt")))
      doomed.insert(name);
  }
  doomed.insert(kMarkerName);
  for (const std::string& rel : doomed) {
    std::error_code ignored;
    const fs::path path = dir / rel;
    if (ReachedWithoutLinks(dir, rel) &&
        !fs::is_directory(fs::symlink_status(path, ignored)))
      fs::remove(path, ignored);
  }
}

}  // namespace

struct StagedSite::State {
  fs::path shown;   // as the run was given it, for messages
  fs::path target;  // the real directory, absolute, links followed
  fs::path pages;   // the staging directory, or the site itself with force
  bool force = false;
  bool existed = false;
  bool committed = false;
  std::set<std::string> before;                     // the earlier run's files
  std::map<std::string, Stamp> there_before_pages;  // with force
  mode_t old_mode = 0;
  uid_t old_uid = 0;
  gid_t old_gid = 0;
  std::unique_ptr<SignalCleanup> guard;
};

StagedSite::StagedSite(std::unique_ptr<State> state)
    : state_(std::move(state)) {}
StagedSite::StagedSite(StagedSite&&) noexcept = default;
StagedSite& StagedSite::operator=(StagedSite&&) noexcept = default;

StagedSite::~StagedSite() {
  if (!state_ || state_->committed || state_->force) return;
  std::error_code ignored;
  fs::remove_all(state_->pages, ignored);
}

StagedSite StagedSite::Open(const fs::path& dir, bool force) {
  if (dir.empty()) throw PublishError{"no output directory given"};
  auto s = std::make_unique<State>();
  s->shown = WithoutTrailingSlash(dir);
  s->target = Resolve(dir);
  s->force = force;
  const std::string shown = s->shown.string();
  const fs::path parent = s->target.parent_path();
  std::error_code ec;
  if (fs::is_directory(parent, ec)) RemoveLeftovers(s->target);

  const SiteKind kind = KindOf(s->target);
  if (kind == SiteKind::kNotDirectory)
    throw PublishError{shown + " is not a directory"};
  s->existed = kind != SiteKind::kAbsent;

  if (force) {
    fs::create_directories(s->target, ec);
    if (ec) throw PublishError{"cannot create " + shown + ": " + ec.message()};
    ClearInPlace(s->target, kind);
    s->there_before_pages = StampsUnder(s->target);
    s->pages = s->shown;
    return StagedSite(std::move(s));
  }

  const std::string refused =
      "; nothing was changed (--force writes the site in place)";
  if (kind == SiteKind::kForeign)
    throw PublishError{shown + " is neither empty nor a site KINLOOM wrote" +
                       refused};
  if (s->existed && IsMountPoint(s->target))
    throw PublishError{
        shown + " is a mount point, which cannot be exchanged for a new site" +
        refused};
  fs::create_directories(parent, ec);
  if (ec)
    throw PublishError{"cannot create " + parent.string() + ": " +
                       ec.message()};

  s->pages = Beside(s->target, kNewTag, static_cast<long>(::getpid()));
  struct stat old_dir {};
  if (s->existed && ::stat(s->target.c_str(), &old_dir) != 0)
    throw PublishError{"cannot read " + shown + ": " + SysError(errno)};
  {
    // A signal between making the directory and guarding it would leave it.
    SignalsHeld hold;
    int made = ::mkdir(s->pages.c_str(), 0777);
    if (made != 0 && errno == EEXIST) {
      fs::remove_all(s->pages, ec);
      made = ::mkdir(s->pages.c_str(), 0777);
    }
    if (made != 0) {
      const int err = errno;
      if (err == EACCES || err == EPERM || err == EROFS)
        throw PublishError{
            "cannot write " + parent.string() + ", the directory that holds " +
            shown + " (" + SysError(err) +
            "), so the site cannot be replaced in one step" + refused};
      throw PublishError{"cannot create " + s->pages.string() + ": " +
                         SysError(err)};
    }
    s->guard = std::make_unique<SignalCleanup>(s->pages.string());
  }
  if (s->existed) {
    s->old_mode = old_dir.st_mode & 07777;
    s->old_uid = old_dir.st_uid;
    s->old_gid = old_dir.st_gid;
    s->before = FilesWrittenBefore(s->target, kind);
  }
  return StagedSite(std::move(s));
}

const fs::path& StagedSite::pages_dir() const {
  return state_->pages;
}

void StagedSite::Commit() {
  State& s = *state_;
  if (s.committed) return;
  if (s.force) {
    std::vector<std::string> written;
    for (const auto& [rel, stamp] : StampsUnder(s.target)) {
      const auto was = s.there_before_pages.find(rel);
      if (was == s.there_before_pages.end() || was->second != stamp)
        written.push_back(rel);
    }
    WriteMarker(s.target, written);
    s.committed = true;
    return;
  }

  // What the pages are is known before anything else enters the directory.
  const std::vector<std::string> written = FilesUnder(s.pages);
  if (s.existed) {
    KeepTimesOfSame(s.target, s.pages, written);
    Carry(s.target, s.pages, s.before);
  }
  WriteMarker(s.pages, written);
  if (s.existed) {
    KeepTimesOfSame(s.target, s.pages, {kMarkerName});
    // The new site is served as the old one was. Its mode is given last, as
    // it may forbid the run to write; giving the owner back needs privileges,
    // and without them the copied mode still lets the server read the site.
    if (::lchown(s.pages.c_str(), s.old_uid, s.old_gid) != 0 && errno != EPERM)
      throw PublishError{"cannot give " + s.pages.string() +
                         " its owner: " + SysError(errno)};
    if (::chmod(s.pages.c_str(), s.old_mode) != 0)
      throw PublishError{"cannot give " + s.pages.string() +
                         " its mode: " + SysError(errno)};
  }
  SyncDirectory(s.pages);

  const std::string shown = s.shown.string();
  fs::path old_site;
  {
    SignalsHeld hold;
    if (!s.existed) {
      if (RenameAt2(s.pages, s.target, kRenameNoReplace) != 0) {
        const int err = errno;
        if (err != EINVAL && err != ENOSYS)
          throw PublishError{"cannot create " + shown + ": " + SysError(err)};
        if (::rename(s.pages.c_str(), s.target.c_str()) != 0)
          throw PublishError{"cannot create " + shown + ": " + SysError(errno)};
      }
      s.guard->Disarm();
    } else if (RenameAt2(s.pages, s.target, kRenameExchange) == 0) {
      old_site =
          s.pages;  // the guard goes on removing this path: the old site now
    } else {
      const int err = errno;
      if (err != EINVAL && err != ENOSYS)
        throw PublishError{
            "cannot exchange " + shown + " for the new site (" + SysError(err) +
            "); the old site is unchanged (--force writes the site in place)"};
      // The file system cannot exchange: the old site goes aside for the
      // moment between two renames, and comes back if the second fails.
      const fs::path aside =
          Beside(s.target, kOldTag, static_cast<long>(::getpid()));
      if (::rename(s.target.c_str(), aside.c_str()) != 0)
        throw PublishError{"cannot move " + shown + " aside: " +
                           SysError(errno) + "; the old site is unchanged"};
      if (::rename(s.pages.c_str(), s.target.c_str()) != 0) {
        const int second = errno;
        ::rename(aside.c_str(), s.target.c_str());
        throw PublishError{"cannot put the new site in place of " + shown +
                           ": " + SysError(second) +
                           "; the old site is unchanged"};
      }
      s.guard->Retarget(aside.string());
      old_site = aside;
    }
    s.committed = true;
  }
  SyncDirectory(s.target.parent_path());
  // A tree that cannot be removed now is a leftover the next run removes.
  std::error_code ignored;
  if (!old_site.empty()) fs::remove_all(old_site, ignored);
  s.guard.reset();
}

}  // namespace kinloom
