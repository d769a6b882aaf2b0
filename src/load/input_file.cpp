#include "load/input_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "media/gedzip.h"
#include "utils/fatal.h"

namespace kinloom {

namespace {

[[noreturn]] void Refuse(const std::string& what, int error) {
  Die(1, {"kinloom: " + what + ": " + std::strerror(error) + "\n"});
}

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

std::string TempDir() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// A new file in dir that has no name: O_TMPFILE where the file system has it,
// else a named one removed at once.
int UnnamedFile(const std::string& dir) {
  const int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  std::string name = dir + "/kinloom-input-XXXXXX";
  const int named = mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) unlink(name.c_str());
  return named;
}

// Every byte of in into a new unnamed file, which is returned at its start.
int Spool(int in, const std::string& name) {
  const std::string dir = TempDir();
  Fd out(UnnamedFile(dir));
  if (out.get() < 0) Refuse("cannot make a temporary copy of " + name + " in " + dir, errno);
  const auto buf = std::make_unique_for_overwrite<char[]>(1 << 16);
  while (true) {
    const ssize_t got = read(in, buf.get(), 1 << 16);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      Refuse("cannot read " + name, errno);
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = write(out.get(), buf.get() + done, static_cast<std::size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        Refuse("cannot copy " + name + " into a temporary file in " + dir, errno);
      }
      done += put;
    }
  }
  if (lseek(out.get(), 0, SEEK_SET) != 0) Refuse("cannot read back the copy of " + name, errno);
  return out.release();
}

// A zip archive begins with a local file header, or with the end of the
// central directory when it holds nothing; no GEDCOM file begins so.
bool IsZip(int fd) {
  char head[4];
  const ssize_t got = pread(fd, head, sizeof head, 0);
  if (got != static_cast<ssize_t>(sizeof head)) return false;
  const std::string_view magic(head, sizeof head);
  return magic == std::string_view("PK\x03\x04", 4) || magic == std::string_view("PK\x05\x06", 4);
}

}  // namespace

std::string InputName(const std::string& path) {
  return path == "-" ? "standard input" : path;
}

InputFile OpenInputFile(const std::string& path) {
  const std::string name = InputName(path);
  Fd fd(path == "-" ? dup(STDIN_FILENO) : open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) Refuse("cannot read " + name, errno);
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) Refuse("cannot read " + name, errno);
  if (S_ISDIR(st.st_mode)) Refuse("cannot read " + name, EISDIR);
  // A regular file read from its start is read in place; standard input may
  // be a file already partly read by the caller.
  const bool in_place = S_ISREG(st.st_mode) && lseek(fd.get(), 0, SEEK_CUR) == 0;
  if (!in_place) fd.reset(Spool(fd.get(), name));
  InputFile input;
  if (IsZip(fd.get())) {
    input.archive = Gedzip::OpenFd(fd.release(), name);
    input.file = input.archive->GedcomFile();
    input.size = static_cast<std::size_t>(input.archive->DeclaredGedcomSize());
    return input;
  }
  input.file.reset(fdopen(fd.get(), "rb"));
  if (!input.file) Refuse("cannot read " + name, errno);
  fd.release();
  return input;
}

}  // namespace kinloom
