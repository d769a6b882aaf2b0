#pragma once

// Decoded text (UTF-8) in the forms the batch pages hold it, and back.

#include <string>
#include <string_view>

#include "core/kinloom.h"

namespace kinloom {

// The classic page form for any character: '"', '&', '<' and '>' as the
// classic entities, every character above U+007F as a numeric reference
// ("&#233;"), so that the page stays ASCII.
void AppendNumericRefHtml(std::string& out, std::string_view utf8);
// UTF-8 pages: only '"', '&', '<' and '>' escaped.
void AppendUtf8Html(std::string& out, std::string_view utf8);
// Stored copies of the same, for the record fields the pages print.
Text NumericRefHtml(std::string_view utf8);
Text Utf8Html(std::string_view utf8);
// Plain UTF-8 from either form: the four entities and numeric references
// undone, everything else as it stands.
void AppendPlainFromHtml(std::string& out, std::string_view html);
std::string PlainFromHtml(std::string_view html);

}  // namespace kinloom
