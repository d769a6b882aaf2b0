/*
 * Copies the media that records refer to into the site's media folder and describes each for
 * display. Show resolves a reference's files through Resolve, which tries the archive, then the
 * folders, and remembers every outcome by file and crop. Find answers later from those outcomes
 * alone, so it knows only what Show has already resolved. ResolveSiteMedia drives this over the
 * whole store in two passes: the first withholds what refused records link, the second shows what
 * the remaining records link.
 */
#include "media/media_publisher.h"

#include <algorithm>
#include <utility>

#include "diag/warnings.h"
#include "media/gedzip.h"
#include "media/media_path.h"
#include "records/record_index.h"
#include "text/controls.h"
#include "utils/fatal.h"
#include "utils/strings.h"

namespace fs = std::filesystem;

namespace kinloom {

namespace {

// The reference as a warning quotes it: without control characters and cut
// where a hostile file makes it long.
std::string Quoted(std::string_view file) {
  // The cut comes before DropControls, so at most 200 bytes are scanned however long the reference
  // is.
  constexpr std::size_t kLongest = 200;
  long dropped = 0;
  std::string text = DropControls(file.substr(0, kLongest), &dropped);
  if (file.size() > kLongest) text += "...";
  return "\"" + text + "\"";
}

// The key of resolved_: one file shown with two crops is two entries, since each crop has its own
// thumbnails. An absent number is written as -1, which keeps it apart from a given 0: "a.jpg" with
// top 10, height 50 and width 60 gives "a.jpg", a newline, then "10,-1,50,60".
std::string Key(const std::string& file, const std::optional<MediaCrop>& crop) {
  if (!crop) return file;
  return Format("%s\n%ld,%ld,%ld,%ld", file.c_str(), crop->top.value_or(-1),
                crop->left.value_or(-1), crop->height.value_or(-1), crop->width.value_or(-1));
}

// An absent top or left means the image's edge, 0. An absent height or width is passed on as
// absent, because the image's size is not known here.
std::optional<ImageCrop> ImageCropOf(const std::optional<MediaCrop>& crop) {
  if (!crop) return std::nullopt;
  ImageCrop c;
  c.top = crop->top.value_or(0);
  c.left = crop->left.value_or(0);
  c.height = crop->height;
  c.width = crop->width;
  return c;
}

// The last part of a path as written, for a title where the file gives none.
std::string BaseName(std::string_view file) {
  // Decoded for reading: "media/Louis%20XIV.jpg" gives "Louis XIV.jpg". A reference without parts,
  // such as one with another scheme, is returned whole.
  const ReferencePath path = ParseReference(file, true);
  return path.parts.empty() ? std::string(file) : path.parts.back();
}

std::string_view MissingWords(MediaFound found) {
  switch (found) {
  case MediaFound::kOutside:
    return "leads outside the GEDCOM file's folder and the media folder; not published";
  case MediaFound::kNotMedia:
    return "is no picture, document, sound, video or text file; not published";
  case MediaFound::kAmbiguous:
    return "is the name of several files of the media folder; none is published";
  default: return "was not found";
  }
}

}  // namespace

MediaPublisher::MediaPublisher(const MediaRoots& roots, fs::path site_dir, Warnings& warnings,
                               const ThumbnailSettings& thumbnails)
    : roots_(roots),
      finder_(roots.gedcom_dir, roots.media_dir),
      media_dir_(std::move(site_dir) / std::string(kMediaFolder)),
      warnings_(warnings),
      settings_(thumbnails) {}

// Called only when there is a file to write, so a site without local media gets no folder. Only
// success is remembered: after a failure the next file tries again.
bool MediaPublisher::MakeMediaFolder() {
  if (folder_made_) return true;
  std::error_code ec;
  fs::create_directories(media_dir_, ec);
  folder_made_ = !ec;
  return folder_made_;
}

// tried tells the two empty results apart. When it is false, there is no archive or it has no such
// entry, and Resolve goes on to the folders. When it is true, the archive holds the entry but
// nothing was published, and the folders are not searched for another file of that name.
std::optional<SiteMedia> MediaPublisher::FromArchive(const std::string& file,
                                                     const std::optional<ImageCrop>& crop,
                                                     bool& tried) {
  tried = false;
  if (roots_.archive == nullptr) return std::nullopt;
  const std::optional<std::uint64_t> entry = roots_.archive->FindMedia(file);
  if (!entry) return std::nullopt;
  tried = true;
  const std::optional<MediaType> type = SniffMedia(roots_.archive->Head(*entry, kSniffBytes));
  if (!type) return std::nullopt;
  if (!MakeMediaFolder()) return std::nullopt;
  return PublishGedzipEntry(media_dir_, *roots_.archive, *entry, *type, crop, settings_);
}

const MediaPublisher::Resolved& MediaPublisher::Resolve(const std::string& file,
                                                        const std::optional<MediaCrop>& crop,
                                                        std::string_view where) {
  const std::string key = Key(file, crop);
  if (const auto it = resolved_.find(key); it != resolved_.end()) return it->second;
  // Entered before any work, so a failure is remembered as well: a second reference with the same
  // file and crop gets this entry back, without another warning or another count in unresolved_.
  // The warning thus names the first place that used the file.
  Resolved& r = resolved_[key];
  if (IsRemoteReference(file)) {
    // A remote file counts neither as published nor as unresolved, since nothing is copied.
    r.found = r.remote = true;
    r.address = std::string(TrimBlanks(file));
    return r;
  }
  const std::optional<ImageCrop> image_crop = ImageCropOf(crop);
  const std::string named = Quoted(file) + " (" + std::string(where) + ")";
  bool in_archive = false;
  std::optional<SiteMedia> site = FromArchive(file, image_crop, in_archive);
  if (!site && in_archive) {
    warnings_.Warn("media", named + " " + std::string(MissingWords(MediaFound::kNotMedia)));
    ++unresolved_;
    return r;
  }
  if (!site) {
    const MediaLookup lookup = finder_.Find(file);
    if (lookup.found != MediaFound::kFound) {
      warnings_.Warn("media", named + " " + std::string(MissingWords(lookup.found)));
      ++unresolved_;
      return r;
    }
    if (MakeMediaFolder())
      site = PublishMediaFile(media_dir_, lookup.path, *lookup.type, image_crop, settings_);
  }
  if (!site) {
    warnings_.Warn("media", named + " could not be copied into the site");
    ++unresolved_;
    return r;
  }
  ++published_;
  const std::string folder = std::string(kMediaFolder) + "/";
  r.found = true;
  r.address = folder + site->file;
  r.type = site->type;
  if (site->small)
    r.small = ShownImage{folder + site->small->name, site->small->width, site->small->height};
  if (site->large)
    r.large = ShownImage{folder + site->large->name, site->large->width, site->large->height};
  // The file itself is already in the site at this point, so trouble with its thumbnails only
  // warns: found stays true and the page can still link it.
  if (site->thumbnails != ThumbnailStatus::kOk) {
    const std::string why = site->thumbnails == ThumbnailStatus::kTooManyPixels
                                ? "holds more pixels than an image may"
                                : "could not be decoded (" + site->error + ")";
    warnings_.Warn("media", named + " " + why + "; linked without a thumbnail");
  } else if (site->crop_ignored) {
    warnings_.Warn("media", named + ": its CROP lies outside the image; shown whole");
  }
  return r;
}

// Takes the first file that resolve reports as found. The title is the reference's own, else the
// first one given by the files up to and including the chosen one, else the base name of the first
// file. When no file is found, the result carries a title but no address.
ShownMedia MediaPublisher::Shown(
    const MediaReference& ref,
    const std::function<const Resolved*(const MediaFile&)>& resolve) const {
  ShownMedia shown;
  shown.primary = ref.primary;
  shown.title = ref.title;
  for (const MediaFile& f : ref.files) {
    // Set before the file is known to be usable, so a file that cannot be shown may still supply
    // the title.
    if (shown.title.empty()) shown.title = f.title;
    const Resolved* r = resolve(f);
    if (r == nullptr || !r->found) continue;
    shown.address = r->address;
    shown.remote = r->remote;
    shown.kind = r->type.kind;
    shown.mime = std::string(r->type.mime);
    shown.small = r->small;
    shown.large = r->large;
    // Under Show, resolve copies files into the site, so stopping here also keeps the remaining
    // alternatives from being copied.
    break;
  }
  if (shown.title.empty() && !ref.files.empty()) shown.title = BaseName(ref.files.front().file);
  return shown;
}

// May copy files and warn, unlike Find. It does not consult the withheld set: callers check
// Withheld first, as ResolveSiteMedia does.
ShownMedia MediaPublisher::Show(const MediaReference& ref, std::string_view where) {
  if (ref.missing) {
    warnings_.Warn("media",
                   "@" + ref.record + "@ (" + std::string(where) + ") names no media record");
    ++unresolved_;
  }
  return Shown(ref, [&](const MediaFile& f) { return &Resolve(f.file, ref.crop, where); });
}

void MediaPublisher::Withhold(const MediaReference& ref) {
  if (!ref.record.empty()) {
    // The "@" marks a record's key, as records and file names share one set.
    withheld_.insert("@" + ref.record);
    return;
  }
  for (const MediaFile& f : ref.files) withheld_.insert(f.file);
}

// One withheld file is enough to withhold the whole reference, even when the reference goes
// through a record that is not itself in the set.
bool MediaPublisher::Withheld(const MediaReference& ref) const {
  if (withheld_.empty()) return false;
  if (!ref.record.empty() && withheld_.count("@" + ref.record) != 0) return true;
  for (const MediaFile& f : ref.files) {
    if (withheld_.count(f.file) != 0) return true;
  }
  return false;
}

// Neither copies nor warns. The crop is part of the key, so a reference matches only what Show
// resolved with the same crop; a file not resolved before is passed over like one that was not
// found.
std::optional<ShownMedia> MediaPublisher::Find(const MediaReference& ref) const {
  if (Withheld(ref)) return std::nullopt;
  return Shown(ref, [&](const MediaFile& f) -> const Resolved* {
    const auto it = resolved_.find(Key(f.file, ref.crop));
    return it == resolved_.end() ? nullptr : &it->second;
  });
}

// The media lines under n, in the order of the file; n itself is not tested. An explicit stack
// replaces recursion, so deeply nested lines do not use up the call stack.
std::vector<int> MediaLinesBelow(const RecordTree& t, int n) {
  std::vector<int> found;
  std::vector<int> stack;
  // Reverses just the children added now, so that the first is popped first: children 5 and 8 lie
  // on the stack as 8, 5.
  const auto push_children = [&](int k) {
    const std::size_t at = stack.size();
    for (int c : t.Children(k)) stack.push_back(c);
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(at), stack.end());
  };
  push_children(n);
  while (!stack.empty()) {
    const int k = stack.back();
    stack.pop_back();
    if (IsMediaTag(t.Tag(k))) {
      found.push_back(k);
      // Lines below a media line belong to it and are not searched for further ones.
      continue;
    }
    push_children(k);
  }
  return found;
}

void ResolveSiteMedia(const RecordIndex& index, const RecordStore& store, MediaPublisher& publisher,
                      const std::function<bool(std::string_view xref)>& record_ok) {
  const RecordLookup lookup = store.Lookup();
  // Each pass reads the records from the store again, so only one tree is held at a time. Only
  // individuals, families and sources are visited: a media record is published through the records
  // that link it, never for its own sake.
  const auto each = [&](const std::function<void(const RecordTree&, const std::string&)>& use) {
    for (std::size_t k = 0; k < index.size(); ++k) {
      const RecordKind kind = index.kind(k);
      if (kind != RecordKind::kIndi && kind != RecordKind::kFam && kind != RecordKind::kSour)
        continue;
      const RecordTree t = store.Read(k);
      if (!t.empty()) use(t, std::string(t.Xref(t.root())));
    }
  };
  // What a refused record links is known before anything is published.
  if (record_ok) {
    each([&](const RecordTree& t, const std::string& xref) {
      if (record_ok(xref)) return;
      for (int line : MediaLinesBelow(t, t.root()))
        publisher.Withhold(MediaReferenceOf(t, line, lookup));
    });
  }
  each([&](const RecordTree& t, const std::string& xref) {
    if (record_ok && !record_ok(xref)) return;
    // The place named in warnings: "@I1@" for a record with the xref "I1", or its tag, as in "INDI
    // record", when it has none.
    const std::string where =
        xref.empty() ? std::string(t.Tag(t.root())) + " record" : "@" + xref + "@";
    for (int line : MediaLinesBelow(t, t.root())) {
      const MediaReference ref = MediaReferenceOf(t, line, lookup);
      if (!publisher.Withheld(ref)) publisher.Show(ref, where);
    }
  });
}

}  // namespace kinloom
