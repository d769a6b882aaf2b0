#pragma once

// Removing a staging directory when SIGINT or SIGTERM ends the run, so that
// an interrupted publication leaves nothing beside the site. The handler may
// run at any instruction of the program, so the path is saved beforehand and
// the tree is removed with async-signal-safe calls only.

#include <signal.h>
#include <string>

namespace kinloom {

// Removes the tree at path without following symbolic links and without
// entering a file system mounted inside it; true when it is gone. Async-signal-safe; trees deeper
// than a few dozen levels are left in part for the next run to remove.
bool RemoveTreeNow(const char* path) noexcept;

// While alive, SIGINT and SIGTERM first remove the guarded tree, then take
// the action they had before (the default: the process ends by the signal).
// A signal the process ignores stays ignored. Throws PublishError when the
// path is too long to save or too many guards are alive.
class SignalCleanup {
 public:
  explicit SignalCleanup(const std::string& path);
  ~SignalCleanup();
  SignalCleanup(const SignalCleanup&) = delete;
  SignalCleanup& operator=(const SignalCleanup&) = delete;

  // The tree a signal removes from now on.
  void Retarget(const std::string& path);
  // Nothing is removed any more.
  void Disarm();

 private:
  int slot_;
};

// Holds SIGINT and SIGTERM back for its lifetime, so that a sequence of
// renames is never cut between two of them; a signal that came meanwhile is
// delivered when the hold ends.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// SIGINT and SIGTERM are ignored for its lifetime: once the new site is in
// place the run is a success, and what is left of it (removing the old
// site, the closing line) is no reason to fail.
class SignalsIgnored {
 public:
  SignalsIgnored();
  ~SignalsIgnored();
  SignalsIgnored(const SignalsIgnored&) = delete;
  SignalsIgnored& operator=(const SignalsIgnored&) = delete;

 private:
  struct sigaction before_[2];
};

}  // namespace kinloom
