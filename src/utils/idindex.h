#pragma once

// The identifier index: one hash table over the identifiers of individuals and
// families (ged.index), with the bucket rule h = (13h + 17c) mod size.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "core/kinloom.h"

namespace kinloom {

// 2n empty buckets, room for n entries. Out of memory: the table-allocation
// failure.
void HashCreate(long n);
long Hash(std::string_view id);
// Enters a copy of id. A duplicate ends the run (status 1).
void HashInsert(std::string_view id, RecordRef record);
// The same with a text already stored for the run (the record's own id),
// which the index then keys on without a copy of its own.
void HashInsertStored(Text id, RecordRef record);
// The same, but a duplicate is not entered: false, and *first is the record
// entered under id before.
bool HashInsertStoredIfNew(Text id, RecordRef record, RecordRef* first);
// The record entered under id, or nullptr.
const RecordRef* HashLookup(std::string_view id);
void HashDestroy();
// Diagnostic: bucket count and chain-length histogram. Nothing calls it.
void HashStats(std::ostream& out);

// Resolves, once the records are loaded, every reference they hold (famc,
// husband, wife, the spouse families and the children) through the index, the
// lookups of many references overlapped. Prints nothing and ends nothing: a
// reference that does not resolve is left to the full lookup below, at the
// moment a later step asks for it. The references must not change afterwards.
void ResolveReferences();

// Whether every reference held in the tables resolved to a record of its kind
// in the last ResolveReferences (false when it could keep no table of them).
bool EveryReferenceResolved();

// FindFamily(p.famc, p), FindFamily(Fams(p, k), p), FindIndi(f.husband),
// FindIndi(f.wife) and FindIndi(Child(f, k)), with the same answers and the
// same failures, from the resolved references when there are any.
Family* FamilyOfChild(const Individual& p);
Family* SpouseFamily(const Individual& p, std::int32_t k);
Individual* HusbandOf(const Family& f);
Individual* WifeOf(const Family& f);
Individual* ChildOf(const Family& f, std::int32_t k);

// The record a reference was resolved to, else nullptr; never a failure and
// nothing of the record read. Only for looking ahead: the record is checked
// by the functions above.
Family* PeekFamilyOfChild(const Individual& p);
Family* PeekSpouseFamily(const Individual& p, std::int32_t k);
Individual* PeekHusbandOf(const Family& f);
Individual* PeekWifeOf(const Family& f);
Individual* PeekChildOf(const Family& f, std::int32_t k);

// The lines with which FindIndi and FindFamily end the run when id names no
// record of their kind (person: the family's holder), and the one with which
// a duplicated identifier does.
std::vector<std::string> NoIndividualLines(Text id);
std::vector<std::string> NoFamilyLines(Text id, const Individual& person);
inline constexpr const char* kDuplicateKeyLine = "ERROR, duplicate key value in hash table!\n";

// The individual named by id; nullptr for an absent id. An unknown id or one of
// a family ends the run (status 1).
Individual* FindIndi(Text id);
// The family named by id, which is held by person; nullptr for an absent id.
// An unknown id or one of an individual ends the run (status 1).
Family* FindFamily(Text id, const Individual& person);

}  // namespace kinloom
