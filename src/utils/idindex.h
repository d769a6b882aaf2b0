#pragma once

// The identifier index: one hash table over the identifiers of individuals and
// families (ged.index), with the bucket rule h = (13h + 17c) mod size.

#include <iosfwd>
#include <string_view>

#include "kinloom.h"

namespace kinloom {

// 2n empty buckets, room for n entries. Out of memory: the table-allocation failure.
void HashCreate(long n);
long Hash(std::string_view id);
// Enters a copy of id. A duplicate ends the run (status 1).
void HashInsert(std::string_view id, RecordRef record);
// The record entered under id, or nullptr.
const RecordRef* HashLookup(std::string_view id);
void HashDestroy();
// Diagnostic: bucket count and chain-length histogram. Nothing calls it.
void HashStats(std::ostream& out);

// The individual named by id; nullptr for an absent id. An unknown id or one of
// a family ends the run (status 1).
Individual* FindIndi(Text id);
// The family named by id, which is held by person; nullptr for an absent id.
// An unknown id or one of an individual ends the run (status 1).
Family* FindFamily(Text id, const Individual& person);

}  // namespace kinloom
