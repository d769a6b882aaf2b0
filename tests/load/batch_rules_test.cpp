// Both passes by the batch mode's rules: what is read, what wins, what is left
// out and the exact warnings, and what is refused.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "diag/warnings.h"
#include "kinloom/driver.h"
#include "load/load_rules.h"
#include "load/loader.h"
#include "load/prescan.h"
#include "load/unidentified.h"
#include "parser/tokenizer.h"
#include "process/pages.h"
#include "test_util.h"
#include "text/escape.h"
#include "utils/fatal.h"
#include "utils/idindex.h"

namespace kinloom {
namespace {

using testing::ExpectFatal;
using testing::Joined;
using testing::Lines;
using testing::ReadFile;

struct Loaded {
  std::optional<std::string> refusal;
  std::string warnings;  // every warning line, as standard error shows them
  std::string console;   // what the passes print on their out
};

// Both passes over bytes by the batch rules, as the batch driver runs them.
Loaded LoadBatch(const std::string& bytes, ReferenceRule refs = ReferenceRule::kLenient,
                 std::size_t buffer_size = 1 << 16, bool show_all = true) {
  const LoadRules rules = BatchLoadRules(refs, NumericRefHtml, "t.ged");
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  std::ostringstream err, out;
  Warnings warnings(&err, show_all);
  GedReader reader(f, buffer_size);
  Loaded result;
  const PrescanFacts facts = PreProcessGed(reader, out, rules, warnings);
  result.refusal = RefusalOf(facts, rules);
  if (!result.refusal) {
    AllocateTables();
    reader.Rewind();
    try {
      LoadGed(reader, out, rules, warnings);
    } catch (...) {
      std::fclose(f);
      throw;
    }
  }
  std::fclose(f);
  warnings.Finish();
  result.warnings = err.str();
  result.console = out.str();
  return result;
}

std::string Fixture(const char* name) {
  return ReadFile(std::filesystem::path(KINLOOM_TEST_DATA) / "lenient" / name);
}

const Individual& Indi(long i) {
  return ged.individual[static_cast<std::size_t>(i)];
}
const Family& Fam(long i) {
  return ged.family[static_cast<std::size_t>(i)];
}

class BatchRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRun(); }
};

TEST_F(BatchRulesTest, LeavesOutWhatDoesNotResolveAndSaysWhere) {
  const Loaded r = LoadBatch(Fixture("broken.ged"));
  EXPECT_EQ(
      r.warnings,
      "kinloom: warning: t.ged:6: person @I1@ names spouse family @F9@, which is no record; "
      "left out\n"
      "kinloom: warning: t.ged:7: person @I1@ names parents' family @I2@, which is a person; "
      "left out\n"
      "kinloom: warning: t.ged:11: identifier @I1@ is used again (first at line 3); both "
      "records are kept, references go to the first\n"
      "kinloom: warning: t.ged:15: family @F1@ names a second husband @I2@; left out, the "
      "husband is @I1@\n"
      "kinloom: warning: t.ged:16: family @F1@ names wife @I8@, which is no record; left out\n"
      "kinloom: warning: t.ged:18: family @F1@ names child @I9@, which is no record; left "
      "out\n"
      "kinloom: warning: t.ged:19: family @F1@ names child @F1@, which is a family; left "
      "out\n"
      "kinloom: warning: t.ged:24: skipped 2 lines that are blank or have no level number, "
      "the first here\n");
  // Every record is kept, the duplicate too; only sound references remain.
  ASSERT_EQ(ged.NumIndivid, 4);
  EXPECT_EQ(Str(Indi(2).name), "Copy /Smith/");
  const Individual& john = Indi(0);
  ASSERT_EQ(john.fams_count, 1);
  EXPECT_EQ(Str(Fams(john, 0)), "F1");
  EXPECT_FALSE(john.famc.present());
  EXPECT_EQ(john.famc_count, 0);
  const Family& f = Fam(0);
  EXPECT_EQ(Str(f.husband), "I1");
  EXPECT_EQ(Str(f.wife), "I2");  // the first WIFE that resolves
  ASSERT_EQ(f.child_count, 1);
  EXPECT_EQ(Str(Child(f, 0)), "I3");
  EXPECT_TRUE(EveryReferenceResolved());
  // The later steps ask for every link and find it.
  EXPECT_EQ(HusbandOf(f), &Indi(0));
  EXPECT_EQ(WifeOf(f), &Indi(1));
  EXPECT_EQ(ChildOf(f, 0), &Indi(3));
  EXPECT_EQ(FamilyOfChild(Indi(3)), &f);
  DeterminePage();
  for (long i = 0; i < ged.NumIndivid; ++i) EXPECT_GE(Indi(i).page, 0) << i;
}

// One line says where, then the dialogue's message follows as it stands.
TEST_F(BatchRulesTest, StrictEndsWithTheDialoguesMessages) {
  Fatal dup = ExpectFatal([] { LoadBatch(Fixture("broken.ged"), ReferenceRule::kStrict); });
  EXPECT_EQ(dup.status, 1);
  EXPECT_EQ(Joined(dup),
            "kinloom: t.ged:11: identifier @I1@ is used again\n"
            "ERROR, duplicate key value in hash table!\n");

  ResetRun();
  const std::string no_child =
      Lines({"0 @I1@ INDI", "1 NAME A /B/", "0 @F1@ FAM", "1 HUSB @I1@", "1 CHIL @I9@", "0 TRLR"});
  Fatal child = ExpectFatal([&] { LoadBatch(no_child, ReferenceRule::kStrict); });
  EXPECT_EQ(child.status, 1);
  EXPECT_EQ(Joined(child),
            "kinloom: t.ged:5: family @F1@ names child @I9@, which is no record\n"
            "\nStructural problem in GEDCOM file.  A family references\n"
            "individual \"I9\", but an individual with that ID was\n"
            "not found in the GEDCOM file.\n"
            "Please check your genealogy database to ensure that all\n"
            "family/individual links are correct.\n\n"
            "KINLOOM exiting.\n");

  ResetRun();
  const std::string no_family = Lines({"0 @I1@ INDI", "1 NAME A /B/", "1 FAMS @I1@", "0 TRLR"});
  Fatal fams = ExpectFatal([&] { LoadBatch(no_family, ReferenceRule::kStrict); });
  EXPECT_EQ(Joined(fams),
            "kinloom: t.ged:3: person @I1@ names spouse family @I1@, which is a person\n"
            "Record \"I1\" is not a Family... error");

  // A further FAMC line, whose line pass 2 keeps.
  ResetRun();
  const std::string famc = Lines({"0 @I1@ INDI", "1 NAME A /B/", "1 FAMS @F1@", "1 FAMC @F1@",
                                  "1 FAMC @F8@", "0 @F1@ FAM", "1 HUSB @I1@", "0 TRLR"});
  Fatal second = ExpectFatal([&] { LoadBatch(famc, ReferenceRule::kStrict); });
  EXPECT_TRUE(Joined(second).starts_with(
      "kinloom: t.ged:5: person @I1@ names parents' family @F8@, which is no record\n"
      "\nError in GEDCOM structure\n"))
      << Joined(second);

  // A second HUSB that resolves is left out in strict runs as well.
  ResetRun();
  const Loaded two = LoadBatch(Lines({"0 @I1@ INDI", "0 @I2@ INDI", "0 @F1@ FAM", "1 HUSB @I1@",
                                      "1 HUSB @I2@", "1 HUSB @I1@", "0 TRLR"}),
                               ReferenceRule::kStrict);
  EXPECT_EQ(two.warnings,
            "kinloom: warning: t.ged:3: family @F1@ names husband @I1@, whose record does not "
            "name the family; joined both ways\n"
            "kinloom: warning: t.ged:5: family @F1@ names a second husband @I2@; left out, the "
            "husband is @I1@\n");
  EXPECT_EQ(Str(Fam(0).husband), "I1");
}

TEST_F(BatchRulesTest, ASecondHusbandStandsInForAFirstThatIsNoRecord) {
  const Loaded r = LoadBatch(Lines({"0 @I1@ INDI", "1 FAMC @F7@", "1 FAMC @F1@", "1 FAMC @F2@",
                                    "0 @I2@ INDI", "0 @F1@ FAM", "1 HUSB @I7@", "1 HUSB @I2@",
                                    "1 CHIL @I1@", "0 @F2@ FAM", "1 CHIL @I1@", "0 TRLR"}));
  EXPECT_EQ(
      r.warnings,
      "kinloom: warning: t.ged:2: person @I1@ names parents' family @F7@, which is no record; "
      "left out\n"
      "kinloom: warning: t.ged:6: family @F1@ names husband @I2@, whose record does not name "
      "the family; joined both ways\n"
      "kinloom: warning: t.ged:7: family @F1@ names husband @I7@, which is no record; left "
      "out\n");
  EXPECT_EQ(Str(Fam(0).husband), "I2");
  EXPECT_EQ(Str(Indi(0).famc), "F1");  // the first FAMC that resolves
  EXPECT_GT(Indi(0).famc_count, 0);
}

TEST_F(BatchRulesTest, RecordsAreToldByTheirTag) {
  const std::string file = Fixture("note-indi.ged");
  const Loaded r = LoadBatch(file);
  EXPECT_EQ(r.warnings, "");
  EXPECT_EQ(ged.MAX_INDIVIDUALS, 3);
  EXPECT_EQ(ged.NumIndivid, 2);
  EXPECT_EQ(Str(Indi(0).id), "I1");
  // A file without families makes an entry for each person.
  DeterminePage();
  EXPECT_EQ(ged.pctr, 2);
  EXPECT_NE(Indi(0).page, Indi(1).page);

  // The classic rules count the note as an individual, as they always did.
  ResetRun();
  testing::LoadGedcomText(file);
  EXPECT_EQ(ged.MAX_INDIVIDUALS, 4);
}

TEST_F(BatchRulesTest, TheFirstOfSeveralValuesWins) {
  LoadBatch(Fixture("preferred.ged"));
  const Individual& p = Indi(0);
  EXPECT_EQ(Str(p.name), "John William /Smith/");
  EXPECT_EQ(Str(p.title), "Sir");
  EXPECT_EQ(Str(p.birth_date), "1 JAN 1900");
  EXPECT_EQ(Str(p.birth_place), "Boston");
  // The first death has a place and no date; the second's date is not its.
  EXPECT_EQ(Str(p.death_place), "Leeds");
  EXPECT_FALSE(p.death_date.present());
  EXPECT_EQ(Str(Fam(0).marriage_date), "1925");
  EXPECT_FALSE(Fam(0).marriage_place.present());

  // The classic rules keep the last.
  ResetRun();
  testing::LoadGedcomText(Fixture("preferred.ged"));
  EXPECT_EQ(Str(Indi(0).name), "Jack //");
  EXPECT_EQ(Str(Indi(0).birth_place), "York");
  EXPECT_EQ(Str(Indi(0).death_date), "1980");
  EXPECT_EQ(Str(Fam(0).marriage_place), "Rome");
}

TEST_F(BatchRulesTest, EveryLineEndAndLeadingBlanks) {
  // CR alone, CR LF and LF, a UTF-8 byte-order mark, blanks and tabs before
  // the level; every buffer size, so that a CR LF pair is split across blocks.
  const std::string file =
      "\xEF\xBB\xBF"
      "0 HEAD\r1 CHAR UTF-8\r\n0 @I1@ INDI\n  1 NAME Ann /Lee/\r\t1 BIRT\r\n \t2 DATE 1900\r"
      "0 @I2@ INDI\r\r\n1 NAME Bob /Lee/\r0 TRLR\r";
  for (const std::size_t size :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{1} << 16}) {
    ResetRun();
    const Loaded r = LoadBatch(file, ReferenceRule::kLenient, size);
    EXPECT_EQ(r.warnings,
              "kinloom: warning: t.ged:8: skipped 1 line that is blank or has no level number\n")
        << size;
    ASSERT_EQ(ged.NumIndivid, 2) << size;
    EXPECT_EQ(Str(Indi(0).name), "Ann /Lee/") << size;
    EXPECT_EQ(Str(Indi(0).birth_date), "1900") << size;
    EXPECT_EQ(Str(Indi(1).name), "Bob /Lee/") << size;
  }
}

// Only the first warnings of a kind are shown, so only those are kept; they
// are the first by line although the check meets the people's first.
TEST_F(BatchRulesTest, PastTheCapTheFirstByLineAreShownAndTheOthersCounted) {
  std::string file;
  for (int k = 1; k <= 6; ++k) file += Format("0 @F%d@ FAM\n1 HUSB @I3@\n1 CHIL @C%d@\n", k, k);
  file += "0 @I1@ INDI\n";
  for (int k = 1; k <= 12; ++k) file += Format("1 FAMS @G%d@\n", k);
  file += Lines({"0 @I2@ INDI", "1 FAMS @G13@", "1 FAMC @G14@", "0 @I3@ INDI", "0 TRLR"});
  const Loaded r = LoadBatch(file, ReferenceRule::kLenient, 1 << 16, false);
  std::string want =
      "kinloom: warning: t.ged:1: family @F1@ names husband @I3@, whose record does not name the "
      "family; joined both ways (6 links given from one side only in all)\n";
  for (int k = 1; k <= 6; ++k) {
    want += Format(
        "kinloom: warning: t.ged:%d: family @F%d@ names child @C%d@, which is no record; "
        "left out\n",
        3 * k, k, k);
  }
  for (int k = 1; k <= 4; ++k) {
    want += Format(
        "kinloom: warning: t.ged:%d: person @I1@ names spouse family @G%d@, which is no "
        "record; left out\n",
        19 + k, k);
  }
  want +=
      "kinloom: warning: ... and 10 more broken-reference warnings (--verbose shows them all)\n";
  EXPECT_EQ(r.warnings, want);
}

TEST_F(BatchRulesTest, LongLinesAreReadWhole) {
  // A note line of three megabytes passes without a word; a NAME of 200,000
  // characters is kept up to what the text store holds of its page forms, cut
  // before a whole character.
  const std::string note(3'000'000, 'n');
  std::string name = "x" + std::string(100'000, '\xC3');
  for (std::size_t i = 2; i < name.size(); i += 2) name[i] = '\xA9';  // "x" and then "é"s
  name += std::string(100'000, 'a');
  const Loaded r = LoadBatch(
      Lines({"0 @N1@ NOTE " + note, "0 @I1@ INDI", "1 NAME " + name,
             "1 TITL " + std::string(200'000, 't'), "0 @I2@ INDI", "1 NAME Bob /Lee/", "0 TRLR"}),
      ReferenceRule::kLenient, 4096);
  EXPECT_EQ(r.warnings,
            "kinloom: warning: t.ged:3: the NAME of @I1@ is 200001 bytes long; only its first "
            "10921 are used\n"
            "kinloom: warning: t.ged:4: the TITL of @I1@ is 200000 bytes long; only its first "
            "10922 are used\n");
  ASSERT_EQ(ged.NumIndivid, 2);
  EXPECT_EQ(Str(Indi(0).name), name.substr(0, 10921));
  EXPECT_EQ(Str(Indi(0).title).size(), 10922u);
  EXPECT_EQ(Str(Indi(1).name), "Bob /Lee/");
}

TEST_F(BatchRulesTest, RefusesFilesWithoutPeopleOrWithoutGedcomLines) {
  struct Case {
    std::string bytes;
    const char* refusal;
  };
  const Case kCases[] = {
      {"", "t.ged is empty"},
      {"<!DOCTYPE html>\n<html><body>0 @I1@ INDI</body></html>\n",
       "t.ged is not a GEDCOM file: its first line, \"<!DOCTYPE html>\", does not begin with a "
       "level number"},
      {"\x7F"
       "ELF\x02\x01\x01\0\0\0",
       "t.ged is not a GEDCOM file: its first line does not "
       "begin with a level number but with binary data"},
      {Lines({"0 HEAD", "0 @F1@ FAM", "0 @N1@ NOTE INDI", "0 TRLR"}),
       "no individual records in t.ged"},
  };
  for (const Case& c : kCases) {
    ResetRun();
    EXPECT_EQ(LoadBatch(c.bytes).refusal.value_or("(none)"), c.refusal);
  }
  ResetRun();
  EXPECT_FALSE(LoadBatch(Lines({"0 HEAD", "0 @I1@ INDI", "0 TRLR"})).refusal);
}

// Every real file that holds an individual record loads by the lenient rules
// without a fatal condition; the bytes are read as they stand (the UTF-16
// files need the decoder and are then refused here).
TEST_F(BatchRulesTest, EverySharedFileWithAPersonLoads) {
  const std::filesystem::path dir(KINLOOM_SHARED_GEDCOM);
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "shared GEDCOM files not found at " << dir;
  long files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 4 ||
        (name.substr(name.size() - 4) != ".ged" && name.substr(name.size() - 4) != ".GED"))
      continue;
    ResetRun();
    const std::string bytes = ReadFile(entry.path());
    const bool utf16 = bytes.find(std::string("0\0 \0H\0E\0A\0D", 11)) != std::string::npos ||
                       bytes.find(std::string("\0"
                                              "0\0 \0H\0E\0A\0D",
                                              11)) != std::string::npos;
    Loaded r;
    try {
      r = LoadBatch(bytes);
    } catch (const Fatal& f) {
      ADD_FAILURE() << name << ": " << Joined(f);
      continue;
    }
    ++files;
    if (utf16) continue;
    const bool person = bytes.find(" INDI") != std::string::npos;
    if (r.refusal) {
      EXPECT_FALSE(person && *r.refusal == "no individual records in t.ged") << name;
      continue;
    }
    EXPECT_GT(ged.NumIndivid, 0) << name;
    EXPECT_TRUE(EveryReferenceResolved()) << name;
    DeterminePage();
    for (long i = 0; i < ged.NumIndivid; ++i) ASSERT_GE(Indi(i).page, 0) << name << " " << i;
  }
  EXPECT_GT(files, 50);
}

}  // namespace
}  // namespace kinloom

namespace kinloom {
namespace {

// GEDCOM 7 escapes only a value's leading '@'; earlier versions double every
// '@' of a value. NAME, TITL, DATE and PLAC are stored decoded; the dialogue
// keeps them as read.
TEST_F(BatchRulesTest, EscapedAtSignsAreReadByTheFilesVersion) {
  struct Case {
    const char* version;  // nullptr: a header without GEDC
    const char* name;
    const char* place;
    const char* title;
    const char* want_name;
    const char* want_place;
    const char* want_title;
  };
  const Case kCases[] = {
      {"7.0", "@@Joe /Roe/", "@@home", "a@@b", "@Joe /Roe/", "@home", "a@@b"},
      {"5.5.1", "@@Joe /Roe/", "@@home", "a@@b@@@@c", "@Joe /Roe/", "@home", "a@b@@c"},
      {nullptr, "Jo@@e /Roe/", "x@@", "@@", "Jo@e /Roe/", "x@", "@"},
  };
  for (const Case& c : kCases) {
    const std::string file =
        Lines({"0 HEAD", c.version ? "1 GEDC" : "1 CHAR UTF-8",
               c.version ? std::string("2 VERS ") + c.version : "1 SOUR X", "0 @I1@ INDI",
               std::string("1 NAME ") + c.name, std::string("1 TITL ") + c.title, "1 BIRT",
               std::string("2 PLAC ") + c.place, "2 DATE @#DJULIAN@ 1 JAN 1700", "0 TRLR"});
    ResetRun();
    EXPECT_EQ(LoadBatch(file).warnings, "");
    EXPECT_EQ(Str(Indi(0).name), c.want_name) << file;
    EXPECT_EQ(Str(Indi(0).birth_place), c.want_place) << file;
    EXPECT_EQ(Str(Indi(0).title), c.want_title) << file;
    EXPECT_EQ(Str(Indi(0).birth_date), "@#DJULIAN@ 1 JAN 1700") << file;
    ResetRun();
    testing::LoadGedcomText(file);
    EXPECT_EQ(Str(Indi(0).name), c.name);
  }
}

// Records without identifier are loaded under one that no file can write,
// which the index holds so that the links joined to them resolve, and which
// is never shown as theirs.
TEST_F(BatchRulesTest, RecordsWithoutIdentifierAreKept) {
  const std::string file =
      Lines({"0 HEAD", "1 GEDC", "2 VERS 7.0", "0 INDI", "1 NAME Ann /Lee/", "1 FAMC @F1@",
             "1 FAMS @F9@", "0 @I0@ INDI", "1 NAME Bob /Lee/", "0 INDI", "1 NAME Cy /Lee/", "0 FAM",
             "1 HUSB @I0@", "0 @F1@ FAM", "1 WIFE @I0@", "0 TRLR"});
  const Loaded r = LoadBatch(file);
  EXPECT_EQ(ged.MAX_INDIVIDUALS, 4);
  EXPECT_EQ(ged.MAX_FAMILIES, 3);
  ASSERT_EQ(ged.NumIndivid, 3);
  ASSERT_EQ(ged.NumFamily, 2);
  EXPECT_EQ(Str(Indi(0).id), "@I0");
  EXPECT_EQ(Str(Indi(1).id), "I0");
  EXPECT_EQ(Str(Indi(2).id), "@I1");
  EXPECT_EQ(Str(Fam(0).id), "@F0");
  EXPECT_EQ(WrittenId(Indi(0).id), "");
  EXPECT_EQ(WrittenId(Indi(1).id), "I0");
  EXPECT_EQ(UnidentifiedPosition(Str(Indi(2).id)), std::optional<std::size_t>(1));
  EXPECT_EQ(UnidentifiedPosition("I0"), std::nullopt);
  EXPECT_EQ(Str(Indi(2).name), "Cy /Lee/");
  // The warnings name the record by its line, never by the made-up identifier.
  EXPECT_EQ(r.warnings,
            "kinloom: warning: t.ged:7: person (no identifier) names spouse family @F9@, which "
            "is no record; left out\n"
            "kinloom: warning: t.ged:12: family (no identifier) names husband @I0@, whose "
            "record does not name the family; joined both ways (3 links given from one side "
            "only in all)\n");
  // HUSB @I0@ of the family without identifier reaches Bob, and is joined
  // back to him through the family's own identifier.
  EXPECT_EQ(HusbandOf(Fam(0)), &Indi(1));
  ASSERT_EQ(Indi(1).fams_count, 2);
  EXPECT_EQ(SpouseFamily(Indi(1), 0), &Fam(0));
  EXPECT_EQ(SpouseFamily(Indi(1), 1), &Fam(1));
  EXPECT_EQ(ChildOf(Fam(1), 0), &Indi(0));
  EXPECT_TRUE(EveryReferenceResolved());

  // The dialogue passes over them, as it always did.
  ResetRun();
  testing::LoadGedcomText(file);
  EXPECT_EQ(ged.NumIndivid, 1);
}

// @VOID@ points nowhere on purpose: neither a warning nor, with --strict,
// the end of the run; a VOID that is a record's identifier is a reference.
TEST_F(BatchRulesTest, TheVoidPointerIsEmpty) {
  const std::string file =
      Lines({"0 HEAD", "1 GEDC", "2 VERS 7.0", "0 @I1@ INDI", "1 FAMS @VOID@", "1 FAMS @F1@",
             "1 FAMC @VOID@", "1 FAMC @F2@", "0 @I2@ INDI", "1 FAMS @F1@", "0 @F1@ FAM",
             "1 HUSB @I1@", "1 WIFE @VOID@", "1 WIFE @I2@", "1 CHIL @VOID@", "0 @F2@ FAM",
             "1 HUSB @VOID@", "1 CHIL @I1@", "0 TRLR"});
  for (const ReferenceRule rule : {ReferenceRule::kLenient, ReferenceRule::kStrict}) {
    ResetRun();
    EXPECT_EQ(LoadBatch(file, rule).warnings, "");
    ASSERT_EQ(Indi(0).fams_count, 1);
    EXPECT_EQ(SpouseFamily(Indi(0), 0), &Fam(0));
    EXPECT_EQ(FamilyOfChild(Indi(0)), &Fam(1));
    EXPECT_EQ(WifeOf(Fam(0)), &Indi(1));
    EXPECT_EQ(Fam(0).child_count, 0);
    EXPECT_FALSE(Fam(1).husband.present());
    EXPECT_TRUE(EveryReferenceResolved());
  }
  ResetRun();
  LoadBatch(Lines({"0 @VOID@ INDI", "0 @F1@ FAM", "1 HUSB @VOID@", "0 TRLR"}));
  EXPECT_EQ(HusbandOf(Fam(0)), &Indi(0));
}

// Each direction of a one-sided link, joined so that both ends name each
// other, and what the records cannot hold left as it is.
TEST_F(BatchRulesTest, OneSidedLinksAreJoinedBothWays) {
  struct Case {
    const char* what;
    std::string file;
    const char* warnings;
    std::function<void()> check;
  };
  const std::string people =
      Lines({"0 @I1@ INDI", "1 SEX M", "0 @I2@ INDI", "1 SEX F", "0 @I3@ INDI"});
  const Case kCases[] = {
      {"HUSB and WIFE without FAMS",
       people + Lines({"0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "0 TRLR"}),
       "kinloom: warning: t.ged:6: family @F1@ names husband @I1@, whose record does not name "
       "the family; joined both ways (2 links given from one side only in all)\n",
       [] {
         ASSERT_EQ(Indi(0).fams_count, 1);
         EXPECT_EQ(SpouseFamily(Indi(0), 0), &Fam(0));
         ASSERT_EQ(Indi(1).fams_count, 1);
         EXPECT_EQ(SpouseFamily(Indi(1), 0), &Fam(0));
       }},
      {"CHIL without FAMC", people + Lines({"0 @F1@ FAM", "1 CHIL @I3@", "0 TRLR"}),
       "kinloom: warning: t.ged:6: family @F1@ names child @I3@, whose record does not name "
       "the family; joined both ways\n",
       [] {
         EXPECT_EQ(FamilyOfChild(Indi(2)), &Fam(0));
         EXPECT_EQ(Indi(2).famc_count, 1);
       }},
      {"FAMS without HUSB or WIFE: the place the SEX suggests, else the free one",
       Lines({"0 @I1@ INDI", "1 SEX F", "1 FAMS @F1@", "1 FAMS @F2@", "0 @I2@ INDI", "1 FAMS @F2@",
              "1 FAMS @F3@", "0 @I3@ INDI", "1 SEX M", "1 FAMS @F3@", "0 @F1@ FAM", "0 @F2@ FAM",
              "0 @F3@ FAM", "0 TRLR"}),
       "kinloom: warning: t.ged:1: person @I1@ names spouse family @F1@, which does not name "
       "the person; joined both ways (5 links given from one side only in all)\n",
       [] {
         EXPECT_EQ(WifeOf(Fam(0)), &Indi(0));
         EXPECT_FALSE(Fam(0).husband.present());
         EXPECT_EQ(WifeOf(Fam(1)), &Indi(0));
         EXPECT_EQ(HusbandOf(Fam(1)), &Indi(1));
         // I2, whose SEX says neither, comes last: the husband's place is
         // I3's, whose SEX is M.
         EXPECT_EQ(HusbandOf(Fam(2)), &Indi(2));
         EXPECT_EQ(WifeOf(Fam(2)), &Indi(1));
       }},
      {"FAMC without CHIL, the further FAMC lines too",
       Lines({"0 @I1@ INDI", "1 FAMC @F1@", "1 FAMC @F2@", "0 @I2@ INDI", "1 FAMC @F2@",
              "0 @F1@ FAM", "0 @F2@ FAM", "1 CHIL @I2@", "0 TRLR"}),
       "kinloom: warning: t.ged:1: person @I1@ names parents' family @F1@, which does not "
       "name the person; joined both ways (2 links given from one side only in all)\n",
       [] {
         ASSERT_EQ(Fam(0).child_count, 1);
         EXPECT_EQ(ChildOf(Fam(0), 0), &Indi(0));
         ASSERT_EQ(Fam(1).child_count, 2);
         EXPECT_EQ(ChildOf(Fam(1), 0), &Indi(1));  // the family's own order first
         EXPECT_EQ(ChildOf(Fam(1), 1), &Indi(0));
       }},
      {"left as they are: a second parents' family, a family of two others, a duplicate",
       Lines({"0 @I1@ INDI", "1 FAMS @F1@", "0 @I2@ INDI", "1 FAMS @F1@", "0 @I3@ INDI",
              "1 FAMS @F1@", "1 FAMC @F2@", "0 @I3@ INDI", "1 FAMS @F2@", "0 @F1@ FAM",
              "1 HUSB @I1@", "1 WIFE @I2@", "0 @F2@ FAM", "1 CHIL @I3@", "0 @F3@ FAM",
              "1 CHIL @I3@", "0 TRLR"}),
       "kinloom: warning: t.ged:8: identifier @I3@ is used again (first at line 5); both "
       "records are kept, references go to the first\n",
       [] {
         EXPECT_EQ(Fam(0).child_count, 0);
         EXPECT_EQ(Str(Fam(0).husband), "I1");
         EXPECT_EQ(Str(Fam(0).wife), "I2");
         EXPECT_EQ(FamilyOfChild(Indi(2)), &Fam(1));
         EXPECT_FALSE(Fam(1).husband.present());
         EXPECT_FALSE(Fam(1).wife.present());
         EXPECT_EQ(Fam(2).child_count, 1);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ResetRun();
    EXPECT_EQ(LoadBatch(c.file).warnings, c.warnings);
    c.check();
    EXPECT_TRUE(EveryReferenceResolved());
    // Every link now has its two ends.
    for (long f = 0; f < ged.NumFamily; ++f) {
      for (std::int32_t k = 0; k < Fam(f).child_count; ++k) {
        const Individual* child = ChildOf(Fam(f), k);
        EXPECT_TRUE(child->famc.present()) << f << " " << k;
      }
    }
    // The strict rules join them alike (where nothing ends the run).
    if (std::string_view(c.warnings).find("used again") != std::string_view::npos) continue;
    ResetRun();
    EXPECT_EQ(LoadBatch(c.file, ReferenceRule::kStrict).warnings, c.warnings);
  }
}

// The GEDCOM 7 files load without the old faults: no warning for @VOID@, no
// record without identifier passed over, no "@@" left in a stored value.
TEST_F(BatchRulesTest, TheSharedGedcom7FilesLoadWithoutFaults) {
  const std::filesystem::path shared = std::filesystem::path(KINLOOM_SHARED_GEDCOM).parent_path();
  std::vector<std::filesystem::path> files;
  for (const std::string& name : testing::GedcomFilesIn(shared / "gedcom7"))
    files.push_back(shared / "gedcom7" / name);
  if (files.empty()) GTEST_SKIP() << "shared GEDCOM 7 files not found beside " << shared;
  files.push_back(std::filesystem::path(KINLOOM_SHARED_GEDCOM) / "voidptr.ged");
  for (const std::filesystem::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    const std::string text = testing::DecodedFile(path);
    long records = 0;  // INDI records, with or without identifier
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find('\n', at), text.size());
      const std::string_view line(text.data() + at, end - at);
      if (line.starts_with("0 INDI") || (line.starts_with("0 @") && line.ends_with(" INDI")))
        ++records;
      at = end + 1;
    }
    ResetRun();
    const Loaded r = LoadBatch(text);
    EXPECT_EQ(r.warnings.find("broken"), std::string::npos) << r.warnings;
    EXPECT_EQ(r.warnings.find("VOID"), std::string::npos) << r.warnings;
    EXPECT_EQ(ged.NumIndivid, records);
    for (long i = 0; i < ged.NumIndivid; ++i) {
      for (const Text t : {Indi(i).name, Indi(i).title, Indi(i).birth_date, Indi(i).birth_place,
                           Indi(i).death_date, Indi(i).death_place})
        EXPECT_EQ(Str(t).find("@@"), std::string_view::npos) << Str(t);
    }
    EXPECT_TRUE(ged.NumIndivid == 0 || EveryReferenceResolved());
  }
}

}  // namespace
}  // namespace kinloom
