/*
 * Checks how a media link in a GEDCOM record becomes a MediaReference with its files, title,
 * primary flag and crop. The first test wraps each table row in a small record of its own and
 * resolves pointers against the shared kRecords text. The second reads one whole file and checks
 * that a picture stays with the person, fact, citation, family or source it is written under. Both
 * go through FileRecords, whose Lookup() is what the extractors use to reach other records.
 */
#include "records/media_reference.h"

#include <string>

#include <gtest/gtest.h>

#include "records/person_record.h"
#include "records/record_index.h"
#include "records/source_record.h"
#include "test_util.h"

namespace kinloom {
namespace {

using testing::Lines;

// Builds a lookup over a text in memory. C++ initialises members in the order they are declared,
// and index_ and source_ are built from text_, then store_ from those two, so the fields must keep
// this order.
class FileRecords {
 public:
  explicit FileRecords(std::string text)
      : text_(std::move(text)),
        index_(IndexRecords(text_)),
        source_(text_),
        store_(index_, source_, AtSignRule::kLeading) {}
  RecordTree Get(std::string_view xref) const { return store_.Find(xref); }
  RecordLookup Lookup() const { return store_.Lookup(); }

 private:
  std::string text_;
  RecordIndex index_;
  TextRecordSource source_;
  RecordStore store_;
};

// The records here are O7, O5 and LOOP, so a row that points at @GONE@ is sure to find nothing.
const std::string kRecords = Lines({
    "0 HEAD",
    // GEDCOM 7: files with their own titles and media types.
    "0 @O7@ OBJE",
    "1 FILE media/louis.jpg",
    "2 FORM image/jpeg",
    "3 MEDI PHOTO",
    "2 TITL Louis in 1701",
    "1 FILE https://example.org/louis.png",
    "2 FORM image/png",
    // GEDCOM 5.5.1: one title for the record, TYPE below FORM.
    "0 @O5@ OBJE",
    "1 FILE Multimedia\\register.pdf",
    "2 FORM pdf",
    "3 TYPE book",
    "1 TITL Parish register",
    "1 _PRIM Y",
    // An OBJE record that links itself: not followed.
    "0 @LOOP@ OBJE",
    "1 FILE loop.jpg",
    "1 OBJE @LOOP@",
});

struct Case {
  const char* name;
  // These views refer to string literals, which live as long as the program.
  std::vector<std::string_view> lines;  // the line under test and its children, level 1 first
  // Rows fill this by position: record, missing, files, title, primary, crop. Reordering the
  // members of MediaReference would shift the expectations.
  MediaReference want;
};

// Parts left out default to empty, which is also what a row expects when its lines give no FORM,
// medium or TITL.
MediaFile File(std::string file, std::string form = {}, std::string medium = {},
               std::string title = {}) {
  return MediaFile{std::move(file), std::move(form), std::move(medium), std::move(title)};
}

// Compares field by field. A failed ASSERT here returns from this helper only, so the caller's
// loop still goes on to the next row.
void ExpectSame(const MediaReference& got, const MediaReference& want) {
  EXPECT_EQ(got.record, want.record);
  EXPECT_EQ(got.missing, want.missing);
  EXPECT_EQ(got.title, want.title);
  EXPECT_EQ(got.primary, want.primary);
  // Must stop on a mismatch, because the loop below uses the size of got to index want.
  ASSERT_EQ(got.files.size(), want.files.size());
  for (std::size_t k = 0; k < got.files.size(); ++k) {
    EXPECT_EQ(got.files[k].file, want.files[k].file) << k;
    EXPECT_EQ(got.files[k].form, want.files[k].form) << k;
    EXPECT_EQ(got.files[k].medium, want.files[k].medium) << k;
    EXPECT_EQ(got.files[k].title, want.files[k].title) << k;
  }
  // Once both sides agree on having a crop, testing got.crop is enough to dereference the two of
  // them.
  ASSERT_EQ(got.crop.has_value(), want.crop.has_value());
  if (got.crop) {
    EXPECT_EQ(got.crop->top, want.crop->top);
    EXPECT_EQ(got.crop->left, want.crop->left);
    EXPECT_EQ(got.crop->height, want.crop->height);
    // The sides are compared as optionals: WIDTH x is no number and gives nullopt, while 10, 20
    // and 300 beside it are kept.
    EXPECT_EQ(got.crop->width, want.crop->width);
  }
}

// The rows fix which value wins. A title on the link beats the record's, and without one the
// record's TITL or its first file's title is used. A _PRIM N on the link overrides _PRIM Y in the
// record, and _PHOTO makes the picture primary without any _PRIM.
TEST(MediaReferenceTest, EveryFormOfLinkReadsAsItsFilesTitleAndCrop) {
  const FileRecords records(kRecords);
  // Three rows end without files for different reasons: @GONE@ keeps its name and is marked
  // missing, @VOID@ names no record and is not missing, and an empty FILE adds no file but leaves
  // the title in place.
  const Case kCases[] = {
      {"5.5 inline OBJE, FORM beside FILE",
       {"1 OBJE", "2 FORM jpg", "2 TITL Portrait", "2 FILE C:\\Pictures\\Louis.jpg"},
       {"", false, {File("C:\\Pictures\\Louis.jpg", "jpg")}, "Portrait", false, {}}},
      {"5.5.1 inline OBJE, FORM under FILE, several files",
       {"1 OBJE", "2 FILE a.jpg", "3 FORM jpeg", "4 MEDI photo", "2 FILE b.tif", "3 FORM tif",
        "2 TITL Two scans", "2 _PRIM Y"},
       {"", false, {File("a.jpg", "jpeg", "photo"), File("b.tif", "tif")}, "Two scans", true, {}}},
      {"7.0 record with CROP and the link's title",
       {"1 OBJE @O7@", "2 TITL At Versailles", "2 CROP", "3 TOP 10", "3 LEFT 20", "3 HEIGHT 300",
        "3 WIDTH x"},
       {"O7",
        false,
        {File("media/louis.jpg", "image/jpeg", "PHOTO", "Louis in 1701"),
         File("https://example.org/louis.png", "image/png")},
        "At Versailles",
        false,
        MediaCrop{10, 20, 300, std::nullopt}}},
      {"7.0 record titled by its first file",
       {"1 OBJE @O7@"},
       {"O7",
        false,
        {File("media/louis.jpg", "image/jpeg", "PHOTO", "Louis in 1701"),
         File("https://example.org/louis.png", "image/png")},
        "Louis in 1701",
        false,
        {}}},
      {"5.5.1 record, primary in the record, denied by the link",
       {"1 OBJE @O5@", "2 _PRIM N"},
       {"O5",
        false,
        {File("Multimedia\\register.pdf", "pdf", "book")},
        "Parish register",
        false,
        {}}},
      {"5.5.1 record, primary in the record",
       {"1 OBJE @O5@"},
       {"O5",
        false,
        {File("Multimedia\\register.pdf", "pdf", "book")},
        "Parish register",
        true,
        {}}},
      {"_PHOTO pointer: the primary picture",
       {"1 _PHOTO @O5@"},
       {"O5",
        false,
        {File("Multimedia\\register.pdf", "pdf", "book")},
        "Parish register",
        true,
        {}}},
      {"_PHOTO as a path",
       {"1 _PHOTO photos/me.jpg"},
       {"", false, {File("photos/me.jpg")}, "", true, {}}},
      {"_FILE inside an inline OBJE",
       {"1 OBJE", "2 _FILE scans/deed.png", "2 FORM png", "2 TITL Deed"},
       {"", false, {File("scans/deed.png", "png")}, "Deed", false, {}}},
      {"a pointer to no record", {"1 OBJE @GONE@"}, {"GONE", true, {}, "", false, {}}},
      {"the empty pointer", {"1 OBJE @VOID@"}, {"", false, {}, "", false, {}}},
      {"a record's own OBJE is not followed",
       {"1 OBJE @LOOP@"},
       {"LOOP", false, {File("loop.jpg")}, "", false, {}}},
      {"an inline OBJE with an empty FILE",
       {"1 OBJE", "2 FILE", "2 TITL Lost"},
       {"", false, {}, "Lost", false, {}}},
  };
  for (const Case& c : kCases) {
    // ExpectSame fails at the same source lines for each row, so the trace is what tells the rows
    // apart.
    SCOPED_TRACE(c.name);
    // The rows start at level 1 and need a level 0 line above them to be children of the root.
    std::string text = "0 @I1@ INDI\n";
    for (std::string_view line : c.lines) text += std::string(line) + "\n";
    const RecordTree t = ParseRecord(text);
    // Pointers are looked up in kRecords, not in the small text just parsed.
    const std::vector<MediaReference> media = ExtractMedia(t, t.root(), records.Lookup());
    // One link gives one reference even when it leads to no file. A failure here ends the whole
    // test, since media[0] could not be read.
    ASSERT_EQ(media.size(), 1u);
    ExpectSame(media[0], c.want);
  }
}

TEST(MediaReferenceTest, EachRecordPartKeepsItsOwnMedia) {
  const FileRecords records(Lines({
      "0 HEAD",
      "0 @I1@ INDI",
      "1 NAME Louis /Bourbon/",
      "1 _PHOTO @O1@",
      "1 OBJE",
      "2 FILE own.jpg",
      "2 NOTE not a note of the person",
      "1 BIRT",
      "2 DATE 1638",
      "2 OBJE",
      "3 FILE birth.jpg",
      "2 SOUR @S1@",
      "3 PAGE folio 2",
      "3 OBJE",
      "4 FILE citation.jpg",
      "1 FAMS @F1@",
      "0 @F1@ FAM",
      "1 HUSB @I1@",
      "1 OBJE",
      "2 FILE wedding.jpg",
      "1 MARR",
      "2 OBJE",
      "3 FILE marriage.jpg",
      "0 @S1@ SOUR",
      "1 TITL Register",
      "1 OBJE @O1@",
      "0 @O1@ OBJE",
      "1 FILE record.jpg",
      "0 TRLR",
  }));
  // Flattens the references to file names in order. A reference without files leaves no trace in
  // the result.
  const auto files = [](const std::vector<MediaReference>& media) {
    std::vector<std::string> out;
    for (const MediaReference& m : media)
      for (const MediaFile& f : m.files) out.push_back(f.file);
    return out;
  };
  using V = std::vector<std::string>;
  const PersonRecord p = ExtractPerson(records.Get("I1"), records.Lookup());
  // File order is kept, with the _PHOTO pointer resolved through O1 first. Pictures under BIRT and
  // its citation must not show up here.
  EXPECT_EQ(files(p.media), (V{"record.jpg", "own.jpg"}));
  // O1 has no _PRIM line, so the flag can come only from the _PHOTO tag.
  EXPECT_TRUE(p.media[0].primary);
  // The NOTE stands below the inline OBJE, so it belongs to the picture.
  EXPECT_TRUE(p.notes.empty());
  // One fact is the person's BIRT, the other the MARR of F1, reached through FAMS.
  ASSERT_EQ(p.facts.size(), 2u);
  EXPECT_EQ(files(p.facts[0].media), V{"birth.jpg"});
  ASSERT_EQ(p.facts[0].citations.size(), 1u);
  EXPECT_EQ(p.facts[0].citations[0].page, "folio 2");
  // The citation points to S1, which has a picture too, but the citation lists just the one
  // written under it.
  EXPECT_EQ(files(p.facts[0].citations[0].media), V{"citation.jpg"});
  EXPECT_EQ(files(p.facts[1].media), V{"marriage.jpg"});
  ASSERT_EQ(p.families.size(), 1u);
  // The OBJE directly under FAM goes to the family, the one under MARR to the marriage fact above.
  EXPECT_EQ(files(p.families[0].media), V{"wedding.jpg"});
  const SourceRecord s = ExtractSource(records.Get("S1"), records.Lookup());
  EXPECT_EQ(files(s.media), V{"record.jpg"});
}

}  // namespace
}  // namespace kinloom
