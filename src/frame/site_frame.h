#pragma once

// What every page form of a site shares, and nothing more: how the writing
// of the data pages is told, a page that one part of the site hands to the
// page form that frames it, and the one way a site file is written.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kinloom {

// Told, when set, how many family-group entries are written, after each data
// page; the batch mode's console shows it as a progress bar.
using EntriesWritten = std::function<void(long entries_done)>;

// A page whose body one part of the site makes (the search page) and whose
// frame the run's page form adds.
struct FramedPage {
  std::string file;         // relative to the site's directory
  std::string title;        // page form
  std::string description;  // page form
};
using PageWriter = std::function<void(const FramedPage& page, std::string_view body)>;

// Writes bytes to path in one write, or ends the run (status 1).
void WriteSiteFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace kinloom
