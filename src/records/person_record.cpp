/*
 * Builds the plain values of a person's page from the person's record and the records of their
 * families. ExtractPerson walks the record's top lines once, sending them to the reader for their
 * tag, and then reads the spouse families and adds their facts and media. Readers such as FactOf
 * and AddNames take their fields from the lines close below and leave notes and citations to
 * Collect, which walks a whole subtree with a stack. Lines are named by index, so an index is good
 * only with the tree it came from; pointers go through lookup, which returns another tree.
 */
#include "records/person_record.h"

#include <algorithm>

#include "utils/strings.h"

namespace kinloom {

namespace {

constexpr int kNone = RecordTree::kNone;

std::string Own(std::string_view v) {
  return std::string(v);
}

// The value of a line that is text, not a pointer.
std::string TextOf(const RecordTree& t, int n) {
  return n == kNone || t.IsPointer(n) ? std::string() : Own(t.Value(n));
}

bool IsNoteTag(std::string_view tag) {
  return tag == "NOTE" || tag == "SNOTE";
}

RecordNote NoteOf(const RecordTree& t, int n, const RecordLookup& lookup) {
  RecordNote note;
  // from and at say where the text is read: the line itself, or the root of the shared record.
  // shared is declared out here so that the tree from points to lives until the end.
  const RecordTree* from = &t;
  int at = n;
  RecordTree shared;
  if (t.IsPointer(n)) {
    note.shared = true;
    note.record = Own(t.Value(n));
    if (!note.record.empty()) shared = lookup(note.record);
    // An empty identifier skips lookup and leaves shared empty, so it too ends up as missing.
    if (shared.empty()) {
      note.missing = true;
      return note;
    }
    from = &shared;
    at = shared.root();
  }
  note.text = TextOf(*from, at);
  const std::string_view mime = from->ChildValue(at, "MIME");
  note.html = EqualsIgnoreAsciiCase(TrimBlanks(mime), "text/html");
  note.lang = Own(from->ChildValue(at, "LANG"));
  return note;
}

int Quality(std::string_view v) {
  // One digit and no more: "2" gives 2, while "02", "4" and an empty value give -1.
  v = TrimBlanks(v);
  if (v.size() == 1 && v[0] >= '0' && v[0] <= '3') return v[0] - '0';
  return -1;
}

// Media and change records keep their own notes: media are handled apart,
// and a record's change history is no text of the person's.
bool KeepsOwnNotes(std::string_view tag) {
  return IsMediaTag(tag) || tag == "CHAN";
}

// The children of n onto stack, so that they come off it in file order.
void PushChildren(const RecordTree& t, int n, std::vector<int>& stack) {
  // Reversing just the new part leaves older entries alone: children 5, 6, 7 onto a stack holding
  // 2 give 2, 7, 6, 5, and 5 comes off first.
  const std::size_t at = stack.size();
  for (int c : t.Children(n)) stack.push_back(c);
  std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(at), stack.end());
}

// Reads the fields from the lines close below first and gathers notes in a second walk, which goes
// to any depth without recursion.
Citation CitationOf(const RecordTree& t, int n, const RecordLookup& lookup) {
  Citation c;
  c.pointer = t.IsPointer(n);
  if (c.pointer) {
    c.source = Own(t.Value(n));
  } else {
    c.text = Own(t.Value(n));
  }
  std::vector<int> notes;  // every note below the citation, however deep
  for (int k : t.Children(n)) {
    const std::string_view tag = t.Tag(k);
    if (tag == "PAGE") {
      c.page = TextOf(t, k);
    } else if (tag == "QUAY") {
      c.quality = Quality(t.Value(k));
    } else if (tag == "DATA") {
      for (int d : t.Children(k)) {
        if (t.Tag(d) == "DATE") c.data_date = TextOf(t, d);
        if (t.Tag(d) == "TEXT") c.data_texts.push_back(TextOf(t, d));
      }
    } else if (tag == "TEXT") {
      c.data_texts.push_back(TextOf(t, k));
    } else if (tag == "EVEN") {
      c.event = TextOf(t, k);
      c.role = TextOf(t, t.Child(k, "ROLE"));
    } else if (IsMediaTag(tag)) {
      c.media.push_back(MediaReferenceOf(t, k, lookup));
    }
  }
  PushChildren(t, n, notes);
  while (!notes.empty()) {
    const int k = notes.back();
    notes.pop_back();
    const std::string_view tag = t.Tag(k);
    // A SOUR further down is a citation in itself, so its notes are not mixed into this one.
    if (KeepsOwnNotes(tag) || tag == "SOUR") continue;
    if (IsNoteTag(tag)) c.notes.push_back(NoteOf(t, k, lookup));
    PushChildren(t, k, notes);
  }
  return c;
}

// Every note and citation of line n and the lines below it (of its children
// only, without self) into owner's lists, in file order. A note's own
// citations go to the owner too; a citation keeps the notes below it. Lines
// whose tag skip names are left to their own owner. Iterative: the depth of
// a record is the file's to choose.
template <typename Owner>
void Collect(const RecordTree& t, int n, bool self, const RecordLookup& lookup, Owner& owner,
             bool (*skip)(std::string_view) = nullptr) {
  std::vector<int> stack;
  // self is for a line that may itself be a note or a citation. A line already read as a fact or a
  // name passes false, so that only what hangs below it is gathered.
  if (self) {
    stack.push_back(n);
  } else {
    PushChildren(t, n, stack);
  }
  while (!stack.empty()) {
    const int k = stack.back();
    stack.pop_back();
    const std::string_view tag = t.Tag(k);
    if (KeepsOwnNotes(tag) || (skip != nullptr && skip(tag))) continue;
    if (tag == "SOUR") {
      owner.citations.push_back(CitationOf(t, k, lookup));
      // CitationOf has taken the notes below this line; pushing its children too would give those
      // notes to the owner a second time.
      continue;
    }
    if (IsNoteTag(tag)) owner.notes.push_back(NoteOf(t, k, lookup));
    PushChildren(t, k, stack);
  }
}

bool IsNameBelowName(std::string_view tag) {
  return tag == "_MARNM" || tag == "_AKA";
}

NameType NameTypeOf(std::string_view v) {
  struct Entry {
    std::string_view text;
    NameType type;
  };
  static constexpr Entry kTypes[] = {
      {"birth", NameType::kBirth},   {"married", NameType::kMarried},
      {"aka", NameType::kAka},       {"immigrant", NameType::kImmigrant},
      {"maiden", NameType::kMaiden}, {"professional", NameType::kProfessional},
      {"other", NameType::kOther},
  };
  v = TrimBlanks(v);
  for (const Entry& e : kTypes) {
    if (EqualsIgnoreAsciiCase(v, e.text)) return e.type;
  }
  // A type that is written but not in the table is still a type, so it becomes kOther; AddNames
  // keeps its wording in type_text.
  return v.empty() ? NameType::kUnspecified : NameType::kOther;
}

// Takes the name piece of line k, if it is one.
bool TakePiece(const RecordTree& t, int k, NamePieces& p) {
  struct Entry {
    std::string_view tag;
    // A pointer to member, so that the matching field can be written through p.*e.field. A piece
    // repeated under one name overwrites the earlier one.
    std::string NamePieces::*field;
  };
  static const Entry kPieces[] = {
      {"NPFX", &NamePieces::prefix},   {"GIVN", &NamePieces::given},
      {"NICK", &NamePieces::nickname}, {"SPFX", &NamePieces::surname_prefix},
      {"SURN", &NamePieces::surname},  {"NSFX", &NamePieces::suffix},
  };
  for (const Entry& e : kPieces) {
    if (t.Tag(k) == e.tag) {
      p.*e.field = TextOf(t, k);
      return true;
    }
  }
  return false;
}

// The name at n, and the married names and aliases written below it (one
// step down only).
void AddNames(const RecordTree& t, int n, const RecordLookup& lookup,
              std::vector<PersonName>& names, bool below_too = true) {
  PersonName name;
  name.tag = Own(t.Tag(n));
  name.value = TextOf(t, n);
  if (name.tag == "_MARNM") name.type = NameType::kMarried;
  if (name.tag == "_AKA") name.type = NameType::kAka;
  std::vector<PersonName> below;  // _MARNM and _AKA written under the name
  for (int k : t.Children(n)) {
    const std::string_view tag = t.Tag(k);
    if (tag == "TYPE") {
      name.type_text = TextOf(t, k);
      name.type = NameTypeOf(name.type_text);
      name.type_phrase = TextOf(t, t.Child(k, "PHRASE"));
    } else if (tag == "ROMN" || tag == "FONE" || tag == "TRAN") {
      NameVariant v;
      v.form = Own(tag);
      v.value = TextOf(t, k);
      for (int j : t.Children(k)) {
        if (t.Tag(j) == "TYPE") v.type = TextOf(t, j);
        if (t.Tag(j) == "LANG") v.lang = TextOf(t, j);
        TakePiece(t, j, v.pieces);
      }
      name.variants.push_back(std::move(v));
    } else if (below_too && IsNameBelowName(tag)) {
      // The nested call passes false, so the recursion stops after one step, however deep the file
      // nests its names.
      AddNames(t, k, lookup, below, false);
    } else {
      TakePiece(t, k, name.pieces);
    }
  }
  // Lines that became names of their own are skipped here, since the nested call has collected
  // their notes. A nested name passes no skip: whatever stands below it is its own.
  Collect(t, n, false, lookup, name, below_too ? IsNameBelowName : nullptr);
  // The outer name goes in before those found below it, so a NAME with one _MARNM yields NAME,
  // then _MARNM.
  names.push_back(std::move(name));
  for (PersonName& b : below) names.push_back(std::move(b));
}

// Empty means birth, whether PEDI is absent, blank or says so. "ADOPTED" comes back as "adopted",
// "OTHER" as its PHRASE if it has one, and an unknown value as written without its outer blanks.
std::string RelationshipOf(const RecordTree& t, int pedi) {
  if (pedi == kNone) return {};
  const std::string_view v = TrimBlanks(t.Value(pedi));
  if (v.empty() || EqualsIgnoreAsciiCase(v, "birth")) return {};
  if (EqualsIgnoreAsciiCase(v, "other")) {
    const std::string phrase = TextOf(t, t.Child(pedi, "PHRASE"));
    return phrase.empty() ? "other" : phrase;
  }
  for (std::string_view known : {"adopted", "foster", "sealing"}) {
    if (EqualsIgnoreAsciiCase(v, known)) return Own(known);
  }
  return Own(v);
}

// A line of the record that is a fact: a known event or attribute, an EVEN
// or FACT, or any other tag that carries a value, a date or a place.
bool IsFact(const RecordTree& t, int n, bool in_family) {
  const std::string_view tag = t.Tag(n);
  if (tag == "NO") return true;
  if (IsStructureTag(tag, in_family)) return false;
  // A tag with a label counts even with nothing on or below it; one that starts with an underscore
  // must still pass the tests below.
  if (FindFactLabel(tag, in_family) != nullptr && tag.front() != '_') return true;
  if (t.IsPointer(n)) return false;  // a link to another record, not a fact
  return !t.Value(n).empty() || t.Child(n, "DATE") != kNone || t.Child(n, "PLAC") != kNone;
}

Fact FactOf(const RecordTree& t, int n, bool in_family, const RecordLookup& lookup) {
  Fact f;
  std::string_view tag = t.Tag(n);
  if (tag == "NO") {
    f.negated = true;
    // NO carries the event in its value: "1 NO MARR" gives the tag MARR, and f.value stays empty.
    tag = TrimBlanks(t.Value(n));
  } else {
    f.value = TextOf(t, n);
  }
  f.tag = Own(tag);
  for (int k : t.Children(n)) {
    const std::string_view c = t.Tag(k);
    if (c == "TYPE") {
      f.type = TextOf(t, k);
    } else if (c == "DATE") {
      if (k != t.Child(n, "DATE")) continue;  // the first of several, as the loader takes it
      f.date = TextOf(t, k);
      f.date_phrase = TextOf(t, t.Child(k, "PHRASE"));
    } else if (c == "PLAC") {
      // The coordinates are read from below this same PLAC, so place, latitude and longitude
      // belong together.
      if (k != t.Child(n, "PLAC")) continue;
      f.place = TextOf(t, k);
      const int map = t.Child(k, "MAP");
      f.latitude = TextOf(t, t.Child(map, "LATI"));
      f.longitude = TextOf(t, t.Child(map, "LONG"));
    } else if (c == "ADDR") {
      f.address = AddressText(t, k);
    } else if (c == "AGE") {
      f.age = TextOf(t, k);
      f.age_phrase = TextOf(t, t.Child(k, "PHRASE"));
    } else if (c == "HUSB") {
      f.husband_age = TextOf(t, t.Child(k, "AGE"));
    } else if (c == "WIFE") {
      f.wife_age = TextOf(t, t.Child(k, "AGE"));
    } else if (c == "CAUS") {
      f.cause = TextOf(t, k);
    } else if (c == "AGNC") {
      f.agency = TextOf(t, k);
    } else if (c == "RELI") {
      f.religion = TextOf(t, k);
    } else if (c == "TEMP") {
      f.temple = TextOf(t, k);
    } else if (c == "STAT") {
      f.status = TextOf(t, k);
    } else if (c == "RESN") {
      f.restriction = TextOf(t, k);
    } else if (IsMediaTag(c)) {
      f.media.push_back(MediaReferenceOf(t, k, lookup));
    }
  }
  // Notes at any depth count as the fact's, for instance one written under its PLAC or DATE.
  Collect(t, n, false, lookup, f);
  // A family's event written on a person (or the reverse) keeps its label.
  const FactLabel* known = FindFactLabel(f.tag, in_family);
  if (known == nullptr) known = FindFactLabel(f.tag, !in_family);
  f.kind = known != nullptr ? known->kind : FactKind::kCustom;
  std::string label;
  // TYPE names the fact where the tag says little: an EVEN with TYPE Graduation is labelled
  // Graduation. A tag with a label of its own keeps it unless its kind is kCustom, and the TYPE
  // then stays in f.type alone.
  if (!f.type.empty() &&
      (f.tag == "EVEN" || f.tag == "FACT" || known == nullptr || f.kind == FactKind::kCustom)) {
    label = f.type;
  } else if (known != nullptr) {
    label = Own(known->label);
  } else {
    label = ReadableTag(f.tag);
  }
  if (f.negated) {
    for (char& ch : label) ch = AsciiLower(ch);
    label = "No record of " + label;
  }
  f.label = std::move(label);
  return f;
}

}  // namespace

std::string_view QualityWords(int quality) {
  static constexpr std::string_view kWords[] = {"unreliable", "questionable", "secondary evidence",
                                                "direct and primary evidence"};
  return quality >= 0 && quality <= 3 ? kWords[quality] : std::string_view();
}

std::string_view NameTypeWords(NameType type) {
  switch (type) {
  case NameType::kUnspecified: return {};
  case NameType::kBirth: return "birth name";
  case NameType::kMarried: return "married name";
  case NameType::kAka: return "also known as";
  case NameType::kImmigrant: return "immigrant name";
  case NameType::kMaiden: return "maiden name";
  case NameType::kProfessional: return "professional name";
  case NameType::kOther: return "other name";
  }
  return {};
}

std::vector<RecordNote> ExtractNotes(const RecordTree& tree, int node, const RecordLookup& lookup) {
  std::vector<RecordNote> notes;
  // Direct children only, unlike Collect: a note under a citation stays with that citation.
  for (int k : tree.Children(node)) {
    if (IsNoteTag(tree.Tag(k))) notes.push_back(NoteOf(tree, k, lookup));
  }
  return notes;
}

std::vector<Citation> ExtractCitations(const RecordTree& tree, int node,
                                       const RecordLookup& lookup) {
  std::vector<Citation> citations;
  for (int k : tree.Children(node)) {
    if (tree.Tag(k) == "SOUR") citations.push_back(CitationOf(tree, k, lookup));
  }
  return citations;
}

std::string AddressText(const RecordTree& t, int addr) {
  if (addr == kNone) return {};
  std::string text = Own(TrimBlanks(TextOf(t, addr)));
  // Text on the ADDR line wins and the parts are then ignored. Without it, CITY Leeds and CTRY
  // England give "Leeds, England", and blank parts leave no stray comma.
  if (!text.empty()) return text;
  for (std::string_view part : {"ADR1", "ADR2", "ADR3", "CITY", "STAE", "POST", "CTRY"}) {
    const std::string_view v = TrimBlanks(t.ChildValue(addr, part));
    if (v.empty()) continue;
    if (!text.empty()) text += ", ";
    text += v;
  }
  return text;
}

PersonRecord ExtractPerson(const RecordTree& t, const RecordLookup& lookup,
                           const std::vector<std::string>& also_spouse_in) {
  PersonRecord p;
  if (t.empty()) return p;
  const int root = t.root();
  p.xref = Own(t.Xref(root));
  for (int k : t.Children(root)) {
    const std::string_view tag = t.Tag(k);
    // The tags named in this chain come before IsFact, which can accept an unknown tag merely for
    // having a value; TITL thus becomes a Title and not a fact.
    if (tag == "NAME" || tag == "_MARNM" || tag == "_AKA") {
      AddNames(t, k, lookup, p.names);
    } else if (IsMediaTag(tag)) {
      p.media.push_back(MediaReferenceOf(t, k, lookup));
    } else if (tag == "ALIA") {
      Alias a;
      (t.IsPointer(k) ? a.person : a.text) = Own(t.Value(k));
      Collect(t, k, false, lookup, a);
      if (!a.person.empty() || !a.text.empty() || !a.notes.empty() || !a.citations.empty()) {
        p.aliases.push_back(std::move(a));
      }
    } else if (tag == "ASSO") {
      Association a;
      a.person = t.IsPointer(k) ? Own(t.Value(k)) : std::string();
      // RELA first, then the PHRASE of ROLE, then ROLE itself: ROLE OTHER with PHRASE Teacher
      // gives "Teacher".
      a.relation = TextOf(t, t.Child(k, "RELA"));
      if (a.relation.empty()) {
        const int role = t.Child(k, "ROLE");
        a.relation = TextOf(t, t.Child(role, "PHRASE"));
        if (a.relation.empty()) a.relation = TextOf(t, role);
      }
      Collect(t, k, false, lookup, a);
      p.associations.push_back(std::move(a));
    } else if (tag == "TITL") {
      Title title;
      title.value = TextOf(t, k);
      title.date = TextOf(t, t.Child(k, "DATE"));
      title.place = TextOf(t, t.Child(k, "PLAC"));
      Collect(t, k, false, lookup, title);
      p.titles.push_back(std::move(title));
    } else if (tag == "FAMC") {
      ParentFamily parent;
      // A FAMC without a family pointer is still added, with its relationship and notes; father
      // and mother then stay empty, as they do when lookup finds no record.
      parent.family = t.IsPointer(k) ? Own(t.Value(k)) : std::string();
      parent.relationship = RelationshipOf(t, t.Child(k, "PEDI"));
      Collect(t, k, false, lookup, parent);
      if (!parent.family.empty()) {
        const RecordTree fam = lookup(parent.family);
        if (!fam.empty()) {
          const int husb = fam.Child(fam.root(), "HUSB");
          const int wife = fam.Child(fam.root(), "WIFE");
          if (husb != kNone && fam.IsPointer(husb)) parent.father = Own(fam.Value(husb));
          if (wife != kNone && fam.IsPointer(wife)) parent.mother = Own(fam.Value(wife));
        }
      }
      p.parents.push_back(std::move(parent));
    } else if (tag == "FAMS") {
      // One entry per family however often it is named; a link to no family
      // is kept only for what is written below it.
      const std::string id = t.IsPointer(k) ? Own(t.Value(k)) : std::string();
      // The !id.empty() test keeps links to no family apart: two of them would otherwise match on
      // their empty identifiers and merge.
      auto it = std::find_if(p.families.begin(), p.families.end(),
                             [&](const SpouseFamily& f) { return !id.empty() && f.family == id; });
      if (it == p.families.end()) {
        SpouseFamily family;
        family.family = id;
        Collect(t, k, false, lookup, family);
        if (!id.empty() || !family.notes.empty() || !family.citations.empty()) {
          p.families.push_back(std::move(family));
        }
      } else {
        Collect(t, k, false, lookup, *it);
      }
    } else if (IsFact(t, k, false)) {
      p.facts.push_back(FactOf(t, k, false, lookup));
    } else {
      if (tag == "SEX" && p.sex.empty()) p.sex = TextOf(t, k);
      if (tag == "RESN" && p.restriction.empty()) p.restriction = TextOf(t, k);
      if ((tag == "UID" || tag == "_UID") && p.uid.empty()) p.uid = Own(TrimBlanks(TextOf(t, k)));
      // self is true because k may be the person's own NOTE or SOUR line.
      Collect(t, k, true, lookup, p);
    }
  }
  for (const std::string& id : also_spouse_in) {
    // Checked against the growing list, so an identifier given twice in also_spouse_in is added
    // once.
    const bool known = std::any_of(p.families.begin(), p.families.end(),
                                   [&](const SpouseFamily& f) { return f.family == id; });
    if (!id.empty() && !known) {
      SpouseFamily joined;
      joined.family = id;
      p.families.push_back(std::move(joined));
    }
  }
  // Runs after both sources of families are merged, so a joined family has its record read like
  // one from FAMS, and its facts land behind the person's own.
  for (SpouseFamily& family : p.families) {
    if (family.family.empty()) continue;
    const RecordTree fam = lookup(family.family);
    if (fam.empty()) continue;
    for (int k : fam.Children(fam.root())) {
      const std::string_view tag = fam.Tag(k);
      if (IsMediaTag(tag)) {
        family.media.push_back(MediaReferenceOf(fam, k, lookup));
        continue;
      }
      if (IsFact(fam, k, true)) {
        p.facts.push_back(FactOf(fam, k, true, lookup));
        p.facts.back().family = family.family;
        continue;
      }
      if ((tag == "HUSB" || tag == "WIFE") && fam.IsPointer(k)) {
        // The person may hold either role, so the spouse is the first partner pointer that is not
        // p.xref: for person I1, with HUSB I1 and WIFE I2, it is I2.
        if (fam.Value(k) != p.xref && family.spouse.empty()) family.spouse = Own(fam.Value(k));
      } else if (tag == "CHIL") {
        if (fam.IsPointer(k) && !fam.Value(k).empty()) family.children.push_back(Own(fam.Value(k)));
      }
      // HUSB, WIFE and CHIL lines come here as well, so notes written below them go to the family.
      Collect(fam, k, true, lookup, family);
    }
  }
  // Numbered last, once the list is complete: three facts of the person and two of a family get 0
  // to 4, so the order can be restored after a sort by something else.
  for (std::size_t i = 0; i < p.facts.size(); ++i) p.facts[i].order = i;
  return p;
}

}  // namespace kinloom
