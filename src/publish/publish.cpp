#include "publish/publish.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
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
#include "publish/site_lock.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;

// The flags of renameat2, called through syscall() since older C libraries
// have no wrapper for it.
constexpr unsigned kRenameNoReplace = 1u << 0;
constexpr unsigned kRenameExchange = 1u << 1;

int RenameAt2(const fs::path& from, const fs::path& to, unsigned flags) {
  return static_cast<int>(
      ::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags));
}

// The staging directory of a run and the old site set aside where the file
// system cannot exchange two directories; the pid tells a leftover of a run
// that died from the directory of a run still going.
constexpr const char* kNewTag = ".kinloom-new-";
constexpr const char* kOldTag = ".kinloom-old-";

// The hidden name of what a run keeps beside a site: "." and the site's
// name, or, where a tag and a pid would not fit in a file name after it, its
// first bytes and a hash of the whole, so that two long names alike but for
// their ends never share leftovers.
std::string StemOf(const fs::path& target) {
  constexpr std::size_t kNameMax = 255;
  constexpr std::size_t kLongest = kNameMax - 13 - 10;  // tag, pid
  const std::string name = target.filename().string();
  if (name.size() + 1 <= kLongest) return "." + name;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return "." + name.substr(0, kLongest - 18) + "-" + hex;
}

fs::path Beside(const fs::path& target, const char* tag, long pid) {
  std::string name = StemOf(target);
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
    p = WithoutTrailingSlash(fs::weakly_canonical(p.parent_path(), ec) / p.filename());
    if (ec) throw PublishError{"cannot resolve " + dir.string() + ": " + ec.message()};
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
    if (hops == 40) throw PublishError{"too many symbolic links in " + dir.string()};
    const fs::path link = fs::read_symlink(p, ec);
    if (ec) throw PublishError{"cannot read the link " + p.string() + ": " + ec.message()};
    p = WithoutTrailingSlash(
        (link.is_absolute() ? link : p.parent_path() / link).lexically_normal());
  }
}

bool Alive(long pid) {
  // Our own pid on a leftover is a run of an earlier boot that had it.
  if (pid == static_cast<long>(::getpid())) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Leftovers of runs that a SIGKILL or a power cut ended, named name + a tag
// + a pid in where. The staging tree of
// a dead run is removed, whatever it holds (after an exchange, the old
// site); an old site set aside is put back when the site is missing, since
// then its run died between the two renames.
// target: where a site set aside goes back; null where none is ever set
// aside.
void RemoveLeftoversIn(const fs::path& where, const std::string& name, const fs::path* target) {
  std::vector<std::pair<fs::path, bool>> found;  // the path, whether set aside
  std::error_code ec;
  for (fs::directory_iterator it(where, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    for (const char* tag : {kNewTag, kOldTag}) {
      const std::string prefix = name + tag;
      if (entry.size() <= prefix.size() || entry.size() > prefix.size() + 9 ||
          entry.compare(0, prefix.size(), prefix) != 0)
        continue;
      const std::string digits = entry.substr(prefix.size());
      if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
      if (!Alive(std::stol(digits))) found.emplace_back(it->path(), tag == kOldTag);
    }
  }
  for (const auto& [path, set_aside] : found) {
    std::error_code ignored;
    if (set_aside && target == nullptr) continue;
    if (set_aside && !fs::exists(fs::symlink_status(*target, ignored))) {
      // The only copy of the site: it is put back or left where it is.
      if (RenameAt2(path, *target, kRenameNoReplace) != 0 && (errno == EINVAL || errno == ENOSYS))
        ::rename(path.c_str(), target->c_str());
      continue;
    }
    RemoveTreeNow(path.c_str());
  }
}

void RemoveLeftovers(const fs::path& target) {
  RemoveLeftoversIn(target.parent_path(), StemOf(target), &target);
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

// Whether every folder on the way to rel is a real folder of dir's mount,
// so that a link or a mount inside the site cannot lead a removal or a page
// out of it.
bool ReachedWithoutLinks(const fs::path& dir, const std::string& rel) {
  fs::path p = dir;
  const fs::path parts = fs::path(rel).parent_path();
  for (const fs::path& part : parts) {
    p /= part;
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    if (!fs::exists(st)) return true;  // made by the run, as a real folder
    if (ec || !fs::is_directory(st) || IsMountRoot(p)) return false;
  }
  return true;
}

// The input's path inside the site, if it lies there.
std::string InputInside(const fs::path& target, const fs::path& input) {
  if (input.empty()) return {};
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(fs::absolute(input), ec);
  if (ec) return {};
  const fs::path rel = real.lexically_relative(target);
  if (rel.empty() || *rel.begin() == "..") return {};
  return rel.generic_string();
}

// What both publishers know of the site before the pages are written.
struct Site {
  fs::path shown;   // as the run was given it, for messages
  fs::path target;  // the real directory, absolute, links followed
  SiteKind kind = SiteKind::kAbsent;
  std::string input;  // the input's path inside the site, or empty
  dev_t input_dev = 0;
  ino_t input_ino = 0;
  EarlierRun before;
  std::unique_ptr<SiteLock> lock;
};

Site Prepare(const PublishTarget& t) {
  if (t.dir.empty()) throw PublishError{"no output directory given"};
  Site site;
  site.shown = WithoutTrailingSlash(t.dir);
  site.target = Resolve(t.dir);
  const std::string shown = site.shown.string();
  std::error_code ec;
  const fs::file_status first = fs::symlink_status(site.target, ec);
  if (fs::exists(first) && !fs::is_directory(first))
    throw PublishError{shown + " is not a directory"};
  const fs::path parent = site.target.parent_path();
  if (!fs::is_directory(parent, ec)) {
    fs::create_directories(parent, ec);
    if (ec) throw PublishError{"cannot create " + parent.string() + ": " + ec.message()};
  }
  site.lock = std::make_unique<SiteLock>(parent, shown, t.wait);
  // What the site is, read again now that no other run can change it.
  RemoveLeftovers(site.target);
  site.kind = KindOf(site.target);
  if (site.kind == SiteKind::kNotDirectory) throw PublishError{shown + " is not a directory"};
  // "-" is standard input, which may be a file of the site redirected.
  const bool standard_input = t.input == "-";
  if (!standard_input) site.input = InputInside(site.target, t.input);
  struct stat input {};
  if (!t.input.empty() &&
      (standard_input ? ::fstat(STDIN_FILENO, &input) : ::stat(t.input.c_str(), &input)) == 0) {
    site.input_dev = input.st_dev;
    site.input_ino = input.st_ino;
  }
  return site;
}

// The earlier run's files, less the input, which stays whatever its name
// (a hard link of it included).
void ReadEarlierRun(Site& site) {
  site.before = FilesWrittenBefore(site.target, site.kind);
  if (!site.input.empty()) site.before.files.erase(site.input);
  if (site.input_ino == 0) return;
  for (auto it = site.before.files.begin(); it != site.before.files.end();) {
    struct stat st {};
    if (::lstat((site.target / *it).c_str(), &st) == 0 && st.st_dev == site.input_dev &&
        st.st_ino == site.input_ino)
      it = site.before.files.erase(it);
    else
      ++it;
  }
}

// Refusals that depend on the pages: the input's name taken by one of them.
void CheckPages(const Site& site, const std::vector<std::string>& written,
                const char* why_unchanged) {
  if (site.input.empty()) return;
  if (std::binary_search(written.begin(), written.end(), site.input))
    throw PublishError{"the new site has a page " + site.input +
                       ", the name of the file being read (" + (site.shown / site.input).string() +
                       "); " + why_unchanged};
}

// A robots.txt or sitemap.xml the owner put in the site is theirs: the run's
// own is dropped from the pages, with a warning, and the owner's stays.
void KeepOwnersIndexFiles(const Site& site, const fs::path& pages,
                          std::vector<std::string>& written, std::vector<std::string>& warnings) {
  for (const char* name : {"robots.txt", "sitemap.xml"}) {
    const auto at = std::find(written.begin(), written.end(), name);
    if (at == written.end() || site.before.files.count(name) != 0) continue;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(site.target / name, ec))) continue;
    fs::remove(pages / name, ec);
    written.erase(at);
    warnings.push_back((site.shown / name).string() +
                       " is not KINLOOM's, so it is kept and the run's own " + name +
                       " is not written");
  }
}

void WarnChanged(const Site& site, const std::vector<std::string>& written,
                 std::vector<std::string>& warnings) {
  for (const std::string& rel : site.before.changed) {
    const bool replaced = std::binary_search(written.begin(), written.end(), rel);
    warnings.push_back((site.shown / rel).string() +
                       " was changed since KINLOOM wrote it, so it is taken as yours" +
                       (replaced ? "; the new site's page of that name replaces it" : " and kept"));
  }
}

// The staging directory of a run in where, guarded against signals.
fs::path MakeStaging(const fs::path& staging, const fs::path& where, const std::string& shown,
                     const std::string& refused, std::unique_ptr<SignalCleanup>& guard) {
  // A signal between making the directory and guarding it would leave it.
  SignalsHeld hold;
  int made = ::mkdir(staging.c_str(), 0777);
  if (made != 0 && errno == EEXIST) {
    RemoveTreeNow(staging.c_str());
    made = ::mkdir(staging.c_str(), 0777);
  }
  if (made != 0) {
    const int err = errno;
    if (err == EACCES || err == EPERM || err == EROFS)
      throw PublishError{"cannot write " + where.string() + ", the directory that holds " + shown +
                         " (" + SysError(err) + "), so the site cannot be replaced in one step" +
                         refused};
    throw PublishError{"cannot create " + staging.string() + ": " + SysError(err)};
  }
  guard = std::make_unique<SignalCleanup>(staging.string());
  return staging;
}

constexpr const char* kRefused =
    "; nothing was changed (--force writes the site into it in place, "
    "deleting only the files a KINLOOM run writes)";

}  // namespace

// Staged ---------------------------------------------------------------------

struct StagedSite::State {
  Site site;
  fs::path pages;  // the staging directory
  bool committed = false;
  std::unique_ptr<SignalCleanup> guard;
  std::unique_ptr<SignalsIgnored> ignored;  // from the exchange on
};

StagedSite::StagedSite(std::unique_ptr<State> state) : state_(std::move(state)) {}
StagedSite::StagedSite(StagedSite&&) noexcept = default;
StagedSite& StagedSite::operator=(StagedSite&&) noexcept = default;

StagedSite::~StagedSite() {
  if (!state_ || state_->committed) return;
  RemoveTreeNow(state_->pages.c_str());
}

StagedSite StagedSite::Open(const PublishTarget& t) {
  auto s = std::make_unique<State>();
  s->site = Prepare(t);
  Site& site = s->site;
  const std::string shown = site.shown.string();
  const bool existed = site.kind != SiteKind::kAbsent;

  if (site.kind == SiteKind::kForeign)
    throw PublishError{shown + " is neither empty nor a site KINLOOM wrote" + kRefused};
  if (existed && IsMountRoot(site.target))
    throw PublishError{shown +
                       " is a mount point, which cannot be exchanged for a new site; nothing "
                       "was changed (--force writes the site in place)"};
  if (existed) {
    const std::string mount = MountBelow(site.target);
    if (!mount.empty())
      throw PublishError{(site.shown / mount).string() + " is a mount point inside " + shown +
                         ", which a new site cannot carry" + kRefused};
  }
  // A site put in place of the caller's directory would leave the caller in
  // a deleted one, seeing none of it.
  std::error_code ec;
  const fs::path here = fs::weakly_canonical(fs::current_path(ec), ec);
  if (!ec) {
    const fs::path rel = here.lexically_relative(site.target);
    if (!rel.empty() && *rel.begin() != "..")
      throw PublishError{shown +
                         " is the current directory or holds it, and cannot "
                         "be replaced under it; nothing was changed (give a "
                         "folder inside it, such as -o " +
                         (site.shown / "html").lexically_normal().string() + ")"};
  }

  const fs::path parent = site.target.parent_path();
  s->pages =
      MakeStaging(Beside(site.target, kNewTag, ::getpid()), parent, shown, kRefused, s->guard);
  if (existed) ReadEarlierRun(site);
  return StagedSite(std::move(s));
}

const fs::path& StagedSite::pages_dir() const {
  return state_->pages;
}

Published StagedSite::Commit() {
  State& s = *state_;
  Site& site = s.site;
  Published done;
  if (s.committed) return done;
  const bool existed = site.kind != SiteKind::kAbsent;

  // What the pages are is known before anything else enters the directory.
  std::vector<std::string> written = FilesUnder(s.pages);
  CheckPages(site, written, "the old site is unchanged");
  if (existed) {
    KeepOwnersIndexFiles(site, s.pages, written, done.warnings);
    WarnChanged(site, written, done.warnings);
    KeepTimesOfSame(site.target, s.pages, written);
    Carry(site.target, s.pages, site.before.files);
  }
  WriteMarker(s.pages, written, site.before.stamps);
  if (existed) {
    KeepTimesOfSame(site.target, s.pages, {kMarkerName});
    // The new site is served as the old one was: its owner, ACLs and other
    // attributes, and its mode last, as it may forbid the run to write.
    CopyOwnership(site.target, s.pages);
  }
  SyncDirectory(s.pages);

  const std::string shown = site.shown.string();
  const fs::path& target = site.target;
  fs::path old_site;
  {
    SignalsHeld hold;
    if (!existed) {
      if (RenameAt2(s.pages, target, kRenameNoReplace) != 0) {
        const int err = errno;
        if (err != EINVAL && err != ENOSYS)
          throw PublishError{"cannot create " + shown + ": " + SysError(err)};
        if (::rename(s.pages.c_str(), target.c_str()) != 0)
          throw PublishError{"cannot create " + shown + ": " + SysError(errno)};
      }
    } else if (RenameAt2(s.pages, target, kRenameExchange) == 0) {
      old_site = s.pages;
    } else {
      const int err = errno;
      if (err != EINVAL && err != ENOSYS)
        throw PublishError{"cannot exchange " + shown + " for the new site (" + SysError(err) +
                           "); the old site is unchanged" + " (--force writes the site in place)"};
      // The file system cannot exchange: the old site goes aside for the
      // moment between two renames, and comes back if the second fails.
      const fs::path aside = Beside(target, kOldTag, ::getpid());
      if (::rename(target.c_str(), aside.c_str()) != 0)
        throw PublishError{"cannot move " + shown + " aside: " + SysError(errno) +
                           "; the old site is unchanged"};
      if (::rename(s.pages.c_str(), target.c_str()) != 0) {
        const int second = errno;
        ::rename(aside.c_str(), target.c_str());
        throw PublishError{"cannot put the new site in place of " + shown + ": " +
                           SysError(second) + "; the old site is unchanged"};
      }
      old_site = aside;
    }
    // The new site is in place: the run has succeeded, and a signal from
    // now on only waits for the old site to be removed.
    s.committed = true;
    s.guard.reset();
    s.ignored = std::make_unique<SignalsIgnored>();
  }
  SyncDirectory(target.parent_path());
  // A tree that cannot be removed now is a leftover the next run removes.
  if (!old_site.empty()) RemoveTreeNow(old_site.c_str());
  done.files = static_cast<long>(written.size());
  return done;
}

// In place ---------------------------------------------------------------------

struct InPlaceSite::State {
  Site site;
  fs::path pages;  // the staging directory, inside the site
  bool committed = false;
  std::unique_ptr<SignalCleanup> guard;
  std::unique_ptr<SignalsIgnored> ignored;  // from the first page moved on
};

InPlaceSite::InPlaceSite(std::unique_ptr<State> state) : state_(std::move(state)) {}
InPlaceSite::InPlaceSite(InPlaceSite&&) noexcept = default;
InPlaceSite& InPlaceSite::operator=(InPlaceSite&&) noexcept = default;

InPlaceSite::~InPlaceSite() {
  if (!state_ || state_->pages.empty()) return;
  RemoveTreeNow(state_->pages.c_str());
}

InPlaceSite InPlaceSite::Open(const PublishTarget& t) {
  auto s = std::make_unique<State>();
  s->site = Prepare(t);
  Site& site = s->site;
  std::error_code ec;
  fs::create_directories(site.target, ec);
  if (ec) throw PublishError{"cannot create " + site.shown.string() + ": " + ec.message()};
  RemoveLeftoversIn(site.target, "", nullptr);
  s->pages = MakeStaging(site.target / (kNewTag + std::to_string(::getpid())), site.target,
                         site.shown.string(), "", s->guard);
  ReadEarlierRun(site);
  return InPlaceSite(std::move(s));
}

const fs::path& InPlaceSite::pages_dir() const {
  return state_->pages;
}

Published InPlaceSite::Commit() {
  State& s = *state_;
  Site& site = s.site;
  Published done;
  if (s.committed) return done;
  const fs::path& target = site.target;
  const char* unchanged = "nothing was changed";

  std::vector<std::string> written = FilesUnder(s.pages);
  CheckPages(site, written, unchanged);
  for (const std::string& rel : written) {
    std::error_code ec;
    if (!ReachedWithoutLinks(target, rel))
      throw PublishError{"a folder on the way to " + (site.shown / rel).string() +
                         " is a symbolic link, a mount point or a file, and "
                         "KINLOOM writes no page through it; " +
                         unchanged};
    if (fs::is_directory(fs::symlink_status(target / rel, ec)))
      throw PublishError{(site.shown / rel).string() +
                         " is a folder, where the new site has a page; " + unchanged};
    // A file mounted there cannot be replaced, and would stop the run half
    // way through.
    if (IsMountRoot(target / rel))
      throw PublishError{(site.shown / rel).string() +
                         " is a mount point, where the new site has a page; " + unchanged};
  }
  KeepOwnersIndexFiles(site, s.pages, written, done.warnings);
  WarnChanged(site, written, done.warnings);
  KeepTimesOfSame(target, s.pages, written);

  // From the first file deleted on, stopping half way would leave less
  // than either site: a signal waits for the end. The guard goes first, as
  // it gives back the actions it found.
  {
    SignalsHeld hold;
    s.guard.reset();
    s.ignored = std::make_unique<SignalsIgnored>();
  }
  for (const std::string& rel : site.before.files) {
    if (std::binary_search(written.begin(), written.end(), rel)) continue;
    std::error_code ignored;
    const fs::path path = target / rel;
    if (ReachedWithoutLinks(target, rel) && !fs::is_directory(fs::symlink_status(path, ignored)))
      fs::remove(path, ignored);
  }
  for (const std::string& rel : written) {
    fs::path folder = target;
    for (const fs::path& part : fs::path(rel).parent_path()) {
      folder /= part;
      if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        throw PublishError{"cannot create " + folder.string() + ": " + SysError(errno)};
    }
    // A rename puts the page in place of a link of its name, never behind it.
    if (::rename((s.pages / rel).c_str(), (target / rel).c_str()) != 0)
      throw PublishError{"cannot write " + (site.shown / rel).string() + ": " + SysError(errno)};
  }
  WriteMarker(target, written, site.before.stamps);
  s.committed = true;
  RemoveTreeNow(s.pages.c_str());
  s.pages.clear();
  done.files = static_cast<long>(written.size());
  return done;
}

std::unique_ptr<SitePublisher> OpenStagedSite(const PublishTarget& target) {
  return std::make_unique<StagedSite>(StagedSite::Open(target));
}

std::unique_ptr<SitePublisher> OpenSiteInPlace(const PublishTarget& target) {
  return std::make_unique<InPlaceSite>(InPlaceSite::Open(target));
}

}  // namespace kinloom
