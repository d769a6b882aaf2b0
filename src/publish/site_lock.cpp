/*
 * Opens the parent directory and takes an exclusive flock on that descriptor, which the object
 * then owns until its destructor closes it and lets the lock go.
 */
#include "publish/site_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "publish/publish.h"

namespace kinloom {

SiteLock::SiteLock(const std::filesystem::path& parent, const std::string& shown, bool wait)
    : fd_(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0)
    throw PublishError{"cannot open " + parent.string() + " to lock " + shown + ": " +
                       std::strerror(errno)};
  int locked;
  while ((locked = ::flock(fd_, LOCK_EX | (wait ? 0 : LOCK_NB))) != 0 && errno == EINTR) {
  }
  if (locked != 0) {
    // Saved first, since close may overwrite errno. The destructor does not run when a constructor
    // throws, so the descriptor has to be closed here.
    const int err = errno;
    ::close(fd_);
    if (err == EWOULDBLOCK)
      throw PublishError{"another KINLOOM run is publishing into " + parent.string() + "; " +
                         shown + " was not changed (--wait waits for it to finish)"};
    throw PublishError{"cannot lock " + parent.string() + ": " + std::strerror(err)};
  }
}

SiteLock::~SiteLock() {
  ::close(fd_);
}

}  // namespace kinloom
