#pragma once

// Individual and family records without an identifier ("0 INDI", as GEDCOM 7
// allows for records that nothing points to) are loaded under an identifier
// of their own: '@', the kind ('I' or 'F') and the record's position among
// the records of its kind without identifier, counted from 0 in file order.
// The identifier index keys on it, so the links joined to such a record
// resolve like any other, and no identifier read from the file can hold an
// '@'. It is never shown where a record's identifier would be: WrittenId
// answers empty for it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/kinloom.h"
#include "utils/strings.h"

namespace kinloom {

// The stored identifier of the position-th record of kind without one.
inline Text UnidentifiedId(char kind, long position) {
  std::string id = "@";
  id += kind;
  id += std::to_string(position);
  return allocstr(id);
}

inline bool IsUnidentified(std::string_view id) {
  return !id.empty() && id.front() == '@';
}

// The identifier as the file writes it (without '@'); empty for a record
// without one.
inline std::string_view WrittenId(Text id) {
  const std::string_view s = Str(id);
  return IsUnidentified(s) ? std::string_view() : s;
}

// The position among the records of its kind without identifier, for the
// identifier UnidentifiedId made; none for an identifier of the file.
inline std::optional<std::size_t> UnidentifiedPosition(std::string_view id) {
  if (!IsUnidentified(id) || id.size() < 3) return std::nullopt;
  std::size_t n = 0;
  for (const char c : id.substr(2)) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n;
}

}  // namespace kinloom
