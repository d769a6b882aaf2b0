#pragma once

#include "process/page_model.h"

namespace kinloom {

// gendex.txt, one line per linkable individual: the address of the entry,
// the surname, the name, the birth date and place, the death date and place.

// The dialogue's: the bytes of the file, ASCII names. Returns 1.
int MakeGendexTxt(const PageModel& model);

// A batch run's: UTF-8 without a byte-order mark, CR LF line ends, every
// field plain text, the surname field upper-cased by Unicode rules.
void WriteGendexUtf8(const PageModel& model);

}  // namespace kinloom
