/*
 * Exercises the index that maps record identifiers to a kind and a position, and the link lookups
 * built on it. One fixture fills the shared `ged` state and the hash table by hand, so bucket
 * numbers, duplicate keys and failure texts can be checked against known contents. The other loads
 * a small GEDCOM text and compares the answers of the resolved links with those of the full
 * lookups. Failures end the run, so they are caught through ExpectFatal and compared by status and
 * exact message.
 */
#include "utils/idindex.h"

#include <sstream>

#include <gtest/gtest.h>

#include "test_util.h"
#include "utils/strings.h"

namespace kinloom {
namespace {

using testing::ExpectFatal;
using testing::Joined;

// Records and index entries are set up separately here, so the position in each HashInsert must
// match the element of `ged.individual` or `ged.family` that carries the same id.
class IdIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRun();
    ged.individual.assign(2, Individual{});
    ged.family.assign(1, Family{});
    ged.individual[0].tag = 'I';
    ged.individual[0].id = allocstr("I1");
    ged.family[0].tag = 'F';
    ged.family[0].id = allocstr("F1");
    HashCreate(5);
    HashInsert("I1", {'I', 0});
    HashInsert("F1", {'F', 0});
  }
};

// The table made with HashCreate(5) has ten buckets. For "I1" the rule gives 17*73 = 1241, mod 10
// = 1, then 13*1 + 17*49 = 846, mod 10 = 6. For "F1" it gives 0 after the first character and 833
// mod 10 = 3 after the second. An empty identifier never enters the loop and stays at 0.
TEST_F(IdIndexTest, BucketsFollowTheFixedRule) {
  EXPECT_EQ(ged.index.hash_table_size, 10);
  EXPECT_EQ(Hash("I1"), 6);
  EXPECT_EQ(Hash("F1"), 3);
  EXPECT_EQ(Hash(""), 0);
}

TEST_F(IdIndexTest, LookupIsExactAndCaseSensitive) {
  ASSERT_NE(HashLookup("I1"), nullptr);
  EXPECT_EQ(HashLookup("I1")->kind, 'I');
  EXPECT_EQ(HashLookup("i1"), nullptr);
  EXPECT_EQ(HashLookup("I"), nullptr);
  // The lower-case key is accepted beside "I1" without a duplicate error, and position 1 shows
  // that the lookup finds the new entry rather than the old one.
  HashInsert("i1", {'I', 1});
  EXPECT_EQ(HashLookup("i1")->pos, 1);
}

TEST_F(IdIndexTest, LongIdentifiersKeepTheBucketRule) {
  // The rule taken one character at a time, as the bucket number is defined.
  const auto by_rule = [](std::string_view id, long long size) {
    long long h = 0;
    // The remainder is taken at every step, so h stays below size and 13 * h fits in a long long
    // even for 1L << 40. The cast keeps bytes above 127 from counting as negative where char is
    // signed.
    for (const char c : id) h = (13 * h + 17 * static_cast<unsigned char>(c)) % size;
    return static_cast<long>(h);
  };
  // Only the bucket count matters to Hash, so no table of that size is made.
  for (const long size : {10L, 2000006L, 1L << 31, 1L << 40}) {
    ged.index.hash_table_size = size;
    for (const std::string_view id :
         {"I1", "I1234567", "F99999999999", "@\x7f~ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ",
          "very long identifier of many characters that wraps often "
          "0123456789"}) {
      EXPECT_EQ(Hash(id), by_rule(id, size)) << id << " in " << size;
    }
  }
}

TEST_F(IdIndexTest, KeysOfEveryLengthAreToldApart) {
  // Seven bytes and fewer are held whole in an entry, longer ones by a hash;
  // keys that share a prefix, a length or a bucket must still differ.
  HashCreate(1);  // two buckets: long chains
  // The pairs of 7, 8 and 16 bytes differ only in their last byte, on both sides of the seven-byte
  // limit. Nine keys in two buckets put at least five in one chain.
  const std::string_view ids[] = {"",
                                  "A",
                                  "AB",
                                  "ABCDEFG",
                                  "ABCDEFH",
                                  "ABCDEFGH",
                                  "ABCDEFGI",
                                  "ABCDEFGHIJKLMNOP",
                                  "ABCDEFGHIJKLMNOQ"};
  // Each key's position is its own place in the list, so a lookup that stops at the wrong entry
  // returns a different number.
  for (std::size_t k = 0; k < std::size(ids); ++k)
    HashInsert(ids[k], {'I', static_cast<std::int32_t>(k)});
  for (std::size_t k = 0; k < std::size(ids); ++k) {
    const RecordRef* r = HashLookup(ids[k]);
    ASSERT_NE(r, nullptr) << ids[k];
    EXPECT_EQ(r->pos, static_cast<std::int32_t>(k)) << ids[k];
  }
  EXPECT_EQ(HashLookup("ABCDEF"), nullptr);
  EXPECT_EQ(HashLookup("ABCDEFGHIJKLMNO"), nullptr);
  // The explicit length makes this a two-byte key, "A" followed by a zero byte. It must not match
  // the stored "A", so length counts as well as the bytes.
  EXPECT_EQ(HashLookup(std::string_view("A\0", 2)), nullptr);
  // The kind differs from the stored entry, yet the insert still fails: the key alone decides what
  // is a duplicate.
  const Fatal f = ExpectFatal([] { HashInsert("ABCDEFGHIJKLMNOQ", {'F', 0}); });
  EXPECT_EQ(Joined(f), "ERROR, duplicate key value in hash table!\n");
}

// Individuals and families share one key space, so inserting "I1" as a family clashes with the
// individual of that id.
TEST_F(IdIndexTest, DuplicateOfEitherKindEndsTheRun) {
  for (const char* id : {"I1", "F1"}) {
    const Fatal f = ExpectFatal([id] { HashInsert(id, {'F', 0}); });
    EXPECT_EQ(f.status, 1);
    EXPECT_EQ(Joined(f), "ERROR, duplicate key value in hash table!\n");
  }
}

TEST_F(IdIndexTest, FindIndiResolvesOrNamesTheBrokenLink) {
  // An absent reference is no error and gives a null pointer; only a reference that is present but
  // can't be resolved ends the run.
  EXPECT_EQ(FindIndi(Text{}), nullptr);
  EXPECT_EQ(FindIndi(allocstr("I1")), &ged.individual[0]);

  Fatal f = ExpectFatal([] { FindIndi(allocstr("I7")); });
  EXPECT_EQ(f.status, 1);
  EXPECT_EQ(Joined(f),
            "\nStructural problem in GEDCOM file.  A family references\n"
            "individual \"I7\", but an individual with that ID was\n"
            "not found in the GEDCOM file.\n"
            "Please check your genealogy database to ensure that all\n"
            "family/individual links are correct.\n\n"
            "KINLOOM exiting.\n");

  // "F1" is in the index, so this fails on the kind of the entry and gets a different message from
  // an id that isn't found.
  f = ExpectFatal([] { FindIndi(allocstr("F1")); });
  EXPECT_EQ(f.status, 1);
  EXPECT_EQ(Joined(f), "Record \"F1\" is not an individual... error");
}

TEST_F(IdIndexTest, FindFamilyResolvesOrNamesThePerson) {
  Individual& p = ged.individual[0];
  EXPECT_EQ(FindFamily(Text{}, p), nullptr);
  EXPECT_EQ(FindFamily(allocstr("F1"), p), &ged.family[0]);

  Fatal f = ExpectFatal([&p] { FindFamily(allocstr("F9"), p); });
  EXPECT_EQ(f.status, 1);
  // The person passed to FindFamily serves the message. No name has been set yet, so it prints as
  // "(null)".
  EXPECT_EQ(Joined(f),
            "\nError in GEDCOM structure\n"
            "Individual \"(null)\" (id \"I1\") refrences family \"F9\"\n"
            "but no family with that ID was found in GEDCOM file.\n"
            "Please check the family links around that individual,\n"
            "re-extract your GEDCOM file, and try again.\n\n"
            "KINLOOM exiting.\n");

  p.name = allocstr("John /Smith/");
  f = ExpectFatal([&p] { FindFamily(allocstr("F9"), p); });
  EXPECT_NE(Joined(f).find("Individual \"John /Smith/\" (id \"I1\") refrences family \"F9\"\n"),
            std::string::npos);

  f = ExpectFatal([&p] { FindFamily(allocstr("I1"), p); });
  EXPECT_EQ(f.status, 1);
  EXPECT_EQ(Joined(f), "Record \"I1\" is not a Family... error");
}

// Each output line pairs a chain length with the number of buckets that have it. "I1" sits in
// bucket 6 and "F1" in bucket 3, which leaves eight empty chains and two of length 1.
TEST_F(IdIndexTest, StatsCountChainLengths) {
  std::ostringstream out;
  HashStats(out);
  EXPECT_EQ(out.str(),
            "Hash stats---10\n0   --   8\n1   --   2\n2   --   0\n3   --   "
            "0\n4   --   0\n"
            "5   --   0\n6   --   0\n7   --   0\n8   --   0\n9   --   0\n10   "
            "--   0\n");
  HashDestroy();
  // A lookup after the table is destroyed must report the key as missing.
  EXPECT_EQ(HashLookup("I1"), nullptr);
}

class ResolvedTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRun(); }
};

TEST_F(ResolvedTest, ResolvedReferencesGiveTheLookupsAnswers) {
  // Good links, absent ones, and broken ones of every sort, which only fail
  // when they are asked for.
  testing::LoadGedcomText(testing::Lines({"0 @I1@ INDI",
                                          "1 NAME John /Smith/",
                                          "1 FAMS @F1@",
                                          "1 FAMS @F9@",
                                          "1 FAMS @I2@",  //
                                          "0 @I2@ INDI",
                                          "1 NAME Mary /Jones/",
                                          "1 FAMS @F1@",
                                          "1 FAMC @F2@",  //
                                          "0 @I3@ INDI",
                                          "1 NAME Ann /Smith/",
                                          "1 FAMC @F1@",  //
                                          "0 @I4@ INDI",
                                          "1 FAMC @I1@",  //
                                          "0 @F1@ FAM",
                                          "1 HUSB @I1@",
                                          "1 WIFE @I2@",
                                          "1 CHIL @I3@",
                                          "1 CHIL @I7@",
                                          "1 CHIL @F2@",  //
                                          "0 @F2@ FAM",
                                          "1 WIFE @F1@",  //
                                          "0 @VERYLONGFAMILYNAME1@ FAM",
                                          "1 HUSB @I3@"}));
  // Were the table empty, the checks below would be answered by the full lookups and prove nothing
  // about resolved links.
  ASSERT_FALSE(ged.index.resolved.empty());
  const Individual& john = ged.individual[0];
  const Individual& mary = ged.individual[1];
  const Individual& ann = ged.individual[2];
  const Individual& nobody = ged.individual[3];
  const Family& f1 = ged.family[0];
  const Family& f2 = ged.family[1];
  const Family& f3 = ged.family[2];

  EXPECT_EQ(SpouseFamily(john, 0), &f1);
  EXPECT_EQ(SpouseFamily(mary, 0), &f1);
  EXPECT_EQ(FamilyOfChild(ann), &f1);
  EXPECT_EQ(FamilyOfChild(mary), &f2);
  EXPECT_EQ(FamilyOfChild(john), nullptr);  // no FAMC
  EXPECT_EQ(HusbandOf(f1), &john);
  EXPECT_EQ(WifeOf(f1), &mary);
  EXPECT_EQ(ChildOf(f1, 0), &ann);
  EXPECT_EQ(HusbandOf(f2), nullptr);  // no HUSB
  EXPECT_EQ(HusbandOf(f3), &ann);

  // Runs both routes to the same broken link and requires equal status and text. The last check
  // keeps two empty messages from passing as agreement.
  const auto same_failure = [](auto resolved, auto full) {
    const Fatal a = ExpectFatal(resolved);
    const Fatal b = ExpectFatal(full);
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(Joined(a), Joined(b));
    EXPECT_FALSE(Joined(a).empty());
  };
  // John's second FAMS names F9, which doesn't exist, and his third names I2, which is an
  // individual, so both the missing and the wrong-kind failures are compared.
  same_failure([&] { SpouseFamily(john, 1); }, [&] { FindFamily(Fams(john, 1), john); });
  same_failure([&] { SpouseFamily(john, 2); }, [&] { FindFamily(Fams(john, 2), john); });
  same_failure([&] { FamilyOfChild(nobody); }, [&] { FindFamily(nobody.famc, nobody); });
  same_failure([&] { ChildOf(f1, 1); }, [&] { FindIndi(Child(f1, 1)); });
  same_failure([&] { ChildOf(f1, 2); }, [&] { FindIndi(Child(f1, 2)); });
  same_failure([&] { WifeOf(f2); }, [&] { FindIndi(f2.wife); });

  // Without the table every answer comes from the full lookups.
  ged.index.resolved.clear();
  EXPECT_EQ(SpouseFamily(john, 0), &f1);
  EXPECT_EQ(ChildOf(f1, 0), &ann);
  EXPECT_EQ(WifeOf(f1), &mary);
  // I7 is still reported as broken with the table cleared, so the fallback keeps the failure as
  // well as the good answers.
  same_failure([&] { ChildOf(f1, 1); }, [&] { FindIndi(Child(f1, 1)); });
}

}  // namespace
}  // namespace kinloom
