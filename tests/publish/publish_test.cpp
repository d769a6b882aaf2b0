// Publishing a site: a batch run replaces the output directory whole or not
// at all, keeps what the owner put there, and leaves nothing behind, whether
// it completes, fails, or is ended by a signal.

#include "publish/publish.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <time.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "test_util.h"
#include "utils/fatal.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

using Pages = std::map<std::string, std::string>;

const std::string kCredit = "<p>This page was produced by KINLOOM version 0.22 \n";
const std::string kMarkerHead = "KINLOOM site: files written by its last run\n";

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  WriteFile(path, bytes);
}

void WritePages(const fs::path& dir, const Pages& pages) {
  for (const auto& [name, bytes] : pages) Write(dir / name, bytes);
}

std::unique_ptr<SitePublisher> OpenSite(const fs::path& dir, bool force) {
  const PublishTarget target{dir, {}, false};
  return force ? OpenSiteInPlace(target) : OpenStagedSite(target);
}

Published Publish(const fs::path& dir, const Pages& pages, bool force = false) {
  const std::unique_ptr<SitePublisher> site = OpenSite(dir, force);
  WritePages(site->pages_dir(), pages);
  return site->Commit();
}

std::string Marker(const std::vector<std::string>& files) {
  std::string text = kMarkerHead;
  for (const std::string& f : files) text += f + "\n";
  return text;
}

// The marker of dir as Marker() writes it: each line's size and time, which
// must be the file's own, left out.
std::string MarkerOf(const fs::path& dir) {
  std::istringstream lines(ReadFile(dir / ".kinloom-site"));
  std::string line;
  std::getline(lines, line);
  std::string text = line + "\n";
  while (std::getline(lines, line)) {
    const std::size_t size_end = line.find(' ');
    const std::size_t time_end = line.find(' ', size_end + 1);
    const std::string path = line.substr(time_end + 1);
    struct stat st {};
    ::lstat((dir / path).c_str(), &st);
    char time[64];
    std::snprintf(time, sizeof time, "%lld.%09ld", static_cast<long long>(st.st_mtim.tv_sec),
                  static_cast<long>(st.st_mtim.tv_nsec));
    EXPECT_EQ(line.substr(0, time_end), std::to_string(st.st_size) + " " + time) << path;
    text += path + "\n";
  }
  return text;
}

// Every entry under dir: its kind, bytes or link, mode and modification
// time, so that a rewrite with the same bytes still shows.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> entries;
  struct stat top {};
  if (::lstat(dir.c_str(), &top) != 0) return entries;
  entries["."] = std::to_string(top.st_mode);
  for (fs::recursive_directory_iterator it(dir), end; it != end; ++it) {
    struct stat st {};
    ::lstat(it->path().c_str(), &st);
    std::string& e = entries[it->path().lexically_relative(dir).generic_string()];
    e = std::to_string(st.st_mode);
    // A folder's time is that of its last change of names, which a mirror
    // does not copy; the files in it keep theirs.
    if (S_ISDIR(st.st_mode)) continue;
    e += " " + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " ";
    if (S_ISLNK(st.st_mode)) e += fs::read_symlink(it->path()).string();
    if (S_ISREG(st.st_mode)) e += ReadFile(it->path());
  }
  return entries;
}

// Sets every file's times in the past, so that a rewrite shows even within
// the clock's resolution.
void Age(const fs::path& dir) {
  const struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
  for (fs::recursive_directory_iterator it(dir), end; it != end; ++it)
    ::utimensat(AT_FDCWD, it->path().c_str(), past, AT_SYMLINK_NOFOLLOW);
}

std::vector<std::string> Leftovers(const fs::path& where = ".") {
  std::vector<std::string> found;
  for (const fs::directory_entry& e : fs::directory_iterator(where)) {
    const std::string name = e.path().filename().string();
    if (name.find(".kinloom-") != std::string::npos) found.push_back(name);
  }
  return found;
}

std::string PublishError_(const fs::path& dir, bool force = false) {
  try {
    OpenSite(dir, force);
  } catch (const PublishError& e) {
    return e.message;
  }
  return "(accepted)";
}

// A pid no process can have: a child's pid, once reaped, may be given to
// the next process started on a busy machine.
long DeadPid() {
  long pid_max = 0;
  std::istringstream(ReadFile("/proc/sys/kernel/pid_max")) >> pid_max;
  return pid_max > 0 ? pid_max : 4194304;
}

struct Publishing : ::testing::Test {
  ScopedTempDir dir_;
};

TEST_F(Publishing, AbsentEmptyAndKinloomSitesAreReplaced) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
  };
  const Case kCases[] = {
      {"absent", [] {}},
      {"absent, with its parent", [] { fs::remove_all("up"); }},
      {"empty", [] { fs::create_directory("site"); }},
      {"batch",
       [] {
         Publish("site", {{"idxa.htm", "a"}});
       }},
      {"classic",
       [] {
         Write("site/surname.htm", "s");
         Write("site/main.htm", "<html>" + kCredit + "</html>");
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("site");
    c.prepare();
    const fs::path dir =
        std::string(c.what).find("parent") == std::string::npos ? "site" : "up/er/site";
    Publish(dir, {{"index.htm", "new"}, {"dat0.htm", "d"}});
    EXPECT_EQ(ReadFile(dir / "index.htm"), "new");
    EXPECT_EQ(MarkerOf(dir), Marker({"dat0.htm", "index.htm"}));
    EXPECT_FALSE(fs::exists(dir / "idxa.htm"));
    EXPECT_FALSE(fs::exists(dir / "main.htm"));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    EXPECT_EQ(Leftovers(dir.parent_path().empty() ? "." : dir.parent_path()),
              std::vector<std::string>{});
  }
}

TEST_F(Publishing, ForeignDirectoriesAreRefusedUntouched) {
  struct Case {
    const char* what;
    Pages files;
  };
  const Case kCases[] = {
      {"a file of the owner", {{"notes.txt", "mine"}}},
      {"an index.htm alone, even with the credit", {{"index.htm", kCredit}}},
      {"a surname.htm and a main page without the credit",
       {{"surname.htm", "s"}, {"index.htm", "<p>another program</p>"}}},
      {"a marker of another kind",
       {{".kinloom-site", "something else\nnotes.txt\n"}, {"notes.txt", "x"}}},
      {"a hidden file", {{".htaccess", "Options -Indexes"}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("site");
    WritePages("site", c.files);
    Age("site");
    const auto before = Snapshot("site");
    const std::string message = PublishError_("site");
    EXPECT_NE(message.find("site is neither empty nor a site KINLOOM wrote"), std::string::npos)
        << message;
    EXPECT_NE(message.find("--force"), std::string::npos) << message;
    EXPECT_EQ(Snapshot("site"), before);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  }
  WriteFile("plain", "a file");
  EXPECT_EQ(PublishError_("plain"), "plain is not a directory");
  EXPECT_EQ(PublishError_("plain", true), "plain is not a directory");
}

// A mount point cannot be renamed, and a read-only parent takes no staging
// directory: both are refused before anything is written, and --force writes
// in place.
TEST_F(Publishing, WhatCannotBeExchangedIsRefused) {
  fs::create_directories("mnt/site");
  fs::create_directories("ro");
  if (::mount("none", "mnt/site", "tmpfs", 0, nullptr) != 0 ||
      ::mount("none", "ro", "tmpfs", 0, nullptr) != 0) {
    ::umount("mnt/site");
    GTEST_SKIP() << "cannot mount a tmpfs here (needs root): " << std::strerror(errno);
  }
  struct Unmount {
    ~Unmount() {
      ::umount("mnt/site");
      ::umount("ro");
    }
  } unmount;
  fs::create_directory("ro/site");
  ASSERT_EQ(::mount("none", "ro", nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
      << std::strerror(errno);

  const std::string mounted = PublishError_("mnt/site");
  EXPECT_EQ(mounted,
            "mnt/site is a mount point, which cannot be exchanged for a new "
            "site; nothing was changed "
            "(--force writes the site in place)");
  const std::string read_only = PublishError_("ro/site");
  EXPECT_NE(read_only.find("cannot write " + (dir_.path() / "ro").string() +
                           ", the directory that holds ro/site"),
            std::string::npos)
      << read_only;
  EXPECT_NE(read_only.find("--force"), std::string::npos);
  EXPECT_TRUE(fs::is_empty("mnt/site"));
  EXPECT_EQ(Leftovers("mnt"), std::vector<std::string>{});

  Publish("mnt/site", {{"index.htm", "in place"}}, true);
  EXPECT_EQ(ReadFile("mnt/site/index.htm"), "in place");
}

// --force writes into any directory, deleting only what a KINLOOM run
// writes there: by the marker's list, or without one by name.
TEST_F(Publishing, ForceWritesInPlaceAsTheDialogueDoes) {
  WritePages("site", {{"index.htm", "theirs"},
                      {"a.txt", "t"},
                      {"todo.txt", "mine"},
                      {"resume.htm", "mine"},
                      {"idxa.htm", "an index page of an earlier run"},
                      {"gendex.txt", "g"},
                      {"photo.jpg", "JPEG"},
                      {"sub/x.htm", "in a folder"}});
  WriteFile("outside.txt", "beside the site");
  {
    const std::unique_ptr<SitePublisher> site = OpenSite("site/", true);
    // Nothing changes until the pages are complete.
    EXPECT_EQ(ReadFile("site/idxa.htm"), "an index page of an earlier run");
    WritePages(site->pages_dir(),
               {{"index.htm", "ours"}, {"extra/e.htm", "e"}, {"photo.jpg", "new picture"}});
    EXPECT_EQ(site->Commit().files, 3);
  }
  for (const auto& [kept, bytes] : Pages{{"a.txt", "t"},
                                         {"todo.txt", "mine"},
                                         {"resume.htm", "mine"},
                                         {"sub/x.htm", "in a folder"},
                                         {"index.htm", "ours"},
                                         {"photo.jpg", "new picture"}})
    EXPECT_EQ(ReadFile(fs::path("site") / kept), bytes) << kept;
  EXPECT_FALSE(fs::exists("site/idxa.htm"));
  EXPECT_FALSE(fs::exists("site/gendex.txt"));
  EXPECT_EQ(MarkerOf("site"), Marker({"extra/e.htm", "index.htm", "photo.jpg"}));
  EXPECT_FALSE(fs::exists("site/.kinloom-new-" + std::to_string(::getpid())));

  // The next run removes what the marker lists, but nothing it names
  // outside the site.
  WriteFile("site/.kinloom-site",
            Marker({"extra/e.htm", "photo.jpg", "../outside.txt", "/etc/passwd"}));
  Publish("site", {{"index.htm", "again"}}, true);
  EXPECT_FALSE(fs::exists("site/extra/e.htm"));
  EXPECT_FALSE(fs::exists("site/photo.jpg"));
  EXPECT_EQ(ReadFile("outside.txt"), "beside the site");
  EXPECT_EQ(MarkerOf("site"), Marker({"index.htm"}));

  fs::remove_all("site");
  Publish("site", {{"index.htm", "made"}}, true);
  EXPECT_EQ(ReadFile("site/index.htm"), "made");
}

// Links out of the site: a page replaces a link of its name and never writes
// through it; a folder that is a link refuses the run before anything moves.
TEST_F(Publishing, ForceNeverWritesThroughALink) {
  WritePages("elsewhere",
             {{"style.css", "the owner's other style"}, {"search.js", "another site's"}});
  fs::create_directory("site");
  fs::create_symlink("../elsewhere/style.css", "site/kinloom.css");
  fs::create_symlink("../elsewhere/search.js", "site/search-a.js");
  fs::create_symlink("../elsewhere", "site/extra");
  Age("elsewhere");
  const auto outside = Snapshot("elsewhere");
  const auto before = Snapshot("site");

  {
    const std::unique_ptr<SitePublisher> refused = OpenSite("site", true);
    WritePages(refused->pages_dir(), {{"kinloom.css", "ours"}, {"extra/e.htm", "e"}});
    try {
      refused->Commit();
      ADD_FAILURE() << "Commit succeeded";
    } catch (const PublishError& e) {
      EXPECT_NE(e.message.find("on the way to site/extra/e.htm is a symbolic"), std::string::npos)
          << e.message;
    }
  }
  EXPECT_EQ(Snapshot("site"), before);
  EXPECT_EQ(Snapshot("elsewhere"), outside);

  Publish("site", {{"kinloom.css", "ours"}, {"search-a.js", "s"}}, true);
  EXPECT_FALSE(fs::is_symlink("site/kinloom.css"));
  EXPECT_EQ(ReadFile("site/kinloom.css"), "ours");
  EXPECT_EQ(ReadFile("site/search-a.js"), "s");
  EXPECT_TRUE(fs::is_symlink("site/extra"));
  EXPECT_EQ(Snapshot("elsewhere"), outside);
}

TEST_F(Publishing, OwnersFilesAreCarriedAndTheEarlierRunsAreNot) {
  Publish("site", {{"index.htm", "1"}, {"idxa.htm", "a"}, {"search/s1.js", "s"}});
  WritePages("site", {{"bg.jpg", "JPEG"}, {"notes.htm", "mine"}, {"photos/2020/a.jpg", "A"}});
  fs::create_directory("site/empty");
  fs::create_symlink("bg.jpg", "site/bg-link.jpg");
  Age("site");
  const auto before = Snapshot("site");

  Publish("site", {{"index.htm", "2"}});
  const auto after = Snapshot("site");
  for (const char* kept : {"bg.jpg", "notes.htm", "photos", "photos/2020", "photos/2020/a.jpg",
                           "empty", "bg-link.jpg"}) {
    SCOPED_TRACE(kept);
    ASSERT_TRUE(after.count(kept));
    if (!fs::is_directory(fs::symlink_status(fs::path("site") / kept))) {
      EXPECT_EQ(after.at(kept), before.at(kept));
    }
  }
  EXPECT_FALSE(fs::exists("site/idxa.htm"));
  EXPECT_FALSE(fs::exists("site/search"));  // it held only the earlier run's file
  EXPECT_EQ(MarkerOf("site"), Marker({"index.htm"}));

  // A site without a marker (a classic one, or a copy that lost its dot
  // files) loses only the files a KINLOOM run writes by name.
  fs::remove_all("site");
  const Pages theirs = {{"bg.gif", "GIF"},
                        {"family.html", "mine"},
                        {"notes.txt", "mine"},
                        {"ads.txt", "mine"},
                        {"google123.htm", "mine"},
                        {"robots.txt", "mine"},
                        {"search.js", "a name of many sites, so mine"},
                        {"pics/p.htm", "in a folder, so mine"}};
  WritePages("site", theirs);
  WritePages("site", {{"surname.htm", "s"},
                      {"index.htm", kCredit},
                      {"old-main.htm", kCredit},
                      {"idxa.htm", "a"},
                      {"idx0.htm", "0"},
                      {"dat12.htm", "d"},
                      {"gendex.txt", "g"},
                      {"kinloom.css", "c"},
                      {"search.htm", "s"},
                      {"search-ab.js", "living people's names"}});
  Publish("site", {{"index.htm", "new"}, {"surname.htm", "new"}});
  for (const char* gone : {"idxa.htm", "idx0.htm", "dat12.htm", "gendex.txt", "old-main.htm",
                           "kinloom.css", "search.htm", "search-ab.js"})
    EXPECT_FALSE(fs::exists(fs::path("site") / gone)) << gone;
  for (const auto& [kept, bytes] : theirs)
    EXPECT_EQ(ReadFile(fs::path("site") / kept), bytes) << kept;
  EXPECT_EQ(ReadFile("site/index.htm"), "new");
}

TEST_F(Publishing, ALinkGivenAsTheSiteStaysALink) {
  Publish("real/site", {{"index.htm", "1"}});
  fs::create_symlink("real/site", "site");
  Publish("site", {{"index.htm", "2"}});
  EXPECT_TRUE(fs::is_symlink("site"));
  EXPECT_EQ(fs::read_symlink("site"), "real/site");
  EXPECT_EQ(ReadFile("real/site/index.htm"), "2");

  // A link to a directory not yet made: the directory is made.
  fs::create_symlink("real/later", "later");
  Publish("later", {{"index.htm", "3"}});
  EXPECT_TRUE(fs::is_symlink("later"));
  EXPECT_EQ(ReadFile("real/later/index.htm"), "3");
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  EXPECT_EQ(Leftovers("real"), std::vector<std::string>{});
}

TEST_F(Publishing, UnchangedPagesKeepTheirTimes) {
  Publish("site",
          {{"same.htm", "x"}, {"changed.htm", "a"}, {"search/same.js", "y"}, {"grown.htm", "g"}});
  Age("site");
  const auto before = Snapshot("site");
  Publish("site",
          {{"same.htm", "x"}, {"changed.htm", "b"}, {"search/same.js", "y"}, {"grown.htm", "gg"}});
  const auto after = Snapshot("site");
  EXPECT_EQ(after.at("same.htm"), before.at("same.htm"));
  EXPECT_EQ(after.at("search/same.js"), before.at("search/same.js"));
  EXPECT_EQ(ReadFile("site/changed.htm"), "b");
  EXPECT_GT(fs::last_write_time("site/changed.htm"), fs::last_write_time("site/same.htm"));
  EXPECT_GT(fs::last_write_time("site/grown.htm"), fs::last_write_time("site/same.htm"));
}

TEST_F(Publishing, AFailedRunLeavesTheSiteAsItWas) {
  Publish("site", {{"index.htm", "old"}, {"dat0.htm", "d"}});
  Write("site/bg.jpg", "JPEG");
  Age("site");
  const auto before = Snapshot("site");
  {
    StagedSite site = StagedSite::Open("site");
    WritePages(site.pages_dir(), {{"index.htm", "new"}, {"dat1.htm", "half a site"}});
  }
  EXPECT_EQ(Snapshot("site"), before);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});

  // Commit fails after the owner's files were carried: the marker cannot be
  // written where a page made a folder of its name.
  {
    StagedSite site = StagedSite::Open("site");
    WritePages(site.pages_dir(), {{"index.htm", "new"}, {".kinloom-site/x", "in the way"}});
    try {
      site.Commit();
      ADD_FAILURE() << "Commit succeeded";
    } catch (const PublishError& e) {
      EXPECT_NE(e.message.find("cannot write"), std::string::npos) << e.message;
    }
  }
  EXPECT_EQ(Snapshot("site"), before);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(Publishing, LeftoversOfDeadRunsAreRemovedByTheNextOpen) {
  const std::string dead = std::to_string(DeadPid());
  const std::string alive = std::to_string(::getppid());
  Publish("site", {{"index.htm", "current"}});
  Write(".site.kinloom-new-" + dead + "/index.htm", "staged by a run that died");
  Write(".site.kinloom-old-" + dead + "/index.htm", "set aside by a run that died after its swap");
  Write(".site.kinloom-new-" + alive + "/index.htm", "a run still going");
  Write(".site.kinloom-new-x1/index.htm", "not a name of ours");
  Write(".other.kinloom-new-" + dead + "/index.htm", "another site's");
  {
    StagedSite site = StagedSite::Open("site");
    std::vector<std::string> left = Leftovers();
    std::vector<std::string> want = {".other.kinloom-new-" + dead, ".site.kinloom-new-" + alive,
                                     ".site.kinloom-new-" + std::to_string(::getpid()),
                                     ".site.kinloom-new-x1"};
    std::sort(left.begin(), left.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(left, want);
  }
  EXPECT_EQ(ReadFile("site/index.htm"), "current");

  // A run that died between moving the old site aside and putting the new
  // one in its place: the old site comes back.
  fs::rename("site", ".site.kinloom-old-" + dead);
  { StagedSite site = StagedSite::Open("site"); }
  EXPECT_EQ(ReadFile("site/index.htm"), "current");
  EXPECT_FALSE(fs::exists(".site.kinloom-old-" + dead));
}

// Any name a folder may have is a name a site may have, one that leaves no
// room beside it for the run's own suffixes included; two such names alike
// but for their ends never take each other's leftovers.
TEST_F(Publishing, ASiteOfTheLongestNameIsPublished) {
  const std::string site(255, 's');
  const std::string twin = std::string(254, 's') + "t";
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force ? "in place" : "staged");
    Publish(site, {{"index.htm", "1"}}, force);
    Publish(site, {{"index.htm", "2"}}, force);
    EXPECT_EQ(ReadFile(fs::path(site) / "index.htm"), "2");
    EXPECT_TRUE(Leftovers().empty());
  }
  // A leftover of the twin's run, as one that died would leave it.
  fs::path twins_leftover;
  { twins_leftover = StagedSite::Open(twin).pages_dir(); }
  Write(twins_leftover / "index.htm", "the twin's");
  Publish(site, {{"index.htm", "3"}});
  EXPECT_TRUE(fs::exists(twins_leftover));
  Publish(twin, {{"index.htm", "twin"}});
  EXPECT_FALSE(fs::exists(twins_leftover));
  EXPECT_EQ(ReadFile(fs::path(site) / "index.htm"), "3");
}

// A file system mounted inside the site is no part of it: a run that would
// have to carry it is refused, and no removal ever enters it, not even of a
// leftover that holds one.
TEST_F(Publishing, MountsInsideTheSiteAreRefusedAndNeverEntered) {
  Publish("site", {{"index.htm", "old"}});
  fs::create_directories("site/photos");
  fs::create_directories("albums");
  WriteFile("albums/a.jpg", "the owner's only copy");
  if (::mount("albums", "site/photos", nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "cannot bind-mount here (needs root): " << std::strerror(errno);
  struct Unmount {
    std::vector<std::string> points;
    ~Unmount() {
      for (const std::string& p : points) ::umount2(p.c_str(), MNT_DETACH);
    }
  } unmount{{(dir_.path() / "site/photos").string()}};
  fs::create_directories("site/tmp");
  ASSERT_EQ(::mount("none", "site/tmp", "tmpfs", 0, nullptr), 0) << std::strerror(errno);
  unmount.points.push_back((dir_.path() / "site/tmp").string());
  WriteFile("site/tmp/t.txt", "on the tmpfs");
  Age("site");
  const auto before = Snapshot("site");

  const std::string message = PublishError_("site");
  EXPECT_TRUE(message.starts_with("site/photos is a mount point inside site") ||
              message.starts_with("site/tmp is a mount point inside site"))
      << message;
  EXPECT_NE(message.find("--force"), std::string::npos) << message;
  EXPECT_EQ(Snapshot("site"), before);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});

  // In place the mounts stay as they are.
  Publish("site", {{"index.htm", "new"}}, true);
  EXPECT_EQ(ReadFile("site/index.htm"), "new");
  EXPECT_EQ(ReadFile("albums/a.jpg"), "the owner's only copy");
  EXPECT_EQ(ReadFile("site/tmp/t.txt"), "on the tmpfs");

  // A file mounted at a page's name cannot be replaced: the run is refused
  // before any page is moved or any file deleted.
  WriteFile("mine.txt", "the owner's file");
  WriteFile("site/gendex.txt", "");
  ASSERT_EQ(::mount("mine.txt", "site/gendex.txt", nullptr, MS_BIND, nullptr), 0)
      << std::strerror(errno);
  unmount.points.push_back((dir_.path() / "site/gendex.txt").string());
  Age("site");
  const auto in_place = Snapshot("site");
  try {
    Publish("site", {{"dat0.htm", "d"}, {"gendex.txt", "g"}, {"index.htm", "newer"}}, true);
    ADD_FAILURE() << "a page was to replace a mount";
  } catch (const PublishError& e) {
    EXPECT_TRUE(e.message.starts_with("site/gendex.txt is a mount point")) << e.message;
  }
  EXPECT_EQ(Snapshot("site"), in_place);
  EXPECT_EQ(ReadFile("mine.txt"), "the owner's file");

  // A dead run's staging directory that holds a mount, as an older program
  // left it: removed around the mount, never through it.
  const std::string dead = ".site.kinloom-new-" + std::to_string(DeadPid());
  fs::create_directories(dead + "/photos");
  ASSERT_EQ(::mount("albums", (dead + "/photos").c_str(), nullptr, MS_BIND, nullptr), 0);
  unmount.points.push_back((dir_.path() / dead / "photos").string());
  { const std::unique_ptr<SitePublisher> site = OpenSite("site", true); }
  EXPECT_EQ(ReadFile("albums/a.jpg"), "the owner's only copy");
}

// A file on the marker that was changed since the run wrote it is the
// owner's; so are a robots.txt and a sitemap.xml the run did not write.
TEST_F(Publishing, ChangedFilesAndTheOwnersIndexFilesAreKept) {
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force ? "in place" : "staged");
    fs::remove_all("site");
    Publish("site",
            {{"index.htm", "1"}, {"dat0.htm", "d"}, {"dat1.htm", "e"}, {"sitemap.xml", "ours"}});
    WriteFile("site/dat1.htm", "edited by hand");
    WriteFile("site/index.htm", "edited by hand too");
    WriteFile("site/robots.txt", "User-agent: *\nDisallow: /private/\n");
    const Published done = Publish(
        "site", {{"index.htm", "2"}, {"robots.txt", "ours"}, {"sitemap.xml", "ours again"}}, force);
    EXPECT_EQ(ReadFile("site/dat1.htm"), "edited by hand");
    EXPECT_FALSE(fs::exists("site/dat0.htm"));
    EXPECT_EQ(ReadFile("site/index.htm"), "2");
    EXPECT_EQ(ReadFile("site/robots.txt"), "User-agent: *\nDisallow: /private/\n");
    EXPECT_EQ(ReadFile("site/sitemap.xml"), "ours again");  // it was ours
    EXPECT_EQ(done.files, 2);
    EXPECT_EQ(done.warnings, (std::vector<std::string>{
                                 "site/robots.txt is not KINLOOM's, so it is kept and the "
                                 "run's own robots.txt is not written",
                                 "site/dat1.htm was changed since KINLOOM wrote it, so it is "
                                 "taken as yours and kept",
                                 "site/index.htm was changed since KINLOOM wrote it, so it is "
                                 "taken as yours; the new site's page of that name replaces "
                                 "it"}));
    EXPECT_EQ(MarkerOf("site"), Marker({"index.htm", "sitemap.xml"}));
  }
}

// The file being read may lie in the site under any name, a KINLOOM one
// included: it is carried, and a page of its name refuses the run.
TEST_F(Publishing, TheInputIsNeverDeletedNorOverwritten) {
  for (const bool force : {false, true}) {
    for (const char* name : {"family.txt", "gendex.txt", "index.htm"}) {
      SCOPED_TRACE(std::string(name) + (force ? " in place" : " staged"));
      fs::remove_all("html");
      WritePages("html", {{"surname.htm", "s"},
                          {"main.htm", kCredit},
                          {"idxa.htm", "a"},
                          {name, "0 HEAD\n0 TRLR\n"}});
      const PublishTarget target{"html", fs::path("html") / name, false};
      const bool taken = std::string(name) == "index.htm";
      Age("html");
      const auto before = Snapshot("html");
      {
        const std::unique_ptr<SitePublisher> site =
            force ? OpenSiteInPlace(target) : OpenStagedSite(target);
        WritePages(site->pages_dir(), {{"index.htm", "new"}});
        try {
          site->Commit();
          EXPECT_FALSE(taken);
        } catch (const PublishError& e) {
          EXPECT_TRUE(taken) << e.message;
          EXPECT_NE(e.message.find("the name of the file being read"), std::string::npos)
              << e.message;
        }
      }
      if (taken) {
        EXPECT_EQ(Snapshot("html"), before);
      }
      EXPECT_EQ(ReadFile(fs::path("html") / name), "0 HEAD\n0 TRLR\n");
      EXPECT_EQ(fs::exists("html/idxa.htm"), taken);
    }
    // Read through another name, a hard link in the site under a KINLOOM
    // name: the link stays too.
    fs::remove_all("html");
    WritePages("html", {{"surname.htm", "s"}, {"main.htm", kCredit}});
    WriteFile("family.ged", "0 HEAD\n0 TRLR\n");
    fs::create_hard_link("family.ged", "html/idx0.htm");
    const PublishTarget target{"html", "family.ged", false};
    const std::unique_ptr<SitePublisher> site =
        force ? OpenSiteInPlace(target) : OpenStagedSite(target);
    WritePages(site->pages_dir(), {{"index.htm", "new"}});
    site->Commit();
    EXPECT_EQ(ReadFile("html/idx0.htm"), "0 HEAD\n0 TRLR\n");
    EXPECT_FALSE(fs::exists("html/main.htm"));
  }
}

// One run at a time: a second fails at once and changes nothing, or waits
// for the first with wait; the site is then the second's, whole.
TEST_F(Publishing, OneRunAtATime) {
  Publish("site", {{"index.htm", "old"}});
  Age("site");
  const auto before = Snapshot("site");
  int go[2];
  int ready[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t first = ::fork();
  if (first == 0) {
    try {
      StagedSite site = StagedSite::Open("site");
      WritePages(site.pages_dir(), {{"index.htm", "first"}, {"a.htm", "a"}});
      char c = 0;
      if (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) ::_exit(3);
      site.Commit();
    } catch (const PublishError&) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  const std::string busy = PublishError_("site");
  EXPECT_NE(busy.find("another KINLOOM run is publishing into " + dir_.path().string() +
                      "; site was not changed (--wait waits for it to "
                      "finish)"),
            std::string::npos)
      << busy;
  EXPECT_EQ(Snapshot("site"), before);

  // The waiting run goes on once the first has put its site in place.
  const pid_t releaser = ::fork();
  if (releaser == 0) {
    const struct timespec pause = {0, 100000000};
    ::nanosleep(&pause, nullptr);
    ::_exit(::write(go[1], &c, 1) == 1 ? 0 : 1);
  }
  {
    StagedSite second = StagedSite::Open(PublishTarget{"site", {}, true});
    EXPECT_EQ(ReadFile("site/index.htm"), "first");
    WritePages(second.pages_dir(), {{"index.htm", "second"}});
    second.Commit();
  }
  int status = 0;
  ::waitpid(first, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ::waitpid(releaser, nullptr, 0);
  EXPECT_EQ(ReadFile("site/index.htm"), "second");
  EXPECT_FALSE(fs::exists("site/a.htm"));
  EXPECT_EQ(MarkerOf("site"), Marker({"index.htm"}));
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// Once the new site is in place, a signal no longer ends the run: the old
// site is removed and the run goes on to its end.
TEST_F(Publishing, ASignalAfterTheExchangeDoesNotFailTheRun) {
  Publish("site", {{"index.htm", "old"}});
  for (const int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    const pid_t child = ::fork();
    if (child == 0) {
      StagedSite site = StagedSite::Open("site");
      WritePages(site.pages_dir(), {{"index.htm", "new"}});
      site.Commit();
      ::raise(sig);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadFile("site/index.htm"), "new");
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  }
}

// The directory a web server is given reads the new site as it read the
// old: mode, owner, ACLs and other attributes of the site and of each
// folder carried.
TEST_F(Publishing, TheSiteAndItsFoldersKeepOwnersModesAndAttributes) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving files away needs root";
  Publish("site", {{"index.htm", "old"}});
  fs::create_directories("site/photos/2020");
  WriteFile("site/photos/2020/a.jpg", "A");
  // An ACL that lets user 4343 read, in the kernel's own form: a version,
  // then (tag, permissions, id) for the owner, that user, the group, the
  // mask and the others.
  std::string acl;
  const auto put = [&acl](std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) acl += static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  put(2, 4);
  for (const auto& [tag, perm, id] :
       std::vector<std::tuple<int, int, std::uint32_t>>{{0x01, 7, 0xFFFFFFFF},
                                                        {0x02, 5, 4343},
                                                        {0x04, 5, 0xFFFFFFFF},
                                                        {0x10, 5, 0xFFFFFFFF},
                                                        {0x20, 0, 0xFFFFFFFF}}) {
    put(static_cast<std::uint32_t>(tag), 2);
    put(static_cast<std::uint32_t>(perm), 2);
    put(id, 4);
  }
  for (const char* dir : {"site", "site/photos"}) {
    if (::setxattr(dir, "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
        ::setxattr(dir, "system.posix_acl_default", acl.data(), acl.size(), 0) != 0 ||
        ::setxattr(dir, "user.served-by", "www", 3, 0) != 0)
      GTEST_SKIP() << "no ACLs or user attributes here: " << std::strerror(errno);
  }
  ASSERT_EQ(::chown("site", 4242, 4243), 0);
  ASSERT_EQ(::chown("site/photos", 4343, 4344), 0);
  ASSERT_EQ(::chown("site/photos/2020", 4444, 4445), 0);
  ASSERT_EQ(::chmod("site/photos/2020", 0751), 0);
  const auto attributes = [](const char* path) {
    struct stat st {};
    ::lstat(path, &st);
    std::string all = std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + ":" +
                      std::to_string(st.st_gid);
    char names[1024];
    const ssize_t n = ::llistxattr(path, names, sizeof names);
    std::vector<std::string> sorted;
    for (ssize_t at = 0; at < n; at += static_cast<ssize_t>(std::strlen(names + at)) + 1)
      sorted.push_back(names + at);
    std::sort(sorted.begin(), sorted.end());
    for (const std::string& name : sorted) {
      char value[1024];
      const ssize_t size = ::lgetxattr(path, name.c_str(), value, sizeof value);
      all += " " + name + "=" +
             std::string(value, static_cast<std::size_t>(std::max<ssize_t>(size, 0)));
    }
    return all;
  };
  const std::string site_before = attributes("site");
  const std::string photos_before = attributes("site/photos");
  const std::string year_before = attributes("site/photos/2020");
  Publish("site", {{"index.htm", "new"}});
  EXPECT_EQ(ReadFile("site/index.htm"), "new");
  EXPECT_EQ(attributes("site"), site_before);
  EXPECT_EQ(attributes("site/photos"), photos_before);
  EXPECT_EQ(attributes("site/photos/2020"), year_before);
  EXPECT_EQ(ReadFile("site/photos/2020/a.jpg"), "A");
}

// A site put in place of the caller's directory, or of one that holds it,
// would leave the caller in a deleted directory.
TEST_F(Publishing, TheCurrentDirectoryIsNotReplaced) {
  Publish("site", {{"index.htm", "old"}});
  fs::create_directory("site/photos");
  Age("site");
  const auto before = Snapshot("site");
  fs::current_path("site/photos");
  EXPECT_EQ(PublishError_("."),
            ". is the current directory or holds it, and cannot be replaced "
            "under it; nothing was changed (give a folder inside it, such as "
            "-o html)");
  const std::string parent = PublishError_("..");
  EXPECT_NE(parent.find("such as -o ../html)"), std::string::npos) << parent;
  fs::current_path(dir_.path());
  EXPECT_EQ(Snapshot("site"), before);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});

  // In place, the caller's directory stays where it is.
  fs::current_path("site");
  Publish(".", {{"index.htm", "in place"}}, true);
  EXPECT_EQ(ReadFile("index.htm"), "in place");
  fs::current_path(dir_.path());
}

// The child opens the site, writes pages and is ended by sig; the status it
// died with.
int DieWhilePublishing(int sig) {
  const pid_t child = ::fork();
  if (child == 0) {
    try {
      StagedSite site = StagedSite::Open("site");
      WritePages(site.pages_dir(), {{"index.htm", "new"}, {"search/a.js", "half"}});
      ::raise(sig);
    } catch (const PublishError&) {
      ::_exit(2);
    }
    ::_exit(3);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST_F(Publishing, ASignalLeavesTheSiteAsItWas) {
  Publish("site", {{"index.htm", "old"}, {"dat0.htm", "d"}});
  Write("site/bg.jpg", "JPEG");
  Age("site");
  const auto before = Snapshot("site");
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    const int status = DieWhilePublishing(sig);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_EQ(Snapshot("site"), before);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  }

  // SIGKILL cannot be caught: the staging directory stays until the next
  // run, and the site is whole meanwhile.
  const int status = DieWhilePublishing(SIGKILL);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_EQ(Snapshot("site"), before);
  EXPECT_EQ(Leftovers().size(), 1u);
  Publish("site", {{"index.htm", "next"}});
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  EXPECT_EQ(ReadFile("site/bg.jpg"), "JPEG");
}

// The built program ----------------------------------------------------------

struct Outcome {
  int status = -1;  // the exit status, or 128 + the signal
  std::string out;
  std::string err;
};

// Runs the program with args, stdin from in_file; its output goes to files
// beside the site, since a file-size limit would reach them too. while_running
// is called with the child's pid until it returns false.
Outcome RunKinloomBinary(const std::vector<std::string>& args,
                         const std::string& in_file = "/dev/null",
                         rlim_t file_size_limit = RLIM_INFINITY,
                         const std::function<bool(pid_t)>& while_running = nullptr) {
  int out_pipe[2];
  if (::pipe(out_pipe) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open(in_file.c_str(), O_RDONLY);
    const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(out_pipe[1], 1);
    ::dup2(err, 2);
    ::close(out_pipe[0]);
    // The program itself must turn SIGXFSZ away, whatever it inherits.
    ::signal(SIGXFSZ, SIG_DFL);
    const struct rlimit limit = {file_size_limit, file_size_limit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::vector<char*> argv;
    std::string binary = KINLOOM_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  if (while_running) {
    while (while_running(child)) {
      const struct timespec pause = {0, 200000};
      ::nanosleep(&pause, nullptr);
    }
  }
  Outcome o;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out_pipe[0], buffer, sizeof buffer)) > 0;)
    o.out.append(buffer, static_cast<std::size_t>(n));
  ::close(out_pipe[0]);
  int raw = 0;
  ::waitpid(child, &raw, 0);
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  o.err = ReadFile("stderr.txt");
  return o;
}

std::string Crowd(long people) {
  std::string ged = "0 HEAD\n1 CHAR ASCII\n";
  for (long k = 1; k <= people; ++k)
    ged += Format(
        "0 @I%li@ INDI\n1 NAME P%li /S%li/\n1 BIRT\n2 DATE %li\n2 PLAC Town "
        "%li\n",
        k, k, k % 997, 1700 + k % 300, k % 113);
  return ged + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n";
}

TEST_F(Publishing, AWriteBeyondTheFileSizeLimitFailsLikeAFullDisk) {
  // Four hundred people on one index page of some 20 KiB, in the dialogue
  // and in a batch run.
  std::string ged = "0 HEAD\n1 CHAR ASCII\n";
  for (long k = 1; k <= 400; ++k) ged += Format("0 @I%li@ INDI\n1 NAME P%li /Smith/\n", k, k);
  WriteFile("in.ged", ged + "0 @F1@ FAM\n1 HUSB @I1@\n0 TRLR\n");
  WriteFile("answers.txt", testing::DefaultAnswers("in.ged", "Title"));
  const Outcome dialogue = RunKinloomBinary({}, "answers.txt", 8192);
  EXPECT_EQ(dialogue.status, 1) << dialogue.out;
  const std::string kCloseFailure =
      std::string(59, '*') + "\nError closing file, KINLOOM aborted.\n";
  EXPECT_TRUE(dialogue.out.size() >= kCloseFailure.size() &&
              dialogue.out.compare(dialogue.out.size() - kCloseFailure.size(), kCloseFailure.size(),
                                   kCloseFailure) == 0)
      << dialogue.out;

  fs::remove_all("html");
  ASSERT_EQ(RunKinloomBinary({"-q", "in.ged"}).status, 0);
  Age("html");
  const auto before = Snapshot("html");
  const Outcome batch = RunKinloomBinary({"-q", "in.ged"}, "/dev/null", 8192);
  EXPECT_EQ(batch.status, 1) << batch.err;
  // The modern theme's own message for a page it cannot write.
  EXPECT_NE(batch.err.find("File too large"), std::string::npos) << batch.err;
  EXPECT_EQ(Snapshot("html"), before);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// A site of the small crowd, an owner's picture, every time in the past.
std::map<std::string, std::string> PublishedSite() {
  WriteFile("good.ged", Crowd(30));
  EXPECT_EQ(RunKinloomBinary({"-q", "good.ged"}).status, 0);
  WriteFile("html/bg.jpg", "JPEG");
  Age("html");
  return Snapshot("html");
}

TEST_F(Publishing, BatchRunsReplaceTheSiteWholeOrNotAtAll) {
  ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  const auto before = PublishedSite();
  WriteFile("junk.ged", "this is not GEDCOM\n");
  const Outcome refused = RunKinloomBinary({"-q", "junk.ged"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(Snapshot("html"), before);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});

  // The same file again: the same bytes, every page keeps its time.
  const Outcome again = RunKinloomBinary({"-q", "good.ged"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Snapshot("html"), before);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  ::unsetenv("SOURCE_DATE_EPOCH");
}

// After one person's name changes, only the pages that show that person
// change (with the search's index parts that hold the name); every other
// file keeps its bytes and its time, so a mirror uploads just those.
TEST_F(Publishing, ARenameChangesOnlyThePagesOfThatPerson) {
  ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  const auto before = PublishedSite();
  std::string ged = Crowd(30);
  const std::string old_name = "1 NAME P17 /S17/\n";
  ged.replace(ged.find(old_name), old_name.size(), "1 NAME Q17 /S17/\n");
  WriteFile("good.ged", ged);
  const Outcome renamed = RunKinloomBinary({"-q", "good.ged"});
  ::unsetenv("SOURCE_DATE_EPOCH");
  ASSERT_EQ(renamed.status, 0) << renamed.err;
  const auto after = Snapshot("html");
  std::vector<std::string> changed;
  for (const auto& [name, entry] : after) {
    const auto old = before.find(name);
    if (old == before.end() || old->second != entry) changed.push_back(name);
  }
  // P17 heads entry 15, on dat0.htm, is listed on idxs.htm and has a page
  // of their own. The marker changes with the list of index parts, which
  // follows the names.
  std::vector<std::string> pages;
  for (const std::string& name : changed) {
    if (name.rfind("search-", 0) != 0 && name != ".kinloom-site") pages.push_back(name);
  }
  EXPECT_EQ(pages, (std::vector<std::string>{"dat0.htm", "idxs.htm", "people/148/i17.htm"}));
  for (const char* kept :
       {"index.htm", "surname.htm", "dat1.htm", "kinloom.css", "search.htm", "bg.jpg"})
    EXPECT_EQ(after.at(kept), before.at(kept)) << kept;
}

// Runs the program through bash with a command-line tail (arguments and
// redirections); standard error goes to err.txt beside the site. The status.
int RunInShell(const std::string& tail, const std::string& where = ".") {
  const fs::path here = fs::current_path();
  WriteFile("run.sh", "cd '" + where + "' && '" + KINLOOM_BINARY + "' " + tail +
                          "\necho ${PIPESTATUS[0]} >'" + here.string() + "/status.txt'\n");
  if (std::system(("bash '" + (here / "run.sh").string() + "'").c_str()) != 0) return -1;
  return std::stoi(ReadFile(here / "status.txt"));
}

TEST_F(Publishing, AClosedOrFullStandardOutputAfterPublishingIsAWarning) {
  WriteFile("good.ged", Crowd(30));
  const std::string err = (dir_.path() / "err.txt").string();
  for (const char* out : {"| true", ">/dev/full"}) {
    SCOPED_TRACE(out);
    fs::remove_all("html");
    EXPECT_EQ(RunInShell("-q good.ged 2>'" + err + "' " + out), 0);
    EXPECT_EQ(ReadFile("err.txt"),
              "kinloom: warning: the site is published, but standard output "
              "could not take its closing line\n");
    EXPECT_TRUE(fs::exists("html/index.htm"));
  }
}

// SIGINT while the old site of 100,000 people is being removed, after the
// new site took its place: the run finishes and says it succeeded.
TEST_F(Publishing, AnInterruptAfterTheExchangeStillSucceeds) {
  WriteFile("big.ged", Crowd(100000));
  WriteFile("small.ged", Crowd(3));
  ASSERT_EQ(RunKinloomBinary({"-q", "big.ged"}).status, 0);
  ASSERT_TRUE(fs::exists("html/dat4000.htm"));
  bool signalled = false;
  const Outcome o =
      RunKinloomBinary({"-q", "small.ged"}, "/dev/null", RLIM_INFINITY, [&](pid_t child) {
        const fs::path staging = ".html.kinloom-new-" + std::to_string(child);
        // The old site is in the staging directory's place once html has
        // lost the big site's pages.
        if (fs::exists(staging) && !fs::exists("html/dat4000.htm")) {
          ::kill(child, SIGINT);
          signalled = true;
          return false;
        }
        return ::waitpid(child, nullptr, WNOHANG) == 0;
      });
  if (!signalled) GTEST_SKIP() << "the old site was removed before it could be signalled";
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("html/index.htm: 3 individuals"), std::string::npos) << o.out;
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists("html/dat4000.htm"));
}

// A classic html/ holding the owner's files and the very file being read,
// under a name a classic site would have cleared.
TEST_F(Publishing, AClassicSiteKeepsTheOwnersFilesAndTheInput) {
  const Pages theirs = {{"notes.txt", "mine"},
                        {"ads.txt", "google.com, pub-1, DIRECT"},
                        {"google123.htm", "google-site-verification"},
                        {"family.txt", Crowd(30)}};
  WritePages("html", theirs);
  WritePages("html",
             {{"surname.htm", "s"}, {"index.htm", kCredit}, {"idxq.htm", "an old index page"}});
  const Outcome o = RunKinloomBinary({"-q", "html/family.txt"});
  EXPECT_EQ(o.status, 0) << o.err;
  for (const auto& [name, bytes] : theirs)
    EXPECT_EQ(ReadFile(fs::path("html") / name), bytes) << name;
  EXPECT_FALSE(fs::exists("html/idxq.htm"));
  EXPECT_NE(ReadFile("html/index.htm"), kCredit);
}

TEST_F(Publishing, TheCallersDirectoryIsRefusedWithABetterOne) {
  PublishedSite();
  const auto before = Snapshot("html");
  const std::string err = (dir_.path() / "err.txt").string();
  EXPECT_EQ(RunInShell("-q -o . ../good.ged 2>'" + err + "'", "html"), 1);
  EXPECT_EQ(ReadFile("err.txt"),
            "kinloom: . is the current directory or holds it, and cannot be "
            "replaced under it; nothing was changed (give a folder inside it, "
            "such as -o html)\n");
  EXPECT_EQ(Snapshot("html"), before);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// Two runs into one directory at once: the second fails and changes
// nothing, or with --wait publishes after the first; the site is always one
// run's, whole.
TEST_F(Publishing, ConcurrentRunsPublishOneAfterTheOther) {
  WriteFile("big.ged", Crowd(60000));
  WriteFile("small.ged", Crowd(3));
  const std::string err = (dir_.path() / "err.txt").string();
  for (const bool wait : {false, true}) {
    SCOPED_TRACE(wait ? "--wait" : "without --wait");
    fs::remove_all("html");
    int second = -1;
    const Outcome first =
        RunKinloomBinary({"-q", "big.ged"}, "/dev/null", RLIM_INFINITY, [&](pid_t child) {
          if (!fs::exists(".html.kinloom-new-" + std::to_string(child)))
            return ::waitpid(child, nullptr, WNOHANG) == 0;
          second = RunInShell(std::string("-q ") + (wait ? "--wait " : "") +
                              "-t Second small.ged 2>'" + err + "'");
          return false;
        });
    ASSERT_NE(second, -1) << "the first run ended before the second began";
    EXPECT_EQ(first.status, 0) << first.err;
    const std::string index = ReadFile("html/index.htm");
    if (wait) {
      EXPECT_EQ(second, 0) << ReadFile("err.txt");
      EXPECT_NE(index.find("Second"), std::string::npos);
      EXPECT_FALSE(fs::exists("html/dat100.htm"));  // none of the first's
    } else {
      EXPECT_EQ(second, 1);
      EXPECT_EQ(ReadFile("err.txt"),
                "kinloom: another KINLOOM run is publishing into " + dir_.path().string() +
                    "; html was not changed (--wait waits for it to finish)\n");
      EXPECT_EQ(index.find("Second"), std::string::npos);
    }
    // Whole: the marker lists exactly the site's files.
    std::vector<std::string> listed;
    std::istringstream marker(MarkerOf("html"));
    std::string line;
    std::getline(marker, line);
    while (std::getline(marker, line)) listed.push_back(line);
    std::vector<std::string> present;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator("html")) {
      const std::string name = e.path().lexically_relative("html").generic_string();
      if (name != ".kinloom-site" && !e.is_directory()) present.push_back(name);
    }
    std::sort(present.begin(), present.end());
    EXPECT_EQ(listed, present);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  }
}

TEST_F(Publishing, AStrictRunThatFailsLeavesTheSiteAsItWas) {
  if (RunKinloomBinary({"--help"}).status != 0)
    GTEST_SKIP() << "the program has no option parser yet";
  const auto before = PublishedSite();
  WriteFile("bad.ged", "0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n1 FAMS @F9@\n0 TRLR\n");
  const Outcome strict = RunKinloomBinary({"-q", "--strict", "bad.ged"});
  EXPECT_EQ(strict.status, 1) << strict.err;
  EXPECT_EQ(Snapshot("html"), before);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// A run of 100,000 people ended while it writes its pages, as soon as the
// staging directory holds a few of them.
TEST_F(Publishing, ASignalInTheMiddleOfALargeRunLeavesTheSiteAsItWas) {
  WriteFile("small.ged", Crowd(3));
  WriteFile("big.ged", Crowd(100000));
  ASSERT_EQ(RunKinloomBinary({"-q", "small.ged"}).status, 0);
  WriteFile("html/bg.jpg", "JPEG");
  Age("html");
  const auto before = Snapshot("html");
  for (const int sig : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(sig);
    bool signalled = false;
    const Outcome o =
        RunKinloomBinary({"-q", "big.ged"}, "/dev/null", RLIM_INFINITY, [&](pid_t child) {
          const fs::path staging = ".html.kinloom-new-" + std::to_string(child);
          std::error_code ec;
          long pages = 0;
          for (fs::directory_iterator it(staging, ec), end; !ec && it != end && pages < 20;
               it.increment(ec))
            ++pages;
          if (pages < 20) return ::waitpid(child, nullptr, WNOHANG) == 0;
          ::kill(child, sig);
          signalled = true;
          return false;
        });
    ASSERT_TRUE(signalled) << "the run ended before it could be signalled: " << o.err;
    EXPECT_EQ(o.status, 128 + sig) << o.err;
    EXPECT_EQ(Snapshot("html"), before);
    EXPECT_EQ(Leftovers().size(), sig == SIGKILL ? 1u : 0u);
  }
  const Outcome completed = RunKinloomBinary({"-q", "small.ged"});
  EXPECT_EQ(completed.status, 0) << completed.err;
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  EXPECT_EQ(ReadFile("html/bg.jpg"), "JPEG");
}

}  // namespace
}  // namespace kinloom
