#pragma once

// The page of every loaded person and of every source record in the modern
// theme, framed as every other page of the site. The content comes from
// each record read again (person_page.h); whatever a page says of other
// people and their families is answered from the tables in memory, which
// is a tenth of the cost of reading each of their records too.

#include <filesystem>
#include <string>
#include <vector>

#include "process/page_model.h"
#include "process/person_directory.h"
#include "theme/modern_frame.h"

namespace kinloom {

struct RunRecords;
class Warnings;

struct RecordPages {
  std::vector<std::string> sources;  // the source pages written, from the site's root
};

// Writes people/DIR/NAME.htm for everyone the directory gives a page, and
// sources/DIR/NAME.htm for every source record, listing who cites it. Under
// the privacy a person whose dates the model hides gets the private form.
// Dates shown as written because they do not parse draw one warning per
// kind. A file that cannot be written ends the run (status 1).
RecordPages WritePersonPages(const std::filesystem::path& dir, const PageModel& model,
                             const PersonDirectory& people, const RunRecords& records,
                             const ModernOptions& options, Warnings& warnings);

}  // namespace kinloom
