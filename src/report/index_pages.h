#pragma once

#include "process/page_model.h"
#include "report/frame.h"
#include "utils/writer.h"

namespace kinloom {

// Opens the index page of letter ('a' to 'z', or '0'), its head, the link to
// the main page and the rule written; first tells the very first index page.
CrlfWriter OpenLetterPage(char letter, bool first, const ClassicTexts& texts);

// The index pages idxa.htm to idxz.htm and idx0.htm.
void MakeIndex(const PageModel& model, const ClassicTexts& texts);

}  // namespace kinloom
