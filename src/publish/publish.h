#pragma once

// Publishing a batch site. The pages are always written into a staging
// directory first, so that a failure or a signal while they are written
// leaves the site as it was; two publishers differ in how the pages then
// take the site's place:
// - StagedSite exchanges the staging directory, beside the site, with the
//   site in one step, so that a reader never meets half a site;
// - InPlaceSite (--force) moves the pages one by one into the directory
//   itself, for a directory that cannot be exchanged or is not KINLOOM's.
// Both delete nothing but the files an earlier run wrote, carry everything
// else, never follow a symbolic link or enter a mount, never touch the input
// file, and hold a lock so that one run at a time publishes.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kinloom {

struct PublishError {  // the run fails with status 1 and this message
  std::string message;
};

struct PublishTarget {
  std::filesystem::path dir;    // the site, as the run was given it
  std::filesystem::path input;  // never deleted nor overwritten; may be empty
  bool wait = false;            // wait for another run's lock, not fail
};

struct Published {
  long files = 0;                     // the files the run wrote
  std::vector<std::string> warnings;  // what it left as the owner's, and why
};

class SitePublisher {
 public:
  virtual ~SitePublisher() = default;
  // Where the pages go.
  virtual const std::filesystem::path& pages_dir() const = 0;
  // Puts the pages in place of the old site. Throws PublishError, and then
  // the site is as it was.
  virtual Published Commit() = 0;
};

// Checks dir (absent, empty, a site KINLOOM wrote, or refused), takes the
// lock, removes what an interrupted earlier run left beside it and makes the
// staging directory. Throws PublishError; nothing in dir is touched then.
std::unique_ptr<SitePublisher> OpenStagedSite(const PublishTarget& target);
// The same for any directory, staged inside it. Throws PublishError.
std::unique_ptr<SitePublisher> OpenSiteInPlace(const PublishTarget& target);

class StagedSite final : public SitePublisher {
 public:
  static StagedSite Open(const PublishTarget& target);
  static StagedSite Open(const std::filesystem::path& dir) {
    return Open(PublishTarget{dir, {}, false});
  }
  StagedSite(StagedSite&&) noexcept;
  StagedSite& operator=(StagedSite&&) noexcept;
  // Removes the staging directory unless committed.
  ~StagedSite() override;

  const std::filesystem::path& pages_dir() const override;
  // Carries the owner's files over, writes the marker, keeps the old
  // modification time of every page whose bytes did not change, exchanges
  // the directories and removes the old site.
  Published Commit() override;

  struct State;

 private:
  explicit StagedSite(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

class InPlaceSite final : public SitePublisher {
 public:
  static InPlaceSite Open(const PublishTarget& target);
  static InPlaceSite Open(const std::filesystem::path& dir) {
    return Open(PublishTarget{dir, {}, false});
  }
  InPlaceSite(InPlaceSite&&) noexcept;
  InPlaceSite& operator=(InPlaceSite&&) noexcept;
  ~InPlaceSite() override;

  const std::filesystem::path& pages_dir() const override;
  // Deletes the earlier run's files, moves each page into the directory (a
  // symbolic link at a page's name is replaced by the page) and writes the
  // marker. Refuses, before anything is moved, a page whose folder is a link
  // or a mount, or whose name is the input's, a folder's or a mount's.
  Published Commit() override;

  struct State;

 private:
  explicit InPlaceSite(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace kinloom
