#include "media/media_finder.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "media/media_path.h"
#include "utils/file_closer.h"
#include "utils/strings.h"

namespace fs = std::filesystem;

namespace kinloom {
namespace {

constexpr std::size_t kMostTrailingParts = 32;

fs::path CanonicalFolder(const fs::path& dir) {
  if (dir.empty()) return {};
  std::error_code ec;
  fs::path real = fs::canonical(dir, ec);
  if (ec || !fs::is_directory(real, ec)) return {};
  return real;
}

// Whether real lies inside root, in no hidden file or folder of it: names
// starting with a dot hold settings and keys ("~/.ssh"), never media, and
// web servers refuse to serve them.
bool IsWithin(const fs::path& real, const fs::path& root) {
  auto r = root.begin();
  auto p = real.begin();
  for (; r != root.end(); ++r, ++p) {
    if (p == real.end() || *p != *r) return false;
  }
  if (p == real.end()) return false;
  for (; p != real.end(); ++p) {
    if (p->native().front() == '.') return false;
  }
  return true;
}

std::string LowerAscii(std::string s) {
  for (char& c : s) c = AsciiLower(c);
  return s;
}

// Better outcomes win when several candidates are tried: a usable file, then
// the reasons that tell the user most.
int Rank(MediaFound found) {
  switch (found) {
  case MediaFound::kFound: return 4;
  case MediaFound::kNotMedia: return 3;
  case MediaFound::kOutside: return 2;
  case MediaFound::kAmbiguous: return 1;
  default: return 0;
  }
}

void KeepBetter(MediaLookup& best, MediaLookup next) {
  if (Rank(next.found) > Rank(best.found)) best = std::move(next);
}

MediaLookup TryFile(const fs::path& root, const fs::path& candidate) {
  std::error_code ec;
  MediaLookup out;
  if (!fs::exists(fs::symlink_status(candidate, ec))) return out;
  const fs::path real = fs::canonical(candidate, ec);
  if (ec) return out;
  if (!IsWithin(real, root)) {
    out.found = MediaFound::kOutside;
    return out;
  }
  if (!fs::is_regular_file(real, ec)) return out;
  OwnedFile file(std::fopen(real.c_str(), "rb"));
  if (!file) return out;
  std::string head(kSniffBytes, '\0');
  head.resize(std::fread(head.data(), 1, head.size(), file.get()));
  out.type = SniffMedia(head);
  out.found = out.type ? MediaFound::kFound : MediaFound::kNotMedia;
  if (out.type) out.path = real;
  return out;
}

}  // namespace

std::string_view MediaFoundKind(MediaFound found) {
  switch (found) {
  case MediaFound::kMissing: return "missing";
  case MediaFound::kOutside: return "outside";
  case MediaFound::kNotMedia: return "not media";
  case MediaFound::kAmbiguous: return "ambiguous";
  default: return "";
  }
}

MediaFinder::MediaFinder(const fs::path& gedcom_dir, const fs::path& media_root)
    : media_root_(CanonicalFolder(media_root)) {
  const fs::path own = CanonicalFolder(gedcom_dir);
  if (!own.empty()) roots_.push_back(own);
  if (!media_root_.empty() && media_root_ != own) roots_.push_back(media_root_);
}

MediaLookup MediaFinder::TryParts(const std::vector<std::string>& parts, std::size_t from) const {
  MediaLookup best;
  for (const fs::path& root : roots_) {
    fs::path candidate = root;
    for (std::size_t i = from; i < parts.size(); ++i) candidate /= parts[i];
    KeepBetter(best, TryFile(root, candidate));
    if (best.found == MediaFound::kFound) break;
  }
  return best;
}

MediaLookup MediaFinder::ByBaseName(const std::string& name) const {
  MediaLookup out;
  if (media_root_.empty()) return out;
  std::call_once(names_made_, [this] {
    std::error_code ec;
    for (fs::recursive_directory_iterator
             it(media_root_, fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      NameEntry& entry = names_[LowerAscii(it->path().filename().string())];
      if (entry.count++ == 0) entry.path = it->path();
    }
  });
  const auto it = names_.find(LowerAscii(name));
  if (it == names_.end()) return out;
  if (it->second.count > 1) {
    out.found = MediaFound::kAmbiguous;
    return out;
  }
  return TryFile(media_root_, it->second.path);
}

MediaLookup MediaFinder::Find(std::string_view ref) const {
  MediaLookup best;
  if (IsRemoteReference(ref)) {
    best.found = MediaFound::kRemote;
    return best;
  }
  const ReferencePath written = ParseReference(ref, false);
  if (written.other_scheme) {
    best.found = MediaFound::kNotMedia;
    return best;
  }
  if (written.parts.empty()) return best;
  // GEDCOM 7 writes references as URLs, older files as plain paths: a name
  // with a '%' in it is tried as written first.
  std::vector<ReferencePath> forms = {written};
  ReferencePath decoded = ParseReference(ref, true);
  if (decoded.parts != written.parts) forms.push_back(std::move(decoded));
  for (const ReferencePath& form : forms) {
    // A path from another machine: its trailing parts, longest first (no
    // more of them than a real folder tree has, so that a hostile line of
    // thousands of parts costs no more than a real path).
    const std::size_t last = form.absolute ? form.parts.size() - 1 : 0;
    const std::size_t first = last > kMostTrailingParts ? last - kMostTrailingParts : 0;
    for (std::size_t from = first; from <= last; ++from) {
      KeepBetter(best, TryParts(form.parts, from));
      if (best.found == MediaFound::kFound) return best;
    }
  }
  if (written.absolute) {
    for (const ReferencePath& form : forms) {
      KeepBetter(best, ByBaseName(form.parts.back()));
      if (best.found == MediaFound::kFound) return best;
    }
  }
  return best;
}

}  // namespace kinloom
