/*
 * Checks how a GEDCOM person, source or repository record is read into plain structures, along
 * with the helpers that word tags and strip markup from notes. FileRecords indexes a text in
 * memory, Person() fetches a record, and ExtractPerson follows its pointers through the lookup.
 * Four tests share kFamilyFile, while the others bring small texts for one rule each, such as
 * pointer loops or notes on deep lines. Lists are checked by position, so the order of lines in
 * the texts is part of what is tested.
 */
#include "records/person_record.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "records/note_text.h"
#include "records/record_index.h"
#include "records/source_record.h"
#include "test_util.h"

namespace kinloom {
namespace {

using testing::Lines;

// A file held in memory with its offsets, as the pages would read it.
class FileRecords {
 public:
  // The rule decides how at signs in values are read. It is a parameter so that one test can use
  // the rule for doubled signs.
  explicit FileRecords(std::string text, AtSignRule rule = AtSignRule::kLeading)
      : text_(std::move(text)),
        index_(IndexRecords(text_)),
        source_(text_),
        store_(index_, source_, rule) {}
  RecordTree Get(std::string_view xref) const { return store_.Find(xref); }
  RecordLookup Lookup() const { return store_.Lookup(); }
  // The person and the records they link to come from the same store, so both are read under one
  // at-sign rule.
  PersonRecord Person(std::string_view xref) const { return ExtractPerson(Get(xref), Lookup()); }

 private:
  // Has to be declared first: the members below are built from it in declaration order.
  std::string text_;
  RecordIndex index_;
  TextRecordSource source_;
  RecordStore store_;
};

// Several pointers here lead to no record on purpose, among them @S2@, @F8@, @F9@ and @MISSING@.
// They show what is kept from the link line itself. The tests index facts, notes and parents by
// position, so a line added in the middle can shift many expectations.
const std::string kFamilyFile = Lines({
    "0 HEAD",
    "1 GEDC",
    "2 VERS 7.0",
    "0 @I1@ INDI",
    "1 NAME Louis /de Bourbon/",
    "2 TYPE BIRTH",
    "2 NPFX King",
    "2 GIVN Louis",
    "2 NICK Sun King",
    "2 SPFX de",
    "2 SURN Bourbon",
    "2 NSFX XIV",
    "2 TRAN Людовик /Бурбон/",
    "3 LANG ru",
    "3 GIVN Людовик",
    "2 ROMN Ryui /Burubon/",
    "3 TYPE romaji",
    "2 _MARNM Louis /Married/",
    "1 NAME The /Great/",
    "2 TYPE OTHER",
    "3 PHRASE Epithet",
    "2 SOUR @S1@",
    "1 _AKA Louis le Grand",
    "1 ALIA @I9@",
    "1 ALIA Dieudonné",
    "1 TITL King of France",
    "2 DATE FROM 1643 TO 1715",
    "2 PLAC Paris",
    "1 SEX M",
    "1 RESN locked",
    "1 _UID ABC-123",
    "1 BIRT",
    "2 DATE 5 SEP 1638",
    "2 PLAC Saint-Germain-en-Laye",
    "3 MAP",
    "4 LATI N48.9",
    "4 LONG E2.09",
    "1 BIRT",
    "2 DATE 1639",
    "2 NOTE A second, doubtful birth record",
    "1 BURI Saint-Denis basilica",
    "2 DATE 9 SEP 1715",
    "2 ADDR 1 rue de la Légion d'Honneur",
    "3 CITY Saint-Denis",
    "1 DEAT",
    "2 DATE 1 SEP 1715",
    "2 AGE 76y",
    "2 CAUS Gangrene",
    "2 AGNC Court physicians",
    "2 RESN confidential",
    "2 RELI Catholic",
    "2 SOUR @S1@",
    "3 PAGE folio 12",
    "3 QUAY 3",
    "3 EVEN DEAT",
    "4 ROLE PRIN",
    "3 DATA",
    "4 DATE 2 SEP 1715",
    "4 TEXT Le roi est mort",
    "4 TEXT vive le roi",
    "3 NOTE Read in the register",
    "2 SOUR Parish register of Versailles",
    "3 TEXT transcribed",
    "3 NOTE inline",
    "1 EVEN Coronation at Reims",
    "2 TYPE Coronation",
    "2 DATE 7 JUN 1654",
    "1 FACT Tall",
    "2 TYPE Height",
    "1 EVEN",
    "2 DATE 1660",
    "1 RESI",
    "2 PLAC Versailles",
    "1 OCCU King",
    "1 _MILT Thirty Years' War",
    "1 _SOSADABOVILLE 1",
    "1 _PHOTO @O1@",
    "1 _CUSTOMDATE",
    "2 DATE 1700",
    "1 _EMPTY",
    "1 BAPL",
    "2 TEMP PARIS",
    "2 STAT COMPLETED",
    "1 NO NATU",
    "2 NOTE Never naturalised",
    "1 RIN 77",
    "1 CHAN",
    "2 DATE 1 JAN 2000",
    "1 NOTE @N1@",
    "1 SNOTE @N2@",
    "1 NOTE @MISSING@",
    "1 NOTE <p>Fine &amp; <b>bold</b></p>",
    "2 MIME text/html",
    "1 SOUR @S2@",
    "1 FAMC @F0@",
    "2 PEDI ADOPTED",
    "1 FAMC @F9@",
    "2 PEDI OTHER",
    "3 PHRASE Godchild",
    "1 FAMC @F8@",
    "2 PEDI birth",
    "1 FAMS @F1@",
    "1 FAMS @F1@",
    "1 FAMS @VOID@",
    "1 FAMS @F2@",
    "0 @F0@ FAM",
    "1 HUSB @I10@",
    "1 WIFE @I11@",
    "1 CHIL @I1@",
    "0 @F1@ FAM",
    "1 HUSB @I1@",
    "1 WIFE @I2@",
    "1 CHIL @I3@",
    "1 CHIL @VOID@",
    "1 CHIL @I4@",
    "1 MARR",
    "2 DATE 9 JUN 1660",
    "2 PLAC Saint-Jean-de-Luz",
    "2 HUSB",
    "3 AGE 21y",
    "1 NO DIV",
    "1 _SEPR",
    "2 DATE 1680",
    "1 NOTE A family note",
    "1 SOUR @S1@",
    "0 @F2@ FAM",
    "1 WIFE @I5@",
    "1 HUSB @I1@",
    "1 MARR 1st Presby Chur.",
    "0 @N1@ NOTE A note record",
    "1 CONT on two lines",
    "0 @N2@ SNOTE <i>Shared</i>",
    "1 MIME text/html",
    "1 LANG fr",
    "0 @S1@ SOUR",
    "1 TITL Mémoires",
    "1 AUTH Saint-Simon",
    "1 PUBL Paris, 1829",
    "1 ABBR Mémoires",
    "1 TEXT A long text",
    "2 CONT of the source",
    "1 REPO @R1@",
    "2 CALN MS 123",
    "2 CALN MS 124",
    "1 REPO Library by name only",
    "1 NOTE @N1@",
    "0 @R1@ REPO",
    "1 NAME Bibliothèque nationale",
    "1 ADDR",
    "2 ADR1 58 rue de Richelieu",
    "2 CITY Paris",
    "2 CTRY France",
    "1 NOTE Opens at nine",
    "0 TRLR",
});

// Names come from four lines: two NAME lines, the _MARNM under the first, and _AKA. ALIA and TITL
// lines go to lists of their own and must not be counted as names.
TEST(ExtractPersonTest, EveryName) {
  const FileRecords file(kFamilyFile);
  const PersonRecord p = file.Person("I1");
  EXPECT_EQ(p.xref, "I1");
  EXPECT_EQ(p.uid, "ABC-123");
  EXPECT_EQ(p.sex, "M");
  // Stops the test here if a name is lost, because the indexes below would run past the end.
  ASSERT_EQ(p.names.size(), 4u);
  const PersonName& first = p.names[0];
  EXPECT_EQ(first.value, "Louis /de Bourbon/");
  EXPECT_EQ(first.type, NameType::kBirth);
  EXPECT_EQ(first.pieces.prefix, "King");
  EXPECT_EQ(first.pieces.given, "Louis");
  EXPECT_EQ(first.pieces.nickname, "Sun King");
  EXPECT_EQ(first.pieces.surname_prefix, "de");
  EXPECT_EQ(first.pieces.surname, "Bourbon");
  EXPECT_EQ(first.pieces.suffix, "XIV");
  // TRAN and ROMN both become variants in file order, with the tag kept as the form. The first is
  // described by LANG, the second by TYPE.
  ASSERT_EQ(first.variants.size(), 2u);
  EXPECT_EQ(first.variants[0].form, "TRAN");
  EXPECT_EQ(first.variants[0].value, "Людовик /Бурбон/");
  EXPECT_EQ(first.variants[0].lang, "ru");
  EXPECT_EQ(first.variants[0].pieces.given, "Людовик");
  EXPECT_EQ(first.variants[1].form, "ROMN");
  EXPECT_EQ(first.variants[1].type, "romaji");
  // A married name written under the name follows it.
  EXPECT_EQ(p.names[1].tag, "_MARNM");
  EXPECT_EQ(p.names[1].value, "Louis /Married/");
  // This name has no TYPE line, so its type follows from the _MARNM tag. The same holds for _AKA
  // below.
  EXPECT_EQ(p.names[1].type, NameType::kMarried);
  EXPECT_EQ(p.names[2].type, NameType::kOther);
  // TYPE OTHER says little by itself, so the PHRASE under it is kept next to the type.
  EXPECT_EQ(p.names[2].type_phrase, "Epithet");
  ASSERT_EQ(p.names[2].citations.size(), 1u);
  EXPECT_EQ(p.names[3].tag, "_AKA");
  EXPECT_EQ(p.names[3].type, NameType::kAka);
  ASSERT_EQ(p.aliases.size(), 2u);
  // An ALIA value that is a pointer fills person, and any other value fills text. I9 has no
  // record, yet its name is kept.
  EXPECT_EQ(p.aliases[0].person, "I9");
  EXPECT_EQ(p.aliases[1].text, "Dieudonné");
  ASSERT_EQ(p.titles.size(), 1u);
  EXPECT_EQ(p.titles[0].value, "King of France");
  EXPECT_EQ(p.titles[0].date, "FROM 1643 TO 1715");
  EXPECT_EQ(p.titles[0].place, "Paris");
}

// The person's own facts come first in file order, followed by those of each family in the order
// of the FAMS lines.
TEST(ExtractPersonTest, EveryFactOfThePersonAndTheirFamilies) {
  const FileRecords file(kFamilyFile);
  const PersonRecord p = file.Person("I1");
  struct Expected {
    // The family is empty for the person's own facts and holds the record's name for facts taken
    // from a FAM record.
    std::string_view family, tag, label, value, date, place;
    FactKind kind;
    bool negated;
  };
  // NO NATU becomes a NATU fact with negated set and a label that says so. An EVEN is labelled by
  // its TYPE, or as Event without one. _CUSTOMDATE counts as a fact because it has a date, while
  // _EMPTY, with neither value nor children, yields none. Lines such as SEX, RIN, CHAN and _PHOTO
  // are not facts. F1 is linked twice but adds its marriage once.
  const Expected kFacts[] = {
      {"", "BIRT", "Birth", "", "5 SEP 1638", "Saint-Germain-en-Laye", FactKind::kEvent, false},
      {"", "BIRT", "Birth", "", "1639", "", FactKind::kEvent, false},
      {"", "BURI", "Burial", "Saint-Denis basilica", "9 SEP 1715", "", FactKind::kEvent, false},
      {"", "DEAT", "Death", "", "1 SEP 1715", "", FactKind::kEvent, false},
      {"", "EVEN", "Coronation", "Coronation at Reims", "7 JUN 1654", "", FactKind::kEvent, false},
      {"", "FACT", "Height", "Tall", "", "", FactKind::kAttribute, false},
      {"", "EVEN", "Event", "", "1660", "", FactKind::kEvent, false},
      {"", "RESI", "Residence", "", "", "Versailles", FactKind::kAttribute, false},
      {"", "OCCU", "Occupation", "King", "", "", FactKind::kAttribute, false},
      {"", "_MILT", "Military service", "Thirty Years' War", "", "", FactKind::kCustom, false},
      {"", "_SOSADABOVILLE", "Sosadaboville", "1", "", "", FactKind::kCustom, false},
      {"", "_CUSTOMDATE", "Customdate", "", "1700", "", FactKind::kCustom, false},
      {"", "BAPL", "LDS baptism", "", "", "", FactKind::kOrdinance, false},
      {"", "NATU", "No record of naturalization", "", "", "", FactKind::kEvent, true},
      {"F1", "MARR", "Marriage", "", "9 JUN 1660", "Saint-Jean-de-Luz", FactKind::kEvent, false},
      {"F1", "DIV", "No record of divorce", "", "", "", FactKind::kEvent, true},
      {"F1", "_SEPR", "Separation", "", "1680", "", FactKind::kCustom, false},
      {"F2", "MARR", "Marriage", "1st Presby Chur.", "", "", FactKind::kEvent, false},
  };
  // The loop below is bounded by p.facts and indexes kFacts too, so the sizes must agree before it
  // starts.
  ASSERT_EQ(p.facts.size(), std::size(kFacts));
  for (std::size_t i = 0; i < p.facts.size(); ++i) {
    const Fact& f = p.facts[i];
    const Expected& e = kFacts[i];
    // The order number runs on through the family facts. BURI stands before DEAT in the file and
    // stays there, so nothing is sorted by date.
    EXPECT_EQ(f.order, i);
    EXPECT_EQ(f.family, e.family) << i;
    EXPECT_EQ(f.tag, e.tag) << i;
    EXPECT_EQ(f.label, e.label) << i;
    EXPECT_EQ(f.value, e.value) << i;
    EXPECT_EQ(f.date, e.date) << i;
    EXPECT_EQ(f.place, e.place) << i;
    EXPECT_EQ(f.kind, e.kind) << i;
    EXPECT_EQ(f.negated, e.negated) << i;
  }
  EXPECT_EQ(p.facts[0].latitude, "N48.9");
  EXPECT_EQ(p.facts[0].longitude, "E2.09");
  // Here at() throws when the list is empty, which fails the test instead of reading past the end.
  EXPECT_EQ(p.facts[1].notes.at(0).text, "A second, doubtful birth record");
  // The ADDR line has text of its own, so that is the address and the CITY below it is not added.
  EXPECT_EQ(p.facts[2].address, "1 rue de la Légion d'Honneur");
  const Fact& death = p.facts[3];
  EXPECT_EQ(death.age, "76y");
  EXPECT_EQ(death.cause, "Gangrene");
  EXPECT_EQ(death.agency, "Court physicians");
  EXPECT_EQ(death.religion, "Catholic");
  EXPECT_EQ(death.restriction, "confidential");
  // A RESN at level 1 restricts the whole person, while the one under DEAT above stays with that
  // fact.
  EXPECT_EQ(p.restriction, "locked");
  // Index 12 is the BAPL row of the table above, 13 is NATU and 14 the marriage of F1.
  EXPECT_EQ(p.facts[12].temple, "PARIS");
  EXPECT_EQ(p.facts[12].status, "COMPLETED");
  EXPECT_EQ(p.facts[13].notes.at(0).text, "Never naturalised");
  // The AGE stands below HUSB inside MARR, so it must not end up as the age of the fact itself.
  EXPECT_EQ(p.facts[14].husband_age, "21y");

  ASSERT_EQ(death.citations.size(), 2u);
  const Citation& c = death.citations[0];
  EXPECT_TRUE(c.pointer);
  EXPECT_EQ(c.source, "S1");
  EXPECT_EQ(c.page, "folio 12");
  // QUAY is read as a number, so it can be passed to QualityWords.
  EXPECT_EQ(c.quality, 3);
  EXPECT_EQ(QualityWords(c.quality), "direct and primary evidence");
  EXPECT_EQ(c.event, "DEAT");
  EXPECT_EQ(c.role, "PRIN");
  // This is the DATE under DATA in the citation, one day later than the date of the death.
  EXPECT_EQ(c.data_date, "2 SEP 1715");
  // Two TEXT lines stay two entries and are not joined.
  EXPECT_EQ(c.data_texts, (std::vector<std::string>{"Le roi est mort", "vive le roi"}));
  EXPECT_EQ(c.notes.at(0).text, "Read in the register");
  const Citation& text = death.citations[1];
  // The SOUR value is plain text, so it goes to text and source has no record to name.
  EXPECT_FALSE(text.pointer);
  EXPECT_EQ(text.text, "Parish register of Versailles");
  // TEXT directly under SOUR lands in the same list as TEXT under DATA.
  EXPECT_EQ(text.data_texts, (std::vector<std::string>{"transcribed"}));
  EXPECT_EQ(text.notes.at(0).text, "inline");
}

// Links keep their file order, and a link whose record is absent still yields what its own lines
// say.
TEST(ExtractPersonTest, NotesCitationsParentsAndFamilies) {
  const FileRecords file(kFamilyFile);
  const PersonRecord p = file.Person("I1");
  ASSERT_EQ(p.notes.size(), 4u);
  // CONT starts a new line, so the two lines of N1 are joined by a line break.
  EXPECT_EQ(p.notes[0].text, "A note record\non two lines");
  EXPECT_EQ(p.notes[0].record, "N1");
  EXPECT_TRUE(p.notes[0].shared);
  EXPECT_FALSE(p.notes[0].html);
  EXPECT_EQ(p.notes[1].text, "<i>Shared</i>");
  // Both the markup flag and the language come from the MIME and LANG lines of N2, not from the
  // link.
  EXPECT_TRUE(p.notes[1].html);
  EXPECT_EQ(p.notes[1].lang, "fr");
  // A pointer to no record keeps its place in the list, marked missing and without text.
  EXPECT_TRUE(p.notes[2].missing);
  EXPECT_EQ(p.notes[2].text, "");
  EXPECT_TRUE(p.notes[3].html);
  // The note is stored with its markup. PlainNoteText then drops the tags and turns the entity
  // into an ampersand.
  EXPECT_EQ(PlainNoteText(p.notes[3].text), "Fine & bold");
  // Counts the level 1 SOUR alone. Citations under names and facts stay with them.
  ASSERT_EQ(p.citations.size(), 1u);
  EXPECT_EQ(p.citations[0].source, "S2");

  ASSERT_EQ(p.parents.size(), 3u);
  EXPECT_EQ(p.parents[0].family, "F0");
  EXPECT_EQ(p.parents[0].father, "I10");
  EXPECT_EQ(p.parents[0].mother, "I11");
  // PEDI ADOPTED is given in lower case.
  EXPECT_EQ(p.parents[0].relationship, "adopted");
  // PEDI OTHER gives way to its PHRASE. Both are on the link, so they survive although F9 has no
  // record to supply parents.
  EXPECT_EQ(p.parents[1].relationship, "Godchild");
  EXPECT_EQ(p.parents[1].father, "");  // no such family
  // A birth link is the ordinary case and is given no words.
  EXPECT_EQ(p.parents[2].relationship, "");

  // One entry per family however often it is named; @VOID@ names none.
  ASSERT_EQ(p.families.size(), 2u);
  EXPECT_EQ(p.families[0].family, "F1");
  // The spouse is the partner who is not this person: I1 is the HUSB of F1, so the WIFE is taken.
  EXPECT_EQ(p.families[0].spouse, "I2");
  // The @VOID@ child between I3 and I4 is dropped.
  EXPECT_EQ(p.families[0].children, (std::vector<std::string>{"I3", "I4"}));
  EXPECT_EQ(p.families[0].notes.at(0).text, "A family note");
  EXPECT_EQ(p.families[0].citations.at(0).source, "S1");
  // F2 names its WIFE before its HUSB, so the spouse cannot be found by position.
  EXPECT_EQ(p.families[1].spouse, "I5");
}

// Reads S1 and R1 directly, each with the lookup, since the note of S1 is itself a pointer to N1.
TEST(ExtractPersonTest, SourceAndRepositoryRecords) {
  const FileRecords file(kFamilyFile);
  const SourceRecord s = ExtractSource(file.Get("S1"), file.Lookup());
  EXPECT_EQ(s.xref, "S1");
  EXPECT_EQ(s.title, "Mémoires");
  EXPECT_EQ(s.author, "Saint-Simon");
  EXPECT_EQ(s.publication, "Paris, 1829");
  EXPECT_EQ(s.abbreviation, "Mémoires");
  EXPECT_EQ(s.text, "A long text\nof the source");
  // A REPO line may be a pointer or a plain name. The first fills repository and collects its CALN
  // lines, the second fills text.
  ASSERT_EQ(s.repositories.size(), 2u);
  EXPECT_EQ(s.repositories[0].repository, "R1");
  EXPECT_EQ(s.repositories[0].call_numbers, (std::vector<std::string>{"MS 123", "MS 124"}));
  EXPECT_EQ(s.repositories[1].text, "Library by name only");
  EXPECT_EQ(s.notes.at(0).text, "A note record\non two lines");
  const RepositoryRecord r = ExtractRepository(file.Get("R1"), file.Lookup());
  EXPECT_EQ(r.name, "Bibliothèque nationale");
  // ADDR has no text of its own here, so the address is put together from ADR1, CITY and CTRY with
  // commas between them.
  EXPECT_EQ(r.address, "58 rue de Richelieu, Paris, France");
  EXPECT_EQ(r.notes.at(0).text, "Opens at nine");
}

// The lookup is wrapped in a counter, so the test sees which records were asked for as well as
// what came out.
TEST(ExtractPersonTest, PointersAreFollowedOneStepOnly) {
  // Notes that name each other, a family that names itself as a child, and
  // a person who is their own parent: each record is read once per use.
  const std::string text = Lines({
      "0 @I1@ INDI",
      "1 NAME Loop",
      "1 NOTE @N1@",
      "1 FAMC @F1@",
      "1 FAMS @F1@",
      "0 @F1@ FAM",
      "1 HUSB @I1@",
      "1 CHIL @I1@",
      "1 NOTE @N1@",
      "0 @N1@ NOTE @N2@",
      "1 SOUR @S1@",
      "0 @N2@ NOTE @N1@",
      "0 @S1@ SOUR",
      "1 NOTE @N1@",
  });
  const FileRecords file(text);
  std::map<std::string, int> reads;
  // Counts a request, then passes it on to the real store. It refers to reads and file, so both
  // must outlive it.
  const RecordLookup counting = [&](std::string_view xref) {
    ++reads[std::string(xref)];
    return file.Get(xref);
  };
  // I1 itself is fetched from file directly and therefore does not appear in the counts.
  const PersonRecord p = ExtractPerson(file.Get("I1"), counting);
  EXPECT_EQ(p.notes.at(0).record, "N1");
  EXPECT_EQ(p.notes.at(0).text,
            "");  // the record's value is a pointer, not text
  EXPECT_EQ(p.families.at(0).children, (std::vector<std::string>{"I1"}));
  // The family has I1 as HUSB and no WIFE, so no spouse is left once the person is set aside.
  EXPECT_EQ(p.families.at(0).spouse, "");
  // F1 is read for FAMC and again for FAMS, N1 for the person's note and again for the family's.
  // Comparing whole maps also proves that N2, S1 and I1 were never asked for.
  EXPECT_EQ(reads, (std::map<std::string, int>{{"F1", 2}, {"N1", 2}}));
}

// A NOTE or SOUR may stand on a line that has no place for it, such as DATE or TRAN. It then moves
// up to the nearest part that can hold it: the name, fact, association, family or person.
TEST(ExtractPersonTest, NotesAndCitationsWrittenBelowAnyLine) {
  const FileRecords file(Lines({
      "0 @I1@ INDI",
      "1 NAME A /B/",
      "2 TRAN Ay",
      "3 NOTE under a name's form",
      "1 SEX F",
      "2 SOUR @S1@",
      "1 BIRT",
      "2 DATE 1900",
      "3 SOUR @S2@",
      "2 PLAC Here",
      "3 NOTE under a place",
      "2 OBJE @O1@",
      "3 NOTE a picture's own",
      "1 ASSO @I2@",
      "2 RELA Godfather",
      "2 NOTE under an association",
      "1 FAMS @VOID@",
      "2 NOTE the second wife",
      "1 FAMS @VOID@",
      "1 NOTE with its own source",
      "2 SOUR @S3@",
      "3 NOTE the source's note",
      "1 CHAN",
      "2 NOTE edited",
  }));
  const PersonRecord p = file.Person("I1");
  EXPECT_EQ(p.names.at(0).notes.at(0).text, "under a name's form");
  // SEX is no fact, so BIRT is the only one, and the citation under SEX has to go elsewhere.
  ASSERT_EQ(p.facts.size(), 1u);
  // This SOUR stands under the DATE of BIRT and is lifted to the birth.
  EXPECT_EQ(p.facts[0].citations.at(0).source, "S2");
  ASSERT_EQ(p.facts[0].notes.size(), 1u);  // the picture keeps its own
  EXPECT_EQ(p.facts[0].notes[0].text, "under a place");
  ASSERT_EQ(p.associations.size(), 1u);
  EXPECT_EQ(p.associations[0].person, "I2");
  EXPECT_EQ(p.associations[0].relation, "Godfather");
  EXPECT_EQ(p.associations[0].notes.at(0).text, "under an association");
  ASSERT_EQ(p.families.size(), 1u);  // the bare @VOID@ link says nothing
  // The first @VOID@ link is kept for its note, though it has no family to name.
  EXPECT_EQ(p.families[0].family, "");
  EXPECT_EQ(p.families[0].notes.at(0).text, "the second wife");
  ASSERT_EQ(p.notes.size(), 1u);  // the change record's note is no text of hers
  EXPECT_EQ(p.notes[0].text, "with its own source");
  ASSERT_EQ(p.citations.size(), 2u);
  // S1 comes from the SEX line, which cannot hold a citation, so the person gets it.
  EXPECT_EQ(p.citations[0].source, "S1");
  // S3 stands under a note and is listed with the person's citations.
  EXPECT_EQ(p.citations[1].source, "S3");
  // This note is two levels below the person's note but belongs to the citation, which is why
  // p.notes holds one entry.
  EXPECT_EQ(p.citations[1].notes.at(0).text, "the source's note");
}

// A FAM record can name a person who has no FAMS line back to it. The caller passes such families
// as a third argument.
TEST(ExtractPersonTest, FamiliesJoinedFromTheFamilysSide) {
  const FileRecords file(Lines({
      "0 @I1@ INDI",
      "1 FAMS @F1@",
      "0 @F1@ FAM",
      "1 HUSB @I1@",
      "0 @F2@ FAM",
      "1 HUSB @I1@",
      "1 WIFE @I2@",
      "1 MARR",
      "2 DATE 1700",
  }));
  // F1 is already known from FAMS and must not appear twice, and the empty name is skipped. That
  // leaves F2, which is placed after the linked family.
  const PersonRecord p = ExtractPerson(file.Get("I1"), file.Lookup(), {"F2", "F1", ""});
  ASSERT_EQ(p.families.size(), 2u);
  EXPECT_EQ(p.families[1].family, "F2");
  EXPECT_EQ(p.families[1].spouse, "I2");
  // A family joined this way brings its facts along too, here the marriage in F2.
  ASSERT_EQ(p.facts.size(), 1u);
  EXPECT_EQ(p.facts[0].family, "F2");
  EXPECT_EQ(p.facts[0].date, "1700");
}

// Under kEveryDoubled a doubled at sign becomes a single one wherever it stands, as in the middle
// of the EMAIL value.
TEST(ExtractPersonTest, GedcomFiveDoubledAtSigns) {
  const FileRecords file(Lines({"0 @I1@ INDI", "1 NAME Roe, @@Joe", "1 EMAIL joe@@example.org"}),
                         AtSignRule::kEveryDoubled);
  const PersonRecord p = file.Person("I1");
  EXPECT_EQ(p.names.at(0).value, "Roe, @Joe");
  EXPECT_EQ(p.facts.at(0).label, "Email");
  EXPECT_EQ(p.facts.at(0).value, "joe@example.org");
}

TEST(FactWordsTest, Tables) {
  EXPECT_EQ(QualityWords(0), "unreliable");
  EXPECT_EQ(QualityWords(1), "questionable");
  EXPECT_EQ(QualityWords(2), "secondary evidence");
  // Quality runs from 0 to 3. Numbers on either side of that range give no words instead of
  // reading outside the table.
  EXPECT_EQ(QualityWords(-1), "");
  EXPECT_EQ(QualityWords(4), "");
  // This is the bare reading of a tag. The facts test expects Military service for _MILT, so known
  // tags get their label elsewhere.
  EXPECT_EQ(ReadableTag("_MILT"), "Milt");
  // The leading underscore goes, inner ones become spaces, and just the first letter stays a
  // capital.
  EXPECT_EQ(ReadableTag("_EVENT_DEFN"), "Event defn");
  EXPECT_EQ(ReadableTag("WAND"), "Wand");
  // Nothing but underscores leaves an empty string.
  EXPECT_EQ(ReadableTag("__"), "");
  EXPECT_EQ(NameTypeWords(NameType::kAka), "also known as");
  EXPECT_EQ(NameTypeWords(NameType::kUnspecified), "");
}

// Notes can hold HTML, and these rows fix how it becomes text: which tags break lines, what is
// dropped with its content, and what is left as written.
TEST(PlainNoteTextTest, MarkupBecomesText) {
  struct Case {
    std::string_view html, text;
  };
  // A paragraph break gives a blank line, a div or br a single line break, and other runs of white
  // space shrink to one space. Numbers that are no valid character, such as 0, the surrogate D800
  // or 99999999, become U+FFFD, while an unknown entity stays as written. A less-than sign before
  // a space is text, but an unfinished tag is dropped, and an unclosed script takes the rest with
  // it.
  const Case kCases[] = {
      {"plain text", "plain text"},
      {"<p>One</p><p>Two</p>", "One\n\nTwo"},
      {"a<br>b<BR/>c", "a\nb\nc"},
      {"<div>x</div>\n  <div>y</div>", "x\ny"},
      {"tom &amp; jerry &lt;3 &#65;&#x42; &bogus; &", "tom & jerry <3 AB &bogus; &"},
      {"&#0; &#xD800; &#99999999;", "\uFFFD \uFFFD \uFFFD"},
      {"<script>alert('x')</script>safe<style>p{}</style>", "safe"},
      {"<SCRIPT src=x>never</SCRIPT >after", "after"},
      {"<!-- hidden -->shown", "shown"},
      {"a < b and c > d", "a < b and c > d"},
      {"<a href=\"javascript:x\" onclick=\"y\">link</a>", "link"},
      {"cut <b", "cut"},
      {"<script>unclosed", ""},
      {"  spaced\n\n   out  ", "spaced out"},
  };
  // EXPECT lets the remaining rows run after a failure, and the printed input shows which row it
  // was.
  for (const Case& c : kCases) EXPECT_EQ(PlainNoteText(c.html), c.text) << c.html;
}

}  // namespace
}  // namespace kinloom
