#pragma once

// The frame of every page of the modern theme: doctype, head, the header
// with the letter bar and the search field, the main landmark, the footer.

#include <filesystem>
#include <string>
#include <string_view>

namespace kinloom {

struct ModernPage {
  std::string file;         // "idxa.htm", relative to the site's directory
  std::string title;        // page form (escaped): the <title> and the h1
  std::string description;  // page form: <meta name="description">
};

// Writes the whole page, body (page-form HTML, the inside of <main>) in the
// frame. A file that cannot be written ends the run (status 1).
void WriteModernPage(const std::filesystem::path& dir, const ModernPage& page,
                     std::string_view body);

}  // namespace kinloom
