#pragma once

// How a media reference of a GEDCOM file reads as a path. Files of every
// system meet here: "Multimedia\Louis.jpg" from Windows exporters,
// "C:\Users\Ann\Pictures\Louis.jpg", "/home/ann/louis.jpg", and GEDCOM 7's
// URL forms ("media/Louis%20XIV.jpg", "file:///c:/photos/louis.jpg").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kinloom {

// An http or https address: linked as given, never fetched.
bool IsRemoteReference(std::string_view ref);

// %XX escapes decoded; nullopt when an escape is malformed or decodes to a
// NUL or a separator ('/' or '\'), which no path part may hold.
std::optional<std::string> PercentDecoded(std::string_view text);

struct ReferencePath {
  bool absolute = false;      // rooted: a drive, a share, a leading separator, a file URL
  bool other_scheme = false;  // "ftp:", "data:", …: nothing KINLOOM can look up
  std::vector<std::string>
      parts;  // "." and empty parts dropped; ".." kept for the caller to refuse
};

// The reference split at '/' and '\'. A file URL's host and drive are
// dropped. With decode, each part is percent-decoded (a part that does not
// decode is kept as written).
ReferencePath ParseReference(std::string_view ref, bool decode);

}  // namespace kinloom
