#pragma once

// The background image of a modern site. The stylesheet names it by an
// address relative to the site, which works on every web server and from a
// copy on disk: an image already inside the site's directory is named where
// it is (and stays the owner's file); one found elsewhere is copied into the
// site as one of the run's own files, so that the next run replaces it.

#include <filesystem>
#include <string>
#include <string_view>

namespace kinloom {

class Warnings;

// The name the run gives its copy of an image from outside the site, with
// the image's own extension.
inline constexpr std::string_view kBackgroundCopy = "kinloom-background";

// Looks image up relative to the current directory, then inside site (the
// site's directory as the run was given it). Found inside site: its address
// there. Found elsewhere: copied into pages (where this run writes the site)
// and the copy's address. Not found, or not readable: one "background"
// warning and an empty address. A copy that cannot be written ends the run
// (status 1).
std::string PlaceBackground(std::string_view image, const std::filesystem::path& site,
                            const std::filesystem::path& pages, Warnings& warnings);

}  // namespace kinloom
