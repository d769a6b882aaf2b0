#pragma once

// Media files in the site are stored under names made from their content
// alone, so a file linked twice is stored once and an unchanged file keeps its
// name (and, not being written again, its modification time) at the next
// publication. Each is written under a temporary name in the same folder and
// renamed: no file is ever opened for writing in place, an original least of all.

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sha256_ctx;

namespace kinloom {

struct MediaType;

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void Update(std::string_view bytes);
  // The digest in lower-case hex; the object starts afresh afterwards.
  std::string HexDigest();

 private:
  std::unique_ptr<sha256_ctx> ctx_;
};

// The first 16 hex digits of the content's SHA-256 and the type's extension.
std::string ContentName(std::string_view hex_digest, std::string_view extension);

struct StoredFile {
  std::string name;      // the file's name in the folder
  bool written = false;  // false: a file of that name was there and is left alone
};

// Hands each piece of the content to its sink; false when the content could
// not be read in full (nothing is then stored).
using ContentProducer = std::function<bool(const std::function<void(std::string_view)>& sink)>;

// Stores the content produce hands out in dir under its content name with
// extension. nullopt when it cannot be read or written; no temporary file is
// left behind.
std::optional<StoredFile> StoreContent(const std::filesystem::path& dir, std::string_view extension,
                                       const ContentProducer& produce);
std::optional<StoredFile> StoreFile(const std::filesystem::path& dir,
                                    const std::filesystem::path& source,
                                    std::string_view extension);
std::optional<StoredFile> StoreBytes(const std::filesystem::path& dir, std::string_view bytes,
                                     std::string_view extension);
// bytes under a name the caller made from the content they derive from (a
// thumbnail's from its image's); left alone when the name is there already.
std::optional<StoredFile> StoreBytesAs(const std::filesystem::path& dir, const std::string& name,
                                       std::string_view bytes);

}  // namespace kinloom
