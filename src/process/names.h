#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "core/kinloom.h"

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

// The name table's handle of each distinct part, made the first time a part
// comes: a million people share a few thousand surnames and given names.
class PartIndex {
 public:
  template <typename Make>
  NameTable::Handle Of(std::string_view raw, Make make) {
    const auto found = handles_.find(raw);
    if (found != handles_.end()) return found->second;
    const NameTable::Handle h = ged.names.Add(make(raw));
    handles_.emplace(std::string(raw), h);
    return h;
  }

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, NameTable::Handle, TextHash, std::equal_to<>> handles_;
};

// Splits the NAME of every valid individual into surname, given names and
// suffix; sets surname, given_names, sort_key, completes title, marks the
// nameless not valid and fills ged.alpha_usage.
void BreakNames();

}  // namespace kinloom
