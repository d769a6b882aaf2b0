// What the public GEDCOM 7 test files (read in place) and two shared 5.5.1
// files say about their people, as the person pages get it.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "records/person_record.h"
#include "records/record_index.h"
#include "test_util.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;

// Holds one shared file with its index, source and store, ready for look-ups by identifier. store_
// is declared last and so is destroyed before the text, index and source it was built on. When the
// file is absent store_ stays null, and Person must not be called.
class SharedFile {
 public:
  explicit SharedFile(const std::string& name)
      : path_(fs::path(KINLOOM_SHARED_GEDCOM).parent_path() / name) {
    if (!fs::exists(path_)) return;
    text_ = testing::ReadFile(path_);
    // The byte order mark goes before indexing, so that offsets count from the header line and the
    // read at offset 0 below finds it.
    if (text_.rfind("\xEF\xBB\xBF", 0) == 0) text_.erase(0, 3);  // UTF-8 files here only
    index_ = IndexRecords(text_);
    source_ = std::make_unique<TextRecordSource>(text_);
    // The '@' rule must be known before the store is made, so the header is read directly from the
    // source.
    const AtSignRule rule = AtSignRuleOf(ReadRecord(*source_, 0));
    store_ = std::make_unique<RecordStore>(index_, *source_, rule);
  }
  bool missing() const { return store_ == nullptr; }
  const fs::path& path() const { return path_; }
  PersonRecord Person(std::string_view xref) const {
    return ExtractPerson(store_->Find(xref), store_->Lookup());
  }

 private:
  fs::path path_;
  std::string text_;
  RecordIndex index_;
  std::unique_ptr<TextRecordSource> source_;
  std::unique_ptr<RecordStore> store_;
};

// A macro, because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave only the helper. The checks made before the skip still count, but the files after it in
// the same test are not reached.
#define SKIP_IF_MISSING(file) \
  if ((file).missing()) GTEST_SKIP() << "shared GEDCOM file not found: " << (file).path()

TEST(SharedPeopleTest, GedcomSevenStructures) {
  const SharedFile enums("gedcom7/enum-ext.ged");
  SKIP_IF_MISSING(enums);
  const PersonRecord named = enums.Person("2");
  // The size is asserted first, since the next lines index the vector.
  ASSERT_EQ(named.names.size(), 2u);
  EXPECT_EQ(named.names[0].type, NameType::kProfessional);
  EXPECT_EQ(named.names[1].type, NameType::kOther);
  // A type given as kOther keeps its wording in type_phrase.
  EXPECT_EQ(named.names[1].type_phrase, "Screen");

  const SharedFile pedi("gedcom7/pedi-1.ged");
  SKIP_IF_MISSING(pedi);
  const PersonRecord child = pedi.Person("1");
  ASSERT_EQ(child.parents.size(), 1u);
  EXPECT_EQ(child.parents[0].family, "2");
  EXPECT_EQ(child.parents[0].relationship, "");  // PEDI BIRTH

  const SharedFile sour("gedcom7/sour-1.ged");
  SKIP_IF_MISSING(sour);
  const PersonRecord cited = sour.Person("1");
  ASSERT_EQ(cited.citations.size(), 3u);
  // Texts and notes below a citation are gathered in that citation, not among the person's own
  // notes.
  EXPECT_EQ(cited.citations[0].data_texts.size(), 4u);
  EXPECT_EQ(cited.citations[0].notes.size(), 5u);
  EXPECT_EQ(QualityWords(cited.citations[0].quality), "questionable");
  EXPECT_EQ(cited.citations[2].page, "23");
  EXPECT_EQ(cited.citations[2].event, "BIRT");
  // Event and role stay as GEDCOM tags here, while the quality above is turned into words by
  // QualityWords.
  EXPECT_EQ(cited.citations[2].role, "MOTH");
  EXPECT_EQ(cited.citations[2].data_date, "1 JAN 1970");

  const SharedFile rela("gedcom7/rela_1.ged");
  SKIP_IF_MISSING(rela);
  const PersonRecord landlord = rela.Person("I2");
  ASSERT_EQ(landlord.associations.size(), 2u);
  EXPECT_EQ(landlord.associations[0].relation, "land-lord");
  EXPECT_EQ(landlord.associations[1].relation, "FRIEND");
  EXPECT_EQ(landlord.associations[1].notes.size(), 1u);

  const SharedFile ages("gedcom7/age-valid.ged");
  SKIP_IF_MISSING(ages);
  const PersonRecord aged = ages.Person("SIMPLE");
  ASSERT_FALSE(aged.facts.empty());
  EXPECT_EQ(aged.facts[0].label, "test");
  EXPECT_EQ(aged.facts[0].value, "when child");
  // The age keeps its comparison sign and unit, and its phrase has a separate field.
  EXPECT_EQ(aged.facts[0].age, "< 8y");
  EXPECT_EQ(aged.facts[0].age_phrase, "child");
}

TEST(SharedPeopleTest, VoidPointersAndFiveFiveOneRomanisedNames) {
  const SharedFile voids("gedcom/voidptr.ged");
  SKIP_IF_MISSING(voids);
  const PersonRecord john = voids.Person("I1");
  ASSERT_EQ(john.families.size(), 2u);
  // An entry with an empty family is a link to nobody, so code that follows family must test for
  // it.
  EXPECT_EQ(john.families[0].family, "");  // @VOID@, kept for its note
  EXPECT_EQ(john.families[0].notes.size(), 1u);
  EXPECT_EQ(john.families[1].family, "F1");
  EXPECT_EQ(john.families[1].spouse, "I2");
  // A void child, unlike a void family link, leaves no entry.
  EXPECT_TRUE(john.families[1].children.empty());  // CHIL @VOID@
  ASSERT_EQ(john.parents.size(), 1u);
  EXPECT_EQ(john.parents[0].family, "");
  // The relationship is kept even though the link names no family.
  EXPECT_EQ(john.parents[0].relationship, "adopted");

  const SharedFile sample("gedcom/5.5.1_sample_3.ged");
  SKIP_IF_MISSING(sample);
  const PersonRecord walter = sample.Person("I2797");
  ASSERT_EQ(walter.names.size(), 1u);
  EXPECT_EQ(walter.names[0].pieces.given, "Ladislaus");
  // The romanised form hangs below the name it belongs to, so the person still has one name.
  ASSERT_EQ(walter.names[0].variants.size(), 1u);
  EXPECT_EQ(walter.names[0].variants[0].form, "ROMN");
  EXPECT_EQ(walter.names[0].variants[0].value, "Walter /Borgula/");
  // at throws when there are no facts, which fails the test instead of reading past the end.
  EXPECT_EQ(walter.facts.at(0).place, "Burzyn, Tarnow, Krakow, Poland");
}

}  // namespace
}  // namespace kinloom
