#pragma once

// Publishing a batch site: the pages are written into a staging directory
// beside the output directory and exchanged with it in one step once every
// page is closed, so that a reader, a failure or a signal never meets half a
// site. With force the site is written in place, as the dialogue does.

#include <filesystem>
#include <memory>
#include <string>

namespace kinloom {

struct PublishError {  // the run fails with status 1 and this message
  std::string message;
};

class StagedSite {
 public:
  // Checks dir (absent, empty, a site KINLOOM wrote, or refused), removes
  // what an interrupted earlier run left beside it and makes the staging
  // directory. Throws PublishError; nothing in dir is touched then.
  static StagedSite Open(const std::filesystem::path& dir, bool force);
  StagedSite(StagedSite&&) noexcept;
  StagedSite& operator=(StagedSite&&) noexcept;
  // Removes the staging directory unless committed.
  ~StagedSite();

  // Where the pages go.
  const std::filesystem::path& pages_dir() const;
  // Carries the owner's files over, writes the marker, keeps the old
  // modification time of every page whose bytes did not change, exchanges
  // the directories and removes the old site. Throws PublishError.
  void Commit();

 private:
  struct State;
  explicit StagedSite(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace kinloom
