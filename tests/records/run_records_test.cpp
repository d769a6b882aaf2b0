/*
 * Tests that the people and families the loader numbers can be traced back to their records in the
 * text. A RecordCapture sits between the byte source and the GedReader and sees the bytes of both
 * loading passes. Its Finish gives a RunRecords with the record index, the '@' rule and a source
 * for the text. PersonRecord and FamilyRecord turn a loader number into a record number, which
 * Store then reads. The loader fills the global ged, which the tests compare with the captured
 * records.
 */
#include "records/run_records.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "diag/warnings.h"
#include "kinloom/pipeline.h"
#include "load/load_rules.h"
#include "load/loader.h"
#include "load/prescan.h"
#include "parser/tokenizer.h"
#include "records/person_record.h"
#include "test_util.h"
#include "text/escape.h"

namespace kinloom {
namespace {

using testing::Lines;

class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string text) : text_(std::move(text)) {}
  std::size_t Read(char* buf, std::size_t n) override {
    // at_ stays at or below the size, so the subtraction cannot wrap. At the end len is 0, which
    // tells the caller there is no more.
    const std::size_t len = std::min(n, text_.size() - at_);
    std::memcpy(buf, text_.data() + at_, len);
    at_ += len;
    return len;
  }
  void Rewind() override { at_ = 0; }

 private:
  std::string text_;
  std::size_t at_ = 0;
};

// The shared note and the family stand between the people, so individuals 0, 1 and 2 are records
// 1, 3 and 5.
const std::string kFile = Lines({
    "0 HEAD",
    "1 GEDC",
    "2 VERS 7.0",
    "0 @I1@ INDI",
    "1 NAME Anna /One/",
    "1 FAMS @F1@",
    "0 @N1@ SNOTE shared",
    "0 @I2@ INDI",
    "1 NAME Bert /Two/",
    "1 FAMS @F1@",
    "0 @F1@ FAM",
    "1 HUSB @I2@",
    "1 WIFE @I1@",
    "1 CHIL @I3@",
    "0 @I3@ INDI",
    "1 NAME Carl /Two/",
    "1 FAMC @F1@",
    "0 TRLR",
});

std::string NameOf(const RunRecords& records, std::size_t individual) {
  const RecordStore store = records.Store();
  const PersonRecord p =
      ExtractPerson(store.Read(records.PersonRecord(individual)), store.Lookup());
  return p.names.empty() ? std::string() : p.names[0].value;
}

// Both passes through the capture, in blocks of 64 bytes that split lines.
std::unique_ptr<RunRecords> Captured(const std::string& text) {
  // The run's state is global, so it is reset before each load and stays filled after the return
  // for the tests to read.
  ResetRun();
  StringSource source(text);
  RecordCapture capture(source);
  std::ostringstream out;
  Warnings warnings;
  const LoadRules rules = BatchLoadRules(ReferenceRule::kLenient, Utf8Html, "test.ged");
  GedReader reader(&capture, 64);
  PreProcessGed(reader, out, rules, warnings);
  // The order is fixed: the first pass, then the tables, then a rewind, then the second pass that
  // loads into them.
  AllocateTables();
  reader.Rewind();
  LoadGed(reader, out, rules, warnings);
  // source and capture end with this function, so the result must not depend on either.
  return capture.Finish();
}

TEST(RunRecords, TiesEveryLoadedRecordToItsTextReadAgain) {
  const std::unique_ptr<RunRecords> records = Captured(kFile);
  ASSERT_EQ(ged.NumIndivid, 3);
  EXPECT_EQ(records->index.size(), 7u);
  EXPECT_EQ(records->rule, AtSignRule::kLeading);  // the header's version 7.0
  EXPECT_EQ(NameOf(*records, 0), "Anna /One/");
  EXPECT_EQ(NameOf(*records, 1), "Bert /Two/");
  EXPECT_EQ(NameOf(*records, 2), "Carl /Two/");
  const RecordTree family = records->Store().Read(records->FamilyRecord(0));
  ASSERT_FALSE(family.empty());
  EXPECT_EQ(family.Xref(family.root()), "F1");
  // Three individuals have the numbers 0 to 2 and the one family has 0, so these are the first
  // numbers past the end.
  EXPECT_EQ(records->PersonRecord(3), RecordIndex::npos);
  EXPECT_EQ(records->FamilyRecord(1), RecordIndex::npos);
}

TEST(RunRecords, KeepsTheWholeTextWhenTheFirstPassStopsEarly) {
  ResetRun();
  StringSource source(kFile);
  RecordCapture capture(source);
  char buf[10];
  // The first pass sees only "0 HEAD\n1 G" before it gives up.
  ASSERT_EQ(capture.Read(buf, sizeof buf), sizeof buf);
  capture.Rewind();
  std::string second;
  // Only the n bytes just read are appended, since the last read may fill less of the buffer.
  for (std::size_t n; (n = capture.Read(buf, sizeof buf)) > 0;) second.append(buf, n);
  EXPECT_EQ(second, kFile);  // the second pass reads from the start, unchanged
  const std::unique_ptr<RunRecords> records = capture.Finish();
  ASSERT_EQ(records->index.size(), 7u);
  std::string scratch;
  EXPECT_EQ(RecordText(records->source(), records->index.offset(6), scratch), "0 TRLR\n");
}

TEST(RunRecords, ARecordTheLoaderPassesOverDoesNotShiftTheOthers) {
  // A level-0 line the loader does not take as a person (and a duplicate
  // identifier, which the look-up would confuse) between the people.
  const std::string text = Lines({
      "0 HEAD",
      "0 @I1@ INDI",
      "1 NAME First /Same/",
      "0 @I9@  INDI",
      "1 NAME Spaced /Odd/",
      "0 @I1@ INDI",
      "1 NAME Second /Same/",
      "0 @F1@ FAM",
      "1 HUSB @I1@",
      "0 @I2@ INDI",
      "1 NAME Last /One/",
      "0 TRLR",
  });
  const std::unique_ptr<RunRecords> records = Captured(text);
  // The loop takes however many people the loader accepted and asks only that each one matches its
  // own record.
  for (long i = 0; i < ged.NumIndivid; ++i) {
    const std::size_t record = records->PersonRecord(static_cast<std::size_t>(i));
    ASSERT_NE(record, RecordIndex::npos) << i;
    const RecordTree tree = records->Store().Read(record);
    EXPECT_EQ(tree.Xref(tree.root()), Str(ged.individual[static_cast<std::size_t>(i)].id)) << i;
  }
  // Both @I1@ records carry the same identifier, so the loop above would not notice one taken for
  // the other. The last person's name would show a shift.
  EXPECT_EQ(NameOf(*records, static_cast<std::size_t>(ged.NumIndivid - 1)), "Last /One/");
}

}  // namespace
}  // namespace kinloom
