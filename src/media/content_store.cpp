#include "media/content_store.h"

#include <cerrno>
#include <cstdio>
#include <nettle/sha2.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "utils/file_closer.h"

namespace fs = std::filesystem;

namespace kinloom {
namespace {

// A temporary file in the site's folder, removed unless it was renamed.
class TempFile {
 public:
  explicit TempFile(const fs::path& dir) : path_((dir / ".kinloom-media-XXXXXX").string()) {
    fd_ = mkstemp(path_.data());
    if (fd_ < 0) return;
    created_ = true;
    // mkstemp makes owner-only files; a site's files are read by the server.
    fchmod(fd_, 0644);
  }
  ~TempFile() {
    if (fd_ >= 0) close(fd_);
    if (created_ && !renamed_) unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool ok() const { return fd_ >= 0 && !failed_; }
  void Write(std::string_view bytes) {
    while (!failed_ && !bytes.empty()) {
      const ssize_t n = write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failed_ = true;
        return;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  // Into place as target, unless a file of that name is there already.
  // nullopt on failure.
  std::optional<bool> RenameTo(const fs::path& target) {
    if (!ok() || close(fd_) != 0) return std::nullopt;
    fd_ = -2;  // closed, but still to be removed if not renamed
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) {
      unlink(path_.c_str());
      renamed_ = true;
      return false;
    }
    if (std::rename(path_.c_str(), target.c_str()) != 0) return std::nullopt;
    renamed_ = true;
    return true;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool created_ = false;
  bool failed_ = false;
  bool renamed_ = false;
};

}  // namespace

Sha256::Sha256() : ctx_(std::make_unique<sha256_ctx>()) {
  sha256_init(ctx_.get());
}
Sha256::~Sha256() = default;

void Sha256::Update(std::string_view bytes) {
  sha256_update(ctx_.get(), bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

std::string Sha256::HexDigest() {
  std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest;
  sha256_digest(ctx_.get(), digest.size(), digest.data());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t b : digest) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

std::string ContentName(std::string_view hex_digest, std::string_view extension) {
  return std::string(hex_digest.substr(0, 16)) + "." + std::string(extension);
}

std::optional<StoredFile> StoreContent(const fs::path& dir, std::string_view extension,
                                       const ContentProducer& produce) {
  TempFile temp(dir);
  if (!temp.ok()) return std::nullopt;
  Sha256 sha;
  const bool complete = produce([&](std::string_view piece) {
    sha.Update(piece);
    temp.Write(piece);
  });
  if (!complete) return std::nullopt;
  StoredFile stored{ContentName(sha.HexDigest(), extension)};
  const std::optional<bool> written = temp.RenameTo(dir / stored.name);
  if (!written) return std::nullopt;
  stored.written = *written;
  return stored;
}

std::optional<StoredFile> StoreFile(const fs::path& dir, const fs::path& source,
                                    std::string_view extension) {
  const ContentProducer read = [&](const std::function<void(std::string_view)>& sink) {
    OwnedFile in(std::fopen(source.c_str(), "rb"));
    if (!in) return false;
    std::vector<char> buf(1 << 16);
    for (;;) {
      const std::size_t n = std::fread(buf.data(), 1, buf.size(), in.get());
      if (n > 0) sink(std::string_view(buf.data(), n));
      if (n < buf.size()) return std::ferror(in.get()) == 0;
    }
  };
  // A file published before is only read: its name tells whether the
  // folder holds it already. Otherwise it is read again while it is copied,
  // and named after what was copied, should it have changed in between.
  Sha256 sha;
  if (!read([&](std::string_view piece) { sha.Update(piece); })) return std::nullopt;
  const std::string name = ContentName(sha.HexDigest(), extension);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(dir / name, ec))) return StoredFile{name, false};
  return StoreContent(dir, extension, read);
}

std::optional<StoredFile> StoreBytes(const fs::path& dir, std::string_view bytes,
                                     std::string_view extension) {
  return StoreContent(dir, extension, [&](const std::function<void(std::string_view)>& sink) {
    sink(bytes);
    return true;
  });
}

std::optional<StoredFile> StoreBytesAs(const fs::path& dir, const std::string& name,
                                       std::string_view bytes) {
  TempFile temp(dir);
  temp.Write(bytes);
  const std::optional<bool> written = temp.RenameTo(dir / name);
  if (!written) return std::nullopt;
  return StoredFile{name, *written};
}

}  // namespace kinloom
