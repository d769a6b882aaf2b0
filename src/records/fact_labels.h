#pragma once

// What a fact's tag means on a person's page: its English label and whether
// it is an event, an attribute, an LDS ordinance or a program's own tag.

#include <string>
#include <string_view>

namespace kinloom {

enum class FactKind { kEvent, kAttribute, kOrdinance, kCustom };

struct FactLabel {
  std::string_view label;  // "Burial"
  FactKind kind;
};

// The label of a tag of GEDCOM 5.5.1 or 7.0, of an individual or a family
// (in_family: MARR, DIV, ... and the shared CENS, EVEN, RESI, FACT, NCHI),
// or of a custom tag KINLOOM knows (_MILT); nullptr for any other tag.
const FactLabel* FindFactLabel(std::string_view tag, bool in_family);

// A custom tag made readable: "_MILT_ID" -> "Milt id".
std::string ReadableTag(std::string_view tag);

// Tags at the top of a person's or family's record that are no facts: names,
// links, identifiers, bookkeeping, media, notes and citations.
bool IsStructureTag(std::string_view tag, bool in_family);

}  // namespace kinloom
