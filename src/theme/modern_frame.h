#pragma once

// The frame of every page of the modern theme: doctype, head, the header
// with the letter bar and the search field, the main landmark, the footer.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "dates/date_words.h"
#include "frame/site_frame.h"
#include "i18n/message_catalog.h"
#include "i18n/placeholders.h"

namespace kinloom {

// What the modern theme takes from the command line beyond the settings.
struct ModernOptions {
  std::string lang = "en";    // <html lang>
  std::string base_url;       // absolute, ending with '/'; empty: none
  bool noindex = false;       // robots meta noindex on every page
  bool search = true;         // the search field in every header
  bool colors_given = false;  // settings.Colors_* become the palette
  std::string background;     // the image as given; empty: none
  std::string site;           // the site's directory as given, where an image may already be
  // The pages' words, chosen once from lang; English by default. A tag
  // without a catalog keeps lang and marks the English words lang="en".
  Catalog words;
  DateWords date_words = EnglishDateWords();
};

struct ModernPage {
  std::string file;         // "idxa.htm", relative to the site's directory
  std::string title;        // page form (escaped): the <title> and the h1
  std::string description;  // page form: <meta name="description">
};

// What only some pages add to the frame.
struct ModernFrameParts {
  // The main page's letter bar names the number of people under each letter
  // (ModernSite's letter_people, 'a' to 'z' then '0'); nullptr: no numbers.
  const std::array<long, 27>* letter_people = nullptr;
  // The inside of <footer>; empty: the short credit line.
  std::string_view footer;
};

// Writes the whole page, body (page-form HTML, the inside of <main>) in the
// frame. The letter bar links the letters of ged.alpha_usage, the site title
// and the main page's name come from settings. A file that cannot be written
// ends the run (status 1).
void WriteModernPage(const std::filesystem::path& dir, const ModernPage& page,
                     std::string_view body, const ModernOptions& options,
                     const ModernFrameParts& parts = {});
// With the default options (no base URL, indexed, search field shown).
void WriteModernPage(const std::filesystem::path& dir, const ModernPage& page,
                     std::string_view body);

// The page's bytes alone, as WriteModernPage writes them.
std::string ModernPageBytes(const ModernPage& page, std::string_view body,
                            const ModernOptions& options, const ModernFrameParts& parts = {});

// The same frame in two halves, for a page made in one buffer: all before
// the body, and all after it.
void AppendModernHead(std::string& out, const ModernPage& page, const ModernOptions& options,
                      const ModernFrameParts& parts = {});
void AppendModernTail(std::string& out, const ModernFrameParts& parts = {},
                      const Catalog& words = Catalog());

}  // namespace kinloom
