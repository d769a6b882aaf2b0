#pragma once

// Finds the file a media reference names, without ever reaching outside the
// folders the user gave: the GEDCOM file's own folder and the media folder
// (--media DIR). Paths written on another machine are matched by their last
// parts, then by the file's name alone in the media folder when exactly one
// file there has it. A file is used only when, with every symbolic link
// resolved, it lies inside one of the two folders and its first bytes show a
// media type a page can show or link.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "media/media_type.h"

namespace kinloom {

enum class MediaFound { kFound, kRemote, kMissing, kOutside, kNotMedia, kAmbiguous };

// The warning kind of each outcome that is not kFound or kRemote.
std::string_view MediaFoundKind(MediaFound found);

struct MediaLookup {
  MediaFound found = MediaFound::kMissing;
  std::filesystem::path path;     // kFound: the file, symbolic links resolved
  std::optional<MediaType> type;  // kFound: what its first bytes show
};

class MediaFinder {
 public:
  // media_root empty: no media folder. A folder that does not exist is no root.
  MediaFinder(const std::filesystem::path& gedcom_dir, const std::filesystem::path& media_root);

  // The outcome for one reference (a FILE value as the file holds it). Safe
  // to call from several threads at once.
  MediaLookup Find(std::string_view ref) const;

 private:
  struct NameEntry {
    std::filesystem::path path;
    long count = 0;
  };
  MediaLookup TryParts(const std::vector<std::string>& parts, std::size_t from) const;
  MediaLookup ByBaseName(const std::string& name) const;

  std::vector<std::filesystem::path> roots_;  // canonical, the GEDCOM file's folder first
  std::filesystem::path media_root_;          // canonical; empty when none
  // Every file of the media folder by its name in ASCII lower case, made on
  // the first lookup that needs it (once, whichever thread asks first).
  mutable std::once_flag names_made_;
  mutable std::unordered_map<std::string, NameEntry> names_;
};

}  // namespace kinloom
