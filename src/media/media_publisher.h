#pragma once

// The media of a site: each file a media reference names is looked up once,
// in the GEDCOM archive the run reads and under the folders the user gave,
// copied into the site's media folder with its thumbnails, and handed to the
// page writers as what a page shows of it. Remote (http, https) files are
// linked as written and never fetched. A reference that finds nothing draws
// one warning and is shown by its title alone; nothing ends the run.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "media/media_finder.h"
#include "media/media_type.h"
#include "media/site_media.h"
#include "media/thumbnails.h"
#include "records/media_reference.h"

namespace kinloom {

class Gedzip;
class Warnings;

// The site's folder of media files, relative to its root.
inline constexpr std::string_view kMediaFolder = "media";

struct MediaRoots {
  std::filesystem::path gedcom_dir;  // the GEDCOM file's folder; empty for standard input
  std::filesystem::path media_dir;   // --media; empty: none
  Gedzip* archive = nullptr;         // the GEDCOM archive the run reads, if it is one
};

struct ShownImage {
  std::string address;  // from the site's root
  int width = 0;
  int height = 0;
};

// What a page shows of one media reference (plain text, unescaped).
struct ShownMedia {
  std::string title;    // the reference's title, else the file's name as written
  std::string address;  // the file, from the site's root, or the remote address; empty: title only
  bool remote = false;
  MediaKind kind = MediaKind::kDocument;  // of a local file
  std::string mime;                       // of a local file
  std::optional<ShownImage> small;        // for lists
  std::optional<ShownImage> large;        // for the page
  bool primary = false;
};

class MediaPublisher {
 public:
  // site_dir: the folder the pages are written into; the media go into its
  // kMediaFolder, made when the first file is copied.
  MediaPublisher(const MediaRoots& roots, std::filesystem::path site_dir, Warnings& warnings,
                 const ThumbnailSettings& thumbnails = {});

  // What to show of ref. where names the record that links it in the
  // warnings ("@I1@"). A file named again (by any reference, with the same
  // CROP) is neither looked up nor copied again, and warned about once.
  ShownMedia Show(const MediaReference& ref, std::string_view where);
  // The same for a reference whose files Show met before, without looking
  // anything up, copying or warning: a file Show never met is shown by the
  // title alone; nullopt for a withheld reference, which no page shows.
  // Safe from several threads at once while Show and Withhold are not called.
  std::optional<ShownMedia> Find(const MediaReference& ref) const;
  // ref (its media record, or else its files) is shown nowhere and never
  // published, whoever else links it.
  void Withhold(const MediaReference& ref);
  bool Withheld(const MediaReference& ref) const;

  // Files copied into the site, and references that found nothing.
  std::size_t published() const { return published_; }
  std::size_t unresolved() const { return unresolved_; }

 private:
  struct Resolved {
    bool found = false;
    bool remote = false;
    std::string address;
    MediaType type;
    std::optional<ShownImage> small, large;
  };
  ShownMedia Shown(const MediaReference& ref,
                   const std::function<const Resolved*(const MediaFile&)>& resolve) const;
  const Resolved& Resolve(const std::string& file, const std::optional<MediaCrop>& crop,
                          std::string_view where);
  std::optional<SiteMedia> FromArchive(const std::string& file,
                                       const std::optional<ImageCrop>& crop, bool& tried);
  bool MakeMediaFolder();

  MediaRoots roots_;
  MediaFinder finder_;
  std::filesystem::path media_dir_;
  Warnings& warnings_;
  ThumbnailSettings settings_;
  bool folder_made_ = false;
  std::map<std::string, Resolved> resolved_;  // by the file as written and the CROP
  std::set<std::string> withheld_;            // "@record" and files as written
  std::size_t published_ = 0;
  std::size_t unresolved_ = 0;
};

// The step before the pages: every media reference of every person, family
// and source record (their facts', names' and citations' included) through
// publisher.Show once, so that the page writers only Find. record_ok says
// whether a record's media may be published: those of a record it refuses
// (a hidden person's) are withheld, even where another record links them
// too. Empty: all may.
class RecordIndex;
class RecordStore;
void ResolveSiteMedia(const RecordIndex& index, const RecordStore& store, MediaPublisher& publisher,
                      const std::function<bool(std::string_view xref)>& record_ok = {});

// The media references below line n of t (not n itself), however deep, in
// file order; an OBJE's own lines are not searched.
std::vector<int> MediaLinesBelow(const RecordTree& t, int n);

}  // namespace kinloom
