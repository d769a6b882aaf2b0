#pragma once

// Photographs often record where they were taken: EXIF's GPS block, XMP and
// IPTC (which name places too). A copy in the site must not, so such an
// image is rewritten without any metadata, turned upright first since its
// orientation tag goes with the rest.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "media/media_type.h"

namespace kinloom {

// Whether the image's header holds a location (or XMP or IPTC, which may).
// false for a file whose header the library cannot read: there is no
// metadata it could strip, and the file is linked as it is.
bool FileHoldsLocation(const std::filesystem::path& path);
bool BytesHoldLocation(std::string_view bytes);

struct RewrittenImage {
  std::string bytes;
  MediaType type;  // JPEG, or PNG for an image with transparency
};

// The image without metadata; nullopt when it cannot be decoded or its header
// claims more than max_pixels.
std::optional<RewrittenImage> FileWithoutMetadata(const std::filesystem::path& path,
                                                  std::uint64_t max_pixels);
std::optional<RewrittenImage> BytesWithoutMetadata(std::string_view bytes,
                                                   std::uint64_t max_pixels);

}  // namespace kinloom
