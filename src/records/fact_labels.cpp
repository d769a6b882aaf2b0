/*
 * Answers whether a record's tag has a label and whether it is structure instead of a fact. The
 * constant tables are loaded into hash maps and sets on the first lookup; FindFactLabel and
 * IsStructureTag read them through TheTables, with in_family choosing the side. The two answers
 * are independent, so a tag in neither kind of table gets nullptr from one and false from the
 * other. ReadableTag needs no table and works from the tag's characters alone.
 */
#include "records/fact_labels.h"

#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "utils/strings.h"

namespace kinloom {

namespace {

struct Entry {
  std::string_view tag;
  FactLabel label;
};

constexpr FactKind kEv = FactKind::kEvent;
constexpr FactKind kAt = FactKind::kAttribute;
constexpr FactKind kLds = FactKind::kOrdinance;
constexpr FactKind kOwn = FactKind::kCustom;

constexpr Entry kIndividual[] = {
    {"BIRT", {"Birth", kEv}},
    {"CHR", {"Christening", kEv}},
    {"DEAT", {"Death", kEv}},
    {"BURI", {"Burial", kEv}},
    {"CREM", {"Cremation", kEv}},
    {"ADOP", {"Adoption", kEv}},
    {"BAPM", {"Baptism", kEv}},
    {"BARM", {"Bar mitzvah", kEv}},
    {"BASM", {"Bat mitzvah", kEv}},
    {"BLES", {"Blessing", kEv}},
    {"CHRA", {"Adult christening", kEv}},
    {"CONF", {"Confirmation", kEv}},
    {"FCOM", {"First communion", kEv}},
    {"ORDN", {"Ordination", kEv}},
    {"NATU", {"Naturalization", kEv}},
    {"EMIG", {"Emigration", kEv}},
    {"IMMI", {"Immigration", kEv}},
    {"CENS", {"Census", kEv}},
    {"PROB", {"Probate", kEv}},
    {"WILL", {"Will", kEv}},
    {"GRAD", {"Graduation", kEv}},
    {"RETI", {"Retirement", kEv}},
    {"EVEN", {"Event", kEv}},
    {"CAST", {"Caste", kAt}},
    {"DSCR", {"Physical description", kAt}},
    {"EDUC", {"Education", kAt}},
    {"IDNO", {"Identity number", kAt}},
    {"NATI", {"Nationality", kAt}},
    {"NCHI", {"Number of children", kAt}},
    {"NMR", {"Number of marriages", kAt}},
    {"OCCU", {"Occupation", kAt}},
    {"PROP", {"Property", kAt}},
    {"RELI", {"Religion", kAt}},
    {"RESI", {"Residence", kAt}},
    {"SSN", {"Social security number", kAt}},
    {"FACT", {"Fact", kAt}},
    // Contact details some programs write on the person.
    {"ADDR", {"Address", kAt}},
    {"PHON", {"Phone", kAt}},
    {"EMAIL", {"Email", kAt}},
    {"FAX", {"Fax", kAt}},
    {"WWW", {"Web site", kAt}},
    {"BAPL", {"LDS baptism", kLds}},
    {"CONL", {"LDS confirmation", kLds}},
    {"ENDL", {"LDS endowment", kLds}},
    {"INIL", {"LDS initiatory", kLds}},
    {"SLGC", {"LDS sealing to parents", kLds}},
};

// CENS, EVEN, NCHI, RESI and FACT also stand in kIndividual, because each map gets only its own
// table and the custom one. Their two entries have different addresses, so compare labels by
// content, not by pointer.
constexpr Entry kFamily[] = {
    {"ANUL", {"Annulment", kEv}},
    {"CENS", {"Census", kEv}},
    {"DIV", {"Divorce", kEv}},
    {"DIVF", {"Divorce filed", kEv}},
    {"ENGA", {"Engagement", kEv}},
    {"MARB", {"Marriage banns", kEv}},
    {"MARC", {"Marriage contract", kEv}},
    {"MARR", {"Marriage", kEv}},
    {"MARL", {"Marriage licence", kEv}},
    {"MARS", {"Marriage settlement", kEv}},
    {"EVEN", {"Event", kEv}},
    {"NCHI", {"Number of children", kAt}},
    {"RESI", {"Residence", kAt}},
    {"FACT", {"Fact", kAt}},
    {"SLGS", {"LDS sealing to spouse", kLds}},
};

// Programs' own tags whose meaning is plain.
constexpr Entry kCustom[] = {
    {"_MILT", {"Military service", kOwn}},
    {"_MILTID", {"Military serial number", kOwn}},
    {"_DCAUSE", {"Cause of death", kOwn}},
    {"_HEIG", {"Height", kOwn}},
    {"_WEIG", {"Weight", kOwn}},
    {"_MDCL", {"Medical condition", kOwn}},
    {"_DEG", {"Degree", kOwn}},
    {"_ELEC", {"Elected", kOwn}},
    {"_EMPLOY", {"Employment", kOwn}},
    {"_EXCM", {"Excommunication", kOwn}},
    {"_FUN", {"Funeral", kOwn}},
    {"_MISN", {"Mission", kOwn}},
    {"_NAMS", {"Namesake", kOwn}},
    {"_ORIG", {"Origin", kOwn}},
    {"_DNA", {"DNA test", kOwn}},
    {"_CIRC", {"Circumcision", kOwn}},
    {"_DEST", {"Destination", kOwn}},
    {"_SEPR", {"Separation", kOwn}},
};

// No tag here has a label in kIndividual or kCustom. Nothing enforces that: a tag put in both
// would be reported as a fact and as structure.
constexpr std::string_view kIndividualStructure[] = {
    "NAME", "SEX",  "FAMC", "FAMS", "ALIA", "_MARNM", "_AKA",    "ASSO",   "ANCI",  "DESI", "RIN",
    "REFN", "AFN",  "RFN",  "RESN", "CHAN", "CREA",   "OBJE",    "NOTE",   "SNOTE", "SOUR", "SUBM",
    "UID",  "EXID", "TITL", "_UID", "_UPD", "FSID",   "_FSFTID", "_PHOTO", "_PRIM", "CONT", "CONC",
};
constexpr std::string_view kFamilyStructure[] = {
    "HUSB",  "WIFE", "CHIL", "RIN", "REFN", "CHAN", "CREA", "SUBM", "OBJE", "NOTE",
    "SNOTE", "SOUR", "RESN", "UID", "EXID", "_UID", "_UPD", "CONT", "CONC",
};

// The tables as hash maps, built once: every line of every record asks.
struct Tables {
  // Keys view string literals and values point into the constexpr arrays. Both have static
  // lifetime, so the maps never dangle; entries built at run time would break that.
  std::unordered_map<std::string_view, const FactLabel*> individual, family;
  std::unordered_set<std::string_view> individual_structure, family_structure;
  Tables() {
    for (const Entry& e : kCustom) individual.emplace(e.tag, &e.label);
    // Copied while individual holds only the custom tags, so both sides know _MILT but BIRT stays
    // unknown for a family. One line later, the copy would bring in every individual label.
    family = individual;
    // Assignment overwrites, so a standard tag wins over a custom one of the same name, and a tag
    // repeated within the table takes its last entry.
    for (const Entry& e : kIndividual) individual[e.tag] = &e.label;
    for (const Entry& e : kFamily) family[e.tag] = &e.label;
    individual_structure.insert(std::begin(kIndividualStructure), std::end(kIndividualStructure));
    family_structure.insert(std::begin(kFamilyStructure), std::end(kFamilyStructure));
  }
};

const Tables& TheTables() {
  static const Tables tables;
  return tables;
}

}  // namespace

// The match is exact and case-sensitive: "birt" gives nullptr. A pointer returned stays valid
// until the program ends.
const FactLabel* FindFactLabel(std::string_view tag, bool in_family) {
  const auto& map = in_family ? TheTables().family : TheTables().individual;
  const auto it = map.find(tag);
  return it == map.end() ? nullptr : it->second;
}

// Runs of underscores become one space, and those at either end vanish: "__EYE__COLOR_" gives "Eye
// color". A tag that is empty or all underscores gives an empty string.
std::string ReadableTag(std::string_view tag) {
  std::string out;
  for (const char c : tag) {
    if (c == '_') {
      if (!out.empty() && out.back() != ' ') out += ' ';
      continue;
    }
    out += out.empty() ? AsciiUpper(c) : AsciiLower(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool IsStructureTag(std::string_view tag, bool in_family) {
  const Tables& t = TheTables();
  return (in_family ? t.family_structure : t.individual_structure).count(tag) != 0;
}

}  // namespace kinloom
