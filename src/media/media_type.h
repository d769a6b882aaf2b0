#pragma once

// What a media file is, told by its first bytes and never by its name: a text
// file renamed ".jpg" is text, and markup or a script is refused whatever it is
// called, so that the site never serves something a browser would run.

#include <cstddef>
#include <optional>
#include <string_view>

namespace kinloom {

enum class MediaKind { kImage, kAudio, kVideo, kDocument, kText };

struct MediaType {
  MediaKind kind = MediaKind::kDocument;
  std::string_view mime;       // e.g. "image/jpeg"
  std::string_view extension;  // without the dot, e.g. "jpg"

  friend bool operator==(const MediaType& a, const MediaType& b) { return a.mime == b.mime; }
};

// How many first bytes SniffMedia wants; fewer are fine for short files.
inline constexpr std::size_t kSniffBytes = 512;

// The media type of a file that starts with head, or nullopt when the file is
// nothing a page may show or link (unknown binary data, HTML, SVG, XML,
// scripts, GEDCOM data, text that is not UTF-8).
std::optional<MediaType> SniffMedia(std::string_view head);

// Whether the image library can make thumbnails of this type.
bool IsThumbnailable(const MediaType& type);

}  // namespace kinloom
