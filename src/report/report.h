#pragma once

#include <iosfwd>
#include <string>

#include "core/kinloom.h"
#include "frame/site_frame.h"
#include "process/page_model.h"
#include "report/frame.h"

namespace kinloom {

// The form of gendex.txt a run writes (MakeGendexTxt or WriteGendexUtf8).
using GendexWriter = void (*)(const PageModel& model);

// Writes every classic page and, when settings ask for it, gendex.txt, the
// main page last, with a progress line on out before each step; the option
// texts are written in text_form. Returns 1.
int ProducePages(std::ostream& out, const PageModel& model, const BuildStamp& build,
                 GendexWriter gendex, TextForm text_form, const EntriesWritten& progress = {});

// The main page alone (settings.IndexFileName), which counts ged.num_surnames.
void MakeMainPage(const ClassicTexts& texts, const BuildStamp& build);

}  // namespace kinloom
