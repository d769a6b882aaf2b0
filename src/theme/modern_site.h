#pragma once

// The modern theme's pages: the same files, identifiers and link targets as
// the classic pages of a batch run, as HTML5 in UTF-8 with one stylesheet.

#include <string>
#include <string_view>

#include "core/kinloom.h"
#include "frame/site_frame.h"
#include "process/page_model.h"
#include "theme/modern_frame.h"

namespace kinloom {

class PersonDirectory;
class Warnings;
struct RunRecords;

// The records the person and source pages are made from; without them the
// site has no such pages and the index lines lead to the family groups alone.
struct RecordSite {
  const PersonDirectory* people = nullptr;
  const RunRecords* records = nullptr;
};

// Writes into settings.OutputDir the main page (settings.IndexFileName),
// surname.htm, the index pages, the data pages and kinloom.css; with a base
// URL also sitemap.xml and robots.txt. search.htm is the search's own.
// Chosen colours whose contrast is too low draw a warning each. Sets
// ged.num_surnames. A file that cannot be written ends the run (status 1).
// With records, also the page of every person and every source.
void ProduceModernSite(const PageModel& model, const ModernOptions& options, Warnings& warnings,
                       const BuildStamp& build, const EntriesWritten& progress = {},
                       const RecordSite& records = {});

// kinloom.css as this run writes it: the theme's stylesheet, then the chosen
// colours and the background image, if any, as its custom properties.
std::string ModernStylesheet(const ModernOptions& options);

// The WCAG 2 contrast ratio of two colours of six hexadecimal digits.
double ContrastRatio(std::string_view rgb_a, std::string_view rgb_b);

// One "contrast" warning for each chosen pair (text and link against the
// background) below 4.5:1.
void WarnLowContrast(Warnings& warnings);

}  // namespace kinloom
