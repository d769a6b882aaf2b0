/*
 * Tests the table that IndexRecords or a RecordIndexBuilder makes of a GEDCOM text: one entry per
 * level-0 line, with its kind and byte offset. The text goes in whole, or piece by piece through
 * Feed until Finish hands over the table. Find and Unidentified give a record number, which offset
 * turns into a place in the text. A record source reads that place again, from memory or from a
 * file, and RecordStore joins table and source into parsed trees. Table and source must therefore
 * describe the same bytes.
 */
#include "records/record_index.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "test_util.h"

namespace kinloom {
namespace {

using testing::Lines;

// Record numbers count from 0 in file order: HEAD 0, @I1@ 1, an INDI without identifier 2, @N1@ 3,
// @I2@ 4, the unnamed NOTE 5, another INDI without identifier 6, the repeated @I1@ 7, @F1@ 8, @X1@
// 9, TRLR 10. The tests state these numbers outright, so a record added in the middle shifts them.
const std::string kFile = Lines({
    "0 HEAD",
    "1 GEDC",
    "2 VERS 7.0",
    "0 @I1@ INDI",
    "1 NAME One",
    "0 INDI",
    "1 NAME First without identifier",
    "0 @N1@ SNOTE shared",
    "1 CONT text",
    "0 @I2@ INDI",
    "1 NAME Two",
    "0 NOTE unnamed note",
    "0 INDI",
    "1 NAME Second without identifier",
    "0 @I1@ INDI",
    "1 NAME Duplicate of one",
    "0 @F1@ FAM",
    "1 HUSB @I1@",
    "0 @X1@ _CUSTOM",
    "0 TRLR",
});

// With no line end after the offset, find gives npos and the rest of the text is returned. An
// offset beyond the text makes substr throw.
std::string FirstLineAt(std::string_view text, std::uint64_t offset) {
  const std::string_view rest = text.substr(offset);
  return std::string(rest.substr(0, rest.find('\n')));
}

TEST(RecordIndexTest, EveryRecordWithItsKindAndOffset) {
  const RecordIndex index = IndexRecords(kFile);
  // SNOTE and NOTE share kNote, and the tag _CUSTOM ends up as kOther instead of being dropped.
  const RecordKind kKinds[] = {RecordKind::kHead,  RecordKind::kIndi, RecordKind::kIndi,
                               RecordKind::kNote,  RecordKind::kIndi, RecordKind::kNote,
                               RecordKind::kIndi,  RecordKind::kIndi, RecordKind::kFam,
                               RecordKind::kOther, RecordKind::kTrlr};
  // Fatal on a mismatch, because the loop uses r to index kKinds as well.
  ASSERT_EQ(index.size(), std::size(kKinds));
  for (std::size_t r = 0; r < index.size(); ++r) {
    EXPECT_EQ(index.kind(r), kKinds[r]) << r;
    EXPECT_EQ(kFile[index.offset(r)], '0') << r;
    EXPECT_TRUE(index.offset(r) == 0 || kFile[index.offset(r) - 1] == '\n') << r;
  }
  // count leaves out records without an identifier: the five INDI lines split into 3 here, the
  // repeated @I1@ included, and 2 below.
  EXPECT_EQ(index.count(RecordKind::kIndi), 3u);
  EXPECT_EQ(index.unidentified_count(RecordKind::kIndi), 2u);
  EXPECT_EQ(index.unidentified_count(RecordKind::kNote), 1u);

  const TextRecordSource source(kFile);
  EXPECT_EQ(FirstLineAt(kFile, index.offset(index.Find("I2", source))), "0 @I2@ INDI");
  EXPECT_EQ(index.Find("I1", source), 1u);  // the first of two alike
  EXPECT_EQ(index.Find("N1", source), 3u);
  EXPECT_EQ(index.Find("X1", source), 9u);
  // Identifiers are compared with their case, so "i1" does not reach @I1@.
  EXPECT_EQ(index.Find("i1", source), RecordIndex::npos);
  EXPECT_EQ(index.Find("", source), RecordIndex::npos);
  EXPECT_EQ(index.Find("NOPE", source), RecordIndex::npos);
  // The second argument counts from 0 among the records of that kind without identifier: INDI 0
  // and 1 are records 2 and 6, and INDI 2 is past the last one.
  EXPECT_EQ(index.Unidentified(RecordKind::kIndi, 0), 2u);
  EXPECT_EQ(index.Unidentified(RecordKind::kIndi, 1), 6u);
  EXPECT_EQ(index.Unidentified(RecordKind::kNote, 0), 5u);
  EXPECT_EQ(index.Unidentified(RecordKind::kIndi, 2), RecordIndex::npos);
}

TEST(RecordIndexTest, IdentifiersOfTheSameHashToldApart) {
  // These two have the same 32-bit hash.
  const std::string text = Lines({"0 @C612382@ INDI", "1 NAME Second", "0 @C449599@ INDI",
                                  "1 NAME First", "0 @C612382@ NOTE dup"});
  const RecordIndex index = IndexRecords(text);
  const TextRecordSource source(text);
  // The hash alone cannot tell record 0 from record 1, so the look-up needs the source to compare
  // the identifier as written.
  EXPECT_EQ(index.Find("C449599", source), 1u);
  // Record 2 repeats this identifier under another kind, and the earlier record still wins.
  EXPECT_EQ(index.Find("C612382", source), 0u);
  const RecordStore store(index, source, AtSignRule::kLeading);
  EXPECT_EQ(store.Find("C449599").ChildValue(0, "NAME"), "First");
  EXPECT_EQ(store.Find("C612382").ChildValue(0, "NAME"), "Second");
}

TEST(RecordIndexTest, SameTableWhateverThePieces) {
  const RecordIndex whole = IndexRecords(kFile);
  // Pieces of 1 to 7 bytes cut through levels, identifiers and tags, so the builder has to carry a
  // half-read line from one Feed to the next.
  for (const std::size_t piece : {1u, 2u, 3u, 7u, 64u}) {
    RecordIndexBuilder builder;
    for (std::size_t at = 0; at < kFile.size(); at += piece) {
      // substr shortens the last piece when fewer bytes remain.
      builder.Feed(std::string_view(kFile).substr(at, piece));
    }
    const RecordIndex index = builder.Finish();
    ASSERT_EQ(index.size(), whole.size()) << piece;
    for (std::size_t r = 0; r < index.size(); ++r) {
      EXPECT_EQ(index.offset(r), whole.offset(r)) << piece;
      EXPECT_EQ(index.kind(r), whole.kind(r)) << piece;
    }
    EXPECT_EQ(index.Find("F1", TextRecordSource(kFile)), 8u) << piece;
  }
}

TEST(RecordIndexTest, LineEndsBlanksAndALastLineWithoutEnd) {
  const std::string text = "0 HEAD\r\n  0 @I1@ INDI\r\n1 NAME A\r\n01 X\n0 @I2@ INDI";
  const RecordIndex index = IndexRecords(text);
  ASSERT_EQ(index.size(), 3u);
  // "0 HEAD\r\n" takes 8 bytes. The offset marks the start of the line with its leading blanks,
  // not the level digit.
  EXPECT_EQ(index.offset(1), 8u);
  const TextRecordSource source(text);
  // The last line has no line end, so its record is complete only once the end of the text is
  // known.
  EXPECT_EQ(index.Find("I2", source), 2u);
  const RecordTree t = ReadRecord(source, index.offset(1));
  EXPECT_EQ(t.ChildValue(0, "NAME"), "A");
  EXPECT_NE(t.Child(0, "X"),
            RecordTree::kNone);  // "01" is level 1, no record of its own
}

TEST(RecordIndexTest, RecordReadAgainFromTextOrFile) {
  const RecordIndex index = IndexRecords(kFile);
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::fwrite(kFile.data(), 1, kFile.size(), f);
  // The bytes must leave the stream's buffer before the file is read back.
  std::fflush(f);
  const TextRecordSource text(kFile);
  const FileRecordSource file(f);
  for (std::size_t r = 0; r < index.size(); ++r) {
    // Each view gets a scratch string of its own, so the second read cannot disturb the text the
    // first one may point into.
    std::string scratch_text, scratch_file;
    const std::string_view a = RecordText(text, index.offset(r), scratch_text);
    const std::string_view b = RecordText(file, index.offset(r), scratch_file);
    EXPECT_EQ(a, b) << r;
    // A record runs up to the next record's offset, and the last one to the end of the file.
    const std::uint64_t end = r + 1 < index.size() ? index.offset(r + 1) : kFile.size();
    EXPECT_EQ(a, std::string_view(kFile).substr(index.offset(r), end - index.offset(r))) << r;
  }
  const RecordStore store(index, file, AtSignRule::kLeading);
  EXPECT_EQ(store.Find("N1").Value(0), "shared\ntext");
  EXPECT_TRUE(store.Find("NONE").empty());
  EXPECT_EQ(store.Read(index.Unidentified(RecordKind::kIndi, 1)).ChildValue(0, "NAME"),
            "Second without identifier");
  // A record number one past the last gives an empty tree, just as an unknown identifier does.
  EXPECT_TRUE(store.Read(index.size()).empty());
  // The store reads through this stream, so it is closed only after the last look-up.
  std::fclose(f);
}

TEST(RecordIndexTest, RecordLongerThanABlockFromAFile) {
  std::string text = "0 @N1@ NOTE start\n";
  // Each line is 18 bytes, so the note covers about 900,000 bytes of the file.
  for (int i = 0; i < 50'000; ++i) text += "1 CONC abcdefghij\n";
  text += "0 @I1@ INDI\n1 NAME After\n";
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fflush(f);
  const RecordIndex index = IndexRecords(text);
  const FileRecordSource file(f);
  const RecordStore store(index, file, AtSignRule::kLeading);
  // "start" gives 5 characters and each CONC line adds 10, joined without a separator: 500,005 in
  // all.
  EXPECT_EQ(store.Find("N1").Value(0).size(), 5u + 50'000u * 10u);
  EXPECT_EQ(store.Find("I1").ChildValue(0, "NAME"), "After");
  std::fclose(f);
}

TEST(RecordIndexTest, OffsetsPastFourGibibytes) {
  // Fed in pieces, nothing of the text is kept: 4 GiB of long lines between
  // two records only pass through.
  const std::string line = "1 NOTE " + std::string((1u << 20) - 8, 'x') + "\n";
  // A line is 7 + (1,048,576 - 8) + 1 = 1,048,576 bytes, so 4100 of them make 4,299,161,600, just
  // over 2^32 = 4,294,967,296.
  RecordIndexBuilder builder;
  builder.Feed("0 @A@ INDI\n");
  std::uint64_t offset = 11;
  constexpr int kLines = 4100;  // a little over 4 GiB
  for (int i = 0; i < kLines; ++i) {
    builder.Feed(line);
    offset += line.size();
    if (i == kLines / 2) {
      builder.Feed("0 @M@ INDI\n");
      offset += 11;
    }
  }
  builder.Feed("0 @B@ INDI\n");
  const RecordIndex index = builder.Finish();
  ASSERT_EQ(index.size(), 3u);
  EXPECT_EQ(index.offset(0), 0u);
  EXPECT_EQ(index.offset(1), 11u + (kLines / 2 + 1) * static_cast<std::uint64_t>(line.size()));
  EXPECT_EQ(index.offset(2), offset);
  EXPECT_GT(index.offset(2), std::uint64_t{1} << 32);
}

TEST(RecordIndexTest, AFewBytesPerRecord) {
  std::string text;
  constexpr int kPeople = 100'000;
  for (int i = 0; i < kPeople; ++i) {
    text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Some /Body/\n1 BIRT\n2 DATE 1900\n";
  }
  const RecordIndex index = IndexRecords(text);
  ASSERT_EQ(index.size(), static_cast<std::size_t>(kPeople));
  // The bound is 1,400,000 bytes for 100,000 records, which leaves no room for keeping identifiers
  // as separate strings.
  EXPECT_LE(index.MemoryBytes(), static_cast<std::size_t>(kPeople) * 14);
  // Every one found where it is, through the buckets of the hash table.
  const TextRecordSource source(text);
  // Misses are counted and checked once, so a broken table gives one failure instead of up to
  // 100,000.
  std::size_t wrong = 0;
  for (int i = 0; i < kPeople; ++i)
    wrong += index.Find("I" + std::to_string(i), source) != static_cast<std::size_t>(i);
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
}  // namespace kinloom
