#pragma once

namespace kinloom {

// gendex.txt of a batch run: UTF-8 without a byte-order mark, CR LF line
// ends, every field plain text, the surname field upper-cased by Unicode
// rules. Under eclipse a living person's birth date is "--living--" and the
// places are empty (the privacy step removed them).
void WriteGendexUtf8();

}  // namespace kinloom
