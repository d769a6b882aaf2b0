#pragma once

// The frame every report page shares, and the paths of the report files.

#include <array>
#include <string>
#include <string_view>

#include "utils/writer.h"

namespace kinloom {

struct RunSettings;

// How a text given as an option becomes page text: as the dialogue was given
// it, or escaped in the page form of a batch run.
using TextForm = void (*)(std::string& out, std::string_view text);
void AppendAsWritten(std::string& out, std::string_view text);

// The option texts the classic pages write, in the run's page form.
struct ClassicTexts {
  std::string title;
  std::string background;
  std::string owner;
  std::array<std::string, 10> address;
  std::string phone;
  std::string email;
  std::string homepage;
};
ClassicTexts ClassicTextsOf(const RunSettings& s, TextForm form);

// Creates path and writes the page head, with the background image (page
// form) when there is one. A file that cannot be created ends the run
// (status 1).
CrlfWriter HTMLOpen(const std::string& path, std::string_view title, std::string_view background);
// Writes the page tail and closes. A failed close ends the run (status 1).
int HTMLClose(CrlfWriter& page);
int HTMLBreak(CrlfWriter& page);
void HTMLLinkToBase(CrlfWriter& page);
// The row of initial letters, from ged.alpha_usage.
int HTMLAlphabet(CrlfWriter& page);

}  // namespace kinloom
