#pragma once

// GEDCOM text made into HTML (for display) or plain text (identifiers and sort
// keys). ged.char_set 2 selects the ANSEL rules, every other value the ASCII
// rules. The Text results are new copies in the run's arena (allocstr).

#include <string>
#include <string_view>

#include "core/kinloom.h"

namespace kinloom {

Text to_html(std::string_view text);
Text to_text(std::string_view text);
Text ASCII_to_html(std::string_view text);
Text ASCII_to_text(std::string_view text);
Text ANSEL_to_html(std::string_view text);
Text ANSEL_to_text(std::string_view text);

// The same conversions appended to out, without a stored copy.
void AppendHtml(std::string& out, std::string_view text);  // by ged.char_set
void AppendText(std::string& out, std::string_view text);  // by ged.char_set
void AppendAsciiHtml(std::string& out, std::string_view text);
void AppendAnselHtml(std::string& out, std::string_view text);
void AppendPlainText(std::string& out, std::string_view text);  // bytes >= 128 dropped

// Lower-case copy (only A to Z change) into dst, replacing its content.
void strcpylow(std::string_view src, std::string& dst);

}  // namespace kinloom
