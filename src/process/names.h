#pragma once

#include <string_view>

namespace kinloom {

struct NameParts {
  std::string_view given;
  std::string_view surname;
  std::string_view suffix;  // empty when there is none
};

// GEDCOM puts the surname between slashes; everything before the first slash,
// its trailing blank included, is the given part, and whatever follows the
// closing slash is a suffix such as " Jr.".
NameParts SplitName(std::string_view name);

// Splits the NAME of every valid individual into surname, given names and
// suffix; sets surname, given_names, sort_key, completes title, marks the
// nameless not valid and fills ged.alpha_usage.
void BreakNames();

}  // namespace kinloom
