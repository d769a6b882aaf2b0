#pragma once

// A note written as HTML (GEDCOM 7 MIME text/html) made plain text, so that
// a page shows what it says and never its markup: tags are dropped (scripts
// and styles with their content), entities decoded, blocks and <br> become
// line breaks and a paragraph an empty line. The result is text to escape
// like any other.

#include <string>
#include <string_view>

namespace kinloom {

std::string PlainNoteText(std::string_view html);

}  // namespace kinloom
