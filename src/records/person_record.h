#pragma once

// Everything a person's page shows, taken from the person's record and the
// records of the families in which they are a spouse: plain values, no HTML.
// Dates are kept as the file writes them; they are read elsewhere.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "records/fact_labels.h"
#include "records/media_reference.h"
#include "records/record_tree.h"

namespace kinloom {

struct RecordNote {
  std::string text;    // CONT and CONC joined, line breaks kept
  std::string record;  // the NOTE or SNOTE record it was read from, if shared
  bool shared = false;
  bool missing = false;  // a pointer to no such record: text is empty
  // The text is HTML (GEDCOM 7 MIME text/html): show PlainNoteText(text).
  bool html = false;
  std::string lang;
};

struct Citation {
  std::string source;  // the SOUR record's identifier
  // A source given as text (GEDCOM 5.5.1 "SOUR text" without a pointer).
  std::string text;
  bool pointer = false;
  std::string page;
  int quality = -1;  // QUAY 0-3, -1 without one
  std::string data_date;
  std::vector<std::string> data_texts;  // DATA TEXT, or TEXT of a text source
  std::string event;
  std::string role;
  std::vector<RecordNote> notes;
  std::vector<MediaReference> media;
};

// "unreliable", "questionable", "secondary evidence", "direct and primary
// evidence"; empty for any other value.
std::string_view QualityWords(int quality);

struct NamePieces {
  std::string prefix, given, nickname, surname_prefix, surname, suffix;
};

enum class NameType {
  kUnspecified,
  kBirth,
  kMarried,
  kAka,
  kImmigrant,
  kMaiden,
  kProfessional,
  kOther
};

struct NameVariant {
  std::string form;  // "ROMN", "FONE" or "TRAN"
  std::string value;
  std::string type;  // ROMN/FONE TYPE ("pinyin"); for TRAN its LANG
  std::string lang;
  NamePieces pieces;
};

struct PersonName {
  std::string tag;  // "NAME", "_MARNM" or "_AKA"
  std::string value;
  NameType type = NameType::kUnspecified;
  std::string type_text;    // TYPE as written
  std::string type_phrase;  // GEDCOM 7 PHRASE of the TYPE
  NamePieces pieces;
  std::vector<NameVariant> variants;
  std::vector<RecordNote> notes;
  std::vector<Citation> citations;
};

// "birth name", "married name", "also known as", "immigrant name", "maiden
// name", "professional name", "other name"; empty when unspecified.
std::string_view NameTypeWords(NameType type);

struct Alias {
  std::string person;  // ALIA pointing to another individual record
  std::string text;    // ALIA given as a name
  std::vector<RecordNote> notes;
  std::vector<Citation> citations;
};

struct Association {
  std::string person;    // ASSO's individual
  std::string relation;  // RELA, or GEDCOM 7's ROLE (its PHRASE where it has one)
  std::vector<RecordNote> notes;
  std::vector<Citation> citations;
};

struct Title {
  std::string value, date, place;
  std::vector<RecordNote> notes;
  std::vector<Citation> citations;
};

struct Fact {
  std::size_t order = 0;  // in file order: the person's facts, then each family's
  std::string family;     // the family's identifier, for a family's fact
  std::string tag;        // "BURI", "EVEN", "_MILT"
  std::string label;      // "Burial", the TYPE of an EVEN, "Military service"
  FactKind kind = FactKind::kEvent;
  bool negated = false;  // GEDCOM 7 NO: "No record of marriage"
  std::string type;      // TYPE as written
  std::string value;
  std::string date, date_phrase;
  std::string place, latitude, longitude;
  std::string address;
  std::string age, age_phrase, husband_age, wife_age;
  std::string cause, agency, religion;
  std::string temple, status;  // LDS ordinances
  std::string restriction;     // RESN: "confidential", "locked", "privacy"
  std::vector<RecordNote> notes;
  std::vector<Citation> citations;
  std::vector<MediaReference> media;
};

struct ParentFamily {
  std::string family;
  std::string father, mother;
  // Empty for a birth family; else "adopted", "foster", "sealing", the
  // PHRASE of an OTHER pedigree, or the pedigree as written.
  std::string relationship;
  std::vector<RecordNote> notes;
  std::vector<Citation> citations;
};

struct SpouseFamily {
  std::string family;  // empty for a link to no family (@VOID@) that carries notes
  std::string spouse;  // empty when the family names no other spouse
  std::vector<std::string> children;
  std::vector<RecordNote> notes;
  std::vector<Citation> citations;
  std::vector<MediaReference> media;  // the family record's own
};

struct PersonRecord {
  std::string xref;
  std::string uid;  // UID or _UID
  std::string sex;
  std::string restriction;  // the record's RESN
  std::vector<PersonName> names;
  std::vector<Alias> aliases;
  std::vector<Association> associations;
  std::vector<Title> titles;
  std::vector<Fact> facts;
  std::vector<ParentFamily> parents;
  std::vector<SpouseFamily> families;
  std::vector<RecordNote> notes;
  std::vector<Citation> citations;
  std::vector<MediaReference> media;  // the person's own, not their facts'
};

// Families, and the NOTE, SNOTE and OBJE records that are linked, are read
// through a RecordLookup.

// also_spouse_in: families that name the person as a spouse without a FAMS
// back to them (the loader joins such one-sided links), after the FAMS ones.
PersonRecord ExtractPerson(const RecordTree& person, const RecordLookup& lookup,
                           const std::vector<std::string>& also_spouse_in = {});

// Notes and citations of node's children, as a source record has them.
std::vector<RecordNote> ExtractNotes(const RecordTree& tree, int node, const RecordLookup& lookup);
std::vector<Citation> ExtractCitations(const RecordTree& tree, int node,
                                       const RecordLookup& lookup);
// ADDR with its CONT lines; where it is empty, its parts joined by ", ".
std::string AddressText(const RecordTree& tree, int addr);

}  // namespace kinloom
