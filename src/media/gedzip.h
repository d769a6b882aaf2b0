#pragma once

// GEDCOM 7 archives (".gdz"): a zip holding the GEDCOM data as "gedcom.ged"
// and the media files it names by paths relative to the archive's root.
// Entries are read as streams, never unpacked to disk; every count and size
// is checked on the bytes actually expanded, since a hostile archive's header
// may claim anything.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "parser/source.h"
#include "utils/file_closer.h"

struct zip;

namespace kinloom {

struct GedzipLimits {
  std::uint64_t max_entries = 500'000;
  std::uint64_t max_gedcom_bytes = std::uint64_t{8} << 30;  // gedcom.ged
  std::uint64_t max_entry_bytes = std::uint64_t{2} << 30;   // any other entry
  std::uint64_t max_total_bytes = std::uint64_t{64} << 30;  // all entries together
};

enum class EntryRead { kOk, kTooLarge, kDamaged };

// One thread at a time: the zip library's archive is not shared safely.
class Gedzip {
  struct Key {  // only Open makes a Gedzip
    explicit Key() = default;
  };

 public:
  // The archive at path. Ends the run (status 1) when it is not a readable zip,
  // holds more entries than the cap, or holds no "gedcom.ged".
  static std::unique_ptr<Gedzip> Open(const std::string& path, const GedzipLimits& limits = {});
  // The same for an open file (fd, which it then owns, at any position), named
  // name in the messages.
  static std::unique_ptr<Gedzip> OpenFd(int fd, const std::string& name,
                                        const GedzipLimits& limits = {});
  Gedzip(Key, zip* archive, std::string path, const GedzipLimits& limits);
  ~Gedzip();
  Gedzip(const Gedzip&) = delete;
  Gedzip& operator=(const Gedzip&) = delete;

  // gedcom.ged as the line reader takes its bytes. Reading past the cap or a
  // damaged entry ends the run (status 1).
  std::unique_ptr<ByteSource> GedcomSource();
  // gedcom.ged as a C stream, for the readers that sniff and decode a file:
  // it seeks by reading the entry again from its start, as a deflated entry
  // allows no more. The stream must be closed before the archive.
  OwnedFile GedcomFile();
  // gedcom.ged's size as the archive declares it: for progress, not trusted.
  std::uint64_t DeclaredGedcomSize() const { return declared_gedcom_size_; }

  // The entry a FILE reference names: a relative path, percent-encoded or
  // not, with '/' or '\' separators. Absolute paths, URLs and paths through
  // ".." name no entry.
  std::optional<std::uint64_t> FindMedia(std::string_view file_ref) const;
  std::string EntryName(std::uint64_t index) const;

  // Hands the entry's expanded bytes to sink in pieces, stopping at the first
  // byte beyond the caps.
  EntryRead ReadEntry(std::uint64_t index, const std::function<void(std::string_view)>& sink);
  // Up to n first bytes of the entry (for SniffMedia); empty when unreadable.
  std::string Head(std::uint64_t index, std::size_t n);

 private:
  friend class GedzipSource;
  friend class GedzipStream;
  static std::unique_ptr<Gedzip> Accept(zip* archive, const std::string& path,
                                        const GedzipLimits& limits);
  // Whether index may expand to bytes in all; counts them toward the total.
  bool Allow(std::uint64_t index, std::uint64_t bytes, std::uint64_t cap);
  [[noreturn]] void Refuse(std::string_view why) const;

  zip* archive_;
  std::string path_;
  GedzipLimits limits_;
  std::uint64_t gedcom_index_ = 0;
  std::uint64_t declared_gedcom_size_ = 0;
  // The most bytes each entry has expanded to so far: reading one entry
  // twice (the loader's two passes) counts it once toward the total.
  std::map<std::uint64_t, std::uint64_t> expanded_;
  std::uint64_t total_ = 0;
};

}  // namespace kinloom
