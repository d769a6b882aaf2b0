#pragma once

// What the page of a person the site shows may not show of their record:
// each fact restricted on its own, and everything of a spouse family with a
// hidden spouse.

#include <functional>
#include <string_view>

#include "records/person_record.h"

namespace kinloom {

// Whether a RESN value restricts: "confidential" or "privacy", in any case,
// alone or in a list such as "CONFIDENTIAL, LOCKED".
bool RestrictsShowing(std::string_view resn);

// Drops from person, read from record, the facts, names and titles with a
// restricting RESN, and the facts, notes and citations of each spouse family
// for which family_hidden(identifier) holds; the family's spouse and
// children stay, as links.
void WithholdFromPage(PersonRecord& person, const RecordTree& record,
                      const std::function<bool(std::string_view family)>& family_hidden);

// The names of a person whose given names the site replaces: the one name
// the tables show (such as "Living /Smith/"), and no other name or alias.
void KeepOnlyName(PersonRecord& person, std::string_view name);

}  // namespace kinloom
