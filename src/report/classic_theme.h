#pragma once

// The classic page form for a batch run: the same pages as the dialogue's,
// with the addresses of the site model and texts already in page form.

#include "process/site_model.h"
#include "report/report.h"

namespace kinloom {

// Index pages, surname list, data pages and the main page; gendex.txt is
// written apart (WriteGendexUtf8).
void ProduceClassicSite(const SiteModel& model, const BuildStamp& build,
                        const EntriesWritten& progress = {});

}  // namespace kinloom
