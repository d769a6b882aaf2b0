#include "publish/signal_cleanup.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "publish/publish.h"

namespace kinloom {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};
constexpr int kSlots = 4;
// Each level of a tree takes a read buffer of the handler's stack.
constexpr int kMaxDepth = 32;

struct Slot {
  volatile sig_atomic_t armed = 0;
  char path[PATH_MAX] = {};
};

Slot slots[kSlots];
bool slot_used[kSlots] = {};
int guards = 0;
struct sigaction previous[2];
bool installed[2] = {};

// The offsets of struct linux_dirent64, which no libc header declares.
constexpr long kRecLenAt = 16;
constexpr long kTypeAt = 18;
constexpr long kNameAt = 19;

// The device and mount of an open directory: a tree is removed within the
// mount it starts on, and a file system mounted inside it is never entered.
struct Where {
  dev_t dev = 0;
  unsigned long long mount = 0;
};

bool WhereIs(int fd, Where& where) noexcept {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  where.dev = st.st_dev;
  where.mount = 0;
#ifdef STATX_MNT_ID
  struct statx sx {};
  if (statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &sx) == 0 && (sx.stx_mask & STATX_MNT_ID) != 0)
    where.mount = sx.stx_mnt_id;
#endif
  return true;
}

void EmptyDirectory(int fd, int depth, const Where& top) noexcept {
  alignas(8) char buffer[2048];
  // Removing entries while reading a directory may let the reading skip
  // others, so it starts again until a pass finds nothing; an entry that
  // cannot be removed ends the passes after a few.
  for (int pass = 0; pass < 8; ++pass) {
    if (lseek(fd, 0, SEEK_SET) < 0) return;
    bool any = false;
    for (;;) {
      const long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
      if (n <= 0) break;
      for (long at = 0; at < n;) {
        unsigned short reclen = 0;
        std::memcpy(&reclen, buffer + at + kRecLenAt, sizeof reclen);
        const unsigned char type = static_cast<unsigned char>(buffer[at + kTypeAt]);
        const char* name = buffer + at + kNameAt;
        at += reclen;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        any = true;
        if (type != DT_DIR && unlinkat(fd, name, 0) == 0) continue;
        if (depth >= kMaxDepth) continue;
        const int sub = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0) continue;
        Where here;
        if (!WhereIs(sub, here) || here.dev != top.dev || here.mount != top.mount) {
          close(sub);
          continue;
        }
        EmptyDirectory(sub, depth + 1, top);
        close(sub);
        unlinkat(fd, name, AT_REMOVEDIR);
      }
    }
    if (!any) return;
  }
}

void OnSignal(int sig) {
  const int saved_errno = errno;
  for (Slot& slot : slots) {
    if (slot.armed) {
      RemoveTreeNow(slot.path);
      slot.armed = 0;
    }
  }
  // The signal stays blocked until the handler returns; it is then taken
  // with the action the program had before, normally the default one.
  sigaction(sig, &previous[sig == SIGINT ? 0 : 1], nullptr);
  raise(sig);
  errno = saved_errno;
}

void Install() {
  for (int i = 0; i < 2; ++i) {
    struct sigaction now {};
    now.sa_handler = OnSignal;
    sigemptyset(&now.sa_mask);
    for (int s : kSignals) sigaddset(&now.sa_mask, s);
    sigaction(kSignals[i], nullptr, &previous[i]);
    // A run started in the background of a script ignores SIGINT, and must
    // go on doing so.
    installed[i] = (previous[i].sa_flags & SA_SIGINFO) != 0 || previous[i].sa_handler != SIG_IGN;
    if (installed[i]) sigaction(kSignals[i], &now, nullptr);
  }
}

void Uninstall() {
  for (int i = 0; i < 2; ++i) {
    if (installed[i]) sigaction(kSignals[i], &previous[i], nullptr);
    installed[i] = false;
  }
}

void Save(Slot& slot, const std::string& path) {
  if (path.size() >= sizeof slot.path) throw PublishError{"path too long: " + path};
  SignalsHeld hold;
  slot.armed = 0;
  std::memcpy(slot.path, path.c_str(), path.size() + 1);
  slot.armed = 1;
}

}  // namespace

bool RemoveTreeNow(const char* path) noexcept {
  if (unlink(path) == 0 || errno == ENOENT) return true;
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  Where top;
  if (WhereIs(fd, top)) EmptyDirectory(fd, 0, top);
  close(fd);
  return rmdir(path) == 0 || errno == ENOENT;
}

SignalCleanup::SignalCleanup(const std::string& path) : slot_(-1) {
  for (int i = 0; i < kSlots && slot_ < 0; ++i) {
    if (!slot_used[i]) slot_ = i;
  }
  if (slot_ < 0) throw PublishError{"too many sites open at once"};
  Save(slots[slot_], path);
  slot_used[slot_] = true;
  if (guards++ == 0) Install();
}

SignalCleanup::~SignalCleanup() {
  Disarm();
  slot_used[slot_] = false;
  if (--guards == 0) Uninstall();
}

void SignalCleanup::Retarget(const std::string& path) {
  Save(slots[slot_], path);
}

void SignalCleanup::Disarm() {
  slots[slot_].armed = 0;
}

SignalsIgnored::SignalsIgnored() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &ignore, &before_[i]);
}

SignalsIgnored::~SignalsIgnored() {
  for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &before_[i], nullptr);
}

SignalsHeld::SignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int s : kSignals) sigaddset(&held, s);
  sigprocmask(SIG_BLOCK, &held, &before_);
}

SignalsHeld::~SignalsHeld() {
  sigprocmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace kinloom
