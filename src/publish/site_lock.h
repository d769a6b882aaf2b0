#pragma once

// One publication at a time into a directory: a run holds an flock on the
// directory that holds the site for as long as it reads the old site and
// puts the new one in place. The kernel lets go of it when the process ends,
// however it ends, so no stale lock is ever left to clear by hand, and no
// file is added beside the site.

#include <filesystem>

namespace kinloom {

class SiteLock {
 public:
  // Locks parent, the directory that holds the site shown as shown. Without
  // wait, a lock another run holds fails the run at once. Throws
  // PublishError.
  SiteLock(const std::filesystem::path& parent, const std::string& shown, bool wait);
  ~SiteLock();
  SiteLock(const SiteLock&) = delete;
  SiteLock& operator=(const SiteLock&) = delete;

 private:
  int fd_;
};

}  // namespace kinloom
