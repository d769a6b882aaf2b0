// Damaged, hostile and oversized GEDCOM files, run end to end in-process with
// the default settings and a title. Each case states the exact console from
// the line after the confirmed dialogue to the end, and the exit status: no
// input may crash, hang, or end in a status that disagrees with its lines.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "load/loader.h"
#include "load/prescan.h"
#include "parser/tokenizer.h"
#include "test_util.h"
#include "utils/fatal.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;
using testing::DefaultAnswers;
using testing::Lines;
using testing::ReadFile;
using testing::RunInProcess;
using testing::RunResult;
using testing::ScopedTempDir;
using testing::WriteFile;

using testing::kConfirmed;
using testing::kSep;

const std::string kUnusable =
    "Error detected reading GEDCOM file, possible incorrect\n"
    "gedcom format, empty file, or non-gedcom file.\n"
    "KINLOOM aborting\n";
const std::string kDuplicate = "ERROR, duplicate key value in hash table!\n";
const std::string kAscii = "   GEDCOM file using ASCII character set.\n";
const std::string kUnknown = "   GEDCOM file using UNKNOWN character set.  Treating as ASCII.\n";

// A dot after every 501st line of a pass, then the line end.
std::string Dots(long lines) {
  return std::string(static_cast<std::size_t>(lines / 501), '.') + "\n";
}

long LinesOf(std::string_view ged) {
  long n = 0;
  for (const char c : ged) n += c == '\n' ? 1 : 0;
  return n;
}

std::string Pass1(long lines, long people, long families) {
  return "...Processing GEDCOM (pass 1/2)\n" + Dots(lines) +
         Format("   Max number of Individuals = %7li\n", people) +
         Format("   Max number of Families    = %7li\n", families);
}

std::string Pass2Start() {
  return "...Allocating internal data structures\n...Processing GEDCOM (pass "
         "2/2)\n";
}

// Both passes over a usable file and the character-set report.
std::string Loaded(long lines, long people, long families, const std::string& char_set = kAscii) {
  return Pass1(lines, people, families) + Pass2Start() + Dots(lines) + char_set;
}

const std::string kToPlacement = "...Parsing names\n...Determining page locations\n";

std::string Sorted(long valid, long families) {
  return kToPlacement + "...Sorting Database\n...Determining valid individuals\n" +
         Format("   Number of Individuals : %7li\n", valid) +
         Format("   Number of Families    : %7li\n", families) + "...Sorting names\n";
}

const std::string kToDataPages =
    "...Generating index files\n...Generating surname list\n...Generating data "
    "pages\n";
const std::string kReportAndClose = kToDataPages + "...Generating main page\n...Done!\n" + kSep +
                                    "The output HTML files can be found in the HTML subdirectory.\n"
                                    "Thank you for using KINLOOM!\n";

std::string Completed(long lines, long people, long families, long valid,
                      const std::string& char_set = kAscii) {
  return Loaded(lines, people, families, char_set) + Sorted(valid, families) + kReportAndClose;
}

std::string MissingPerson(const std::string& id) {
  return "\nStructural problem in GEDCOM file.  A family references\n"
         "individual \"" +
         id +
         "\", but an individual with that ID was\n"
         "not found in the GEDCOM file.\n"
         "Please check your genealogy database to ensure that all\n"
         "family/individual links are correct.\n\n"
         "KINLOOM exiting.\n";
}

std::string MissingFamily(const std::string& name, const std::string& id,
                          const std::string& family) {
  return "\nError in GEDCOM structure\n"
         "Individual \"" +
         name + "\" (id \"" + id + "\") refrences family \"" + family +
         "\"\n"
         "but no family with that ID was found in GEDCOM file.\n"
         "Please check the family links around that individual,\n"
         "re-extract your GEDCOM file, and try again.\n\n"
         "KINLOOM exiting.\n";
}

// The console from the line after the confirmed summary on.
std::string AfterDialogue(const std::string& console) {
  const std::size_t at = console.rfind(kConfirmed);
  return at == std::string::npos ? "(dialogue not confirmed)\n" + console
                                 : console.substr(at + kConfirmed.size());
}

std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

long Count(std::string_view text, std::string_view what) {
  long n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + what.size()))
    ++n;
  return n;
}

// The usable couple that most cases damage in one place.
std::string Couple(std::string_view extra_in_wife = "") {
  return Lines({"0 HEAD", "1 CHAR ASCII", "0 @I1@ INDI", "1 NAME John /Smith/", "1 FAMS @F1@",
                "0 @I2@ INDI", "1 NAME Mary /Jones/", "1 FAMS @F1@"}) +
         std::string(extra_in_wife) + Lines({"0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "0 TRLR"});
}

std::string RandomBytes() {
  std::mt19937 gen(20261222);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes;
  while (bytes.size() < 100000 || bytes.find("INDI") != std::string::npos ||
         bytes.find("FAM") != std::string::npos) {
    if (bytes.size() >= 100000) bytes.clear();
    const char c = static_cast<char>(byte(gen));
    if (c != '\x1a') bytes += c;  // so that the whole file is read
  }
  return bytes;
}

struct Case {
  const char* what;
  std::string ged;
  int status;
  std::string console;  // after the dialogue
};

std::vector<Case> Cases() {
  using namespace std::string_literals;
  std::vector<Case> cases;
  cases.push_back({"empty file", "", 1, Pass1(0, 0, 0) + kUnusable});

  // Neither "INDI" nor "FAM" occurs in these bytes, so nothing is counted.
  const std::string random = RandomBytes();
  cases.push_back({"random bytes", random, 1, Pass1(LinesOf(random), 0, 0) + kUnusable});

  // A NUL ends the used text of its line: the record line behind it, the
  // second surname and the hidden family are never seen.
  cases.push_back({"NUL bytes inside lines",
                   "0 HEAD\n1 CHAR ASCII\n0 @I1@ INDI\0 0 @X1@ FAM\n1 NAME "
                   "John /Smith/\0/Wrong/\n"
                   "1 FAMS @F1@\n0 @I2@ INDI\n1 NAME Mary\0 /Jones/\n1 FAMS "
                   "@F1@\n\0 0 @I3@ INDI\n"
                   "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n"s,
                   0, Completed(13, 2, 1, 2)});

  const std::string couple = Couple();
  cases.push_back({"Ctrl-Z in the middle ends the input",
                   couple + "\x1a" + Lines({"0 @I3@ INDI", "1 NAME Late /Comer/", "0 @F2@ FAM"}), 0,
                   Completed(LinesOf(couple), 2, 1, 2)});
  cases.push_back({"Ctrl-Z before the family",
                   couple.substr(0, couple.find("0 @F1@")) + "\x1a" + "0 @F1@ FAM\n", 1,
                   Pass1(8, 2, 0) + kUnusable});

  // Every CR is dropped, so the file is a single line "0 HEAD1 CHAR ...".
  std::string cr_only = couple;
  for (char& c : cr_only) c = c == '\n' ? '\r' : c;
  cases.push_back({"CR-only line ends", cr_only, 1, Pass1(1, 0, 0) + kUnusable});

  // Only the first 127 characters of a line are used; the rest of it is
  // neither a record nor a second line.
  const std::string long_line = "1 NOTE " + std::string(100000, 'x') + " 0 @I9@ INDI\n";
  const std::string long_name = "1 NAME Jo /" + std::string(100000, 'L') + "/\n";
  cases.push_back(
      {"100,000-character lines", Couple(long_line + long_name), 0, Completed(14, 2, 1, 2)});

  // "00" and "10" have their token two characters behind the first digit: it
  // is empty, so neither record line counts; "01 NAME" names nobody, and a
  // person without a name is left out.
  cases.push_back({"two-digit levels",
                   Couple(Lines({"00 @I3@ INDI", "10 @I4@ INDI", "12 NAME Fred /Fake/"})) +
                       Lines({"0 @I5@ INDI", "01 NAME Nobody /Known/", "00 @F2@ FAM"}),
                   0, Completed(18, 3, 1, 2)});

  // Text before the first digit is passed over; a line with no digit at all
  // is no line of the file.
  cases.push_back({"lines without levels",
                   Lines({"HEAD", "garbage", "", "@IX@ INDI", "  NAME /Lost/"}) +
                       Couple("x1 NAME Mary /Jones/\n"),
                   0, Completed(18, 2, 1, 2)});

  cases.push_back({"identifiers with bytes of 128 and more",
                   Lines({"0 HEAD",
                          "0 @I\xe9"
                          "1@ INDI",
                          "1 NAME John /Smith/",
                          "1 FAMS @\xff"
                          "F1@",
                          "0 @I2\x80@ INDI", "1 NAME Mary /Jones/", "1 FAMS @F1@",
                          "0 @F\xc3\xa9"
                          "1@ FAM",
                          "1 HUSB @I1@",
                          "1 WIFE @I\x81"
                          "2@",
                          "0 TRLR"}),
                   0, Completed(11, 2, 1, 2, kUnknown)});
  cases.push_back({"identifiers equal once the high bytes are gone",
                   Couple(Lines({"0 @I\x80"
                                 "1@ INDI",
                                 "1 NAME Other /One/"})),
                   1, Pass1(14, 3, 1) + Pass2Start() + kDuplicate});
  cases.push_back(
      {"one identifier for a person and a family",
       Lines({"0 @X1@ INDI", "1 NAME A /B/", "0 @I2@ INDI", "1 NAME C /D/", "0 @X1@ FAM"}), 1,
       Pass1(5, 2, 1) + Pass2Start() + kDuplicate});

  cases.push_back({"a husband who is not in the file",
                   Lines({"0 @I1@ INDI", "1 NAME John /Smith/", "1 FAMS @F1@", "0 @I2@ INDI",
                          "1 NAME Ann /Smith/", "0 @F1@ FAM", "1 HUSB @I9@", "1 WIFE @I1@"}),
                   1, Loaded(8, 2, 1, kUnknown) + kToPlacement + MissingPerson("I9")});
  cases.push_back({"a child who is not in the file",
                   Couple().insert(Couple().find("0 TRLR"), "1 CHIL @I7@\n"), 1,
                   Loaded(13, 2, 1) + Sorted(2, 1) + kToDataPages + MissingPerson("I7")});
  cases.push_back({"a spouse family that is not in the file",
                   Couple(Lines({"0 @I3@ INDI", "1 NAME Tom /Lee/", "1 FAMS @F9@"})), 1,
                   Loaded(15, 3, 1) + kToPlacement + MissingFamily("Tom /Lee/", "I3", "F9")});
  cases.push_back({"a parents' family that is not in the file",
                   Couple(Lines({"0 @I3@ INDI", "1 NAME Tom /Lee/", "1 FAMC @F9@"})), 1,
                   Loaded(15, 3, 1) + kToPlacement + MissingFamily("Tom /Lee/", "I3", "F9")});
  // No line end after the message.
  cases.push_back({"a FAMS that names an individual",
                   Couple(Lines({"0 @I5@ INDI", "1 NAME Tom /Lee/", "0 @I3@ INDI",
                                 "1 NAME Ann /Lee/", "1 FAMS @I5@"})),
                   1, Loaded(17, 4, 1) + kToPlacement + "Record \"I5\" is not a Family... error"});
  cases.push_back(
      {"a HUSB that names a family",
       Lines({"0 @I1@ INDI", "1 NAME John /Smith/", "1 FAMS @F1@", "0 @I2@ INDI",
              "1 NAME Ann /Smith/", "0 @F1@ FAM", "1 HUSB @F1@", "1 WIFE @I1@"}),
       1,
       Loaded(8, 2, 1, kUnknown) + kToPlacement + "Record \"F1\" is not an individual... error"});

  // He is the husband and the child of one family, and his own father.
  cases.push_back(
      {"a person who is his own parent",
       Lines({"0 @I1@ INDI", "1 NAME Adam /First/", "1 FAMS @F1@", "1 FAMC @F1@", "0 @I2@ INDI",
              "1 NAME Eve /First/", "1 FAMS @F1@", "0 @I3@ INDI", "1 NAME Cain /First/",
              "1 FAMC @F2@", "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I1@",
              "0 @F2@ FAM", "1 HUSB @I3@", "1 CHIL @I3@"}),
       0, Completed(17, 3, 2, 3, kUnknown)});

  // Cut after a complete line without its line end, or inside an identifier,
  // which then runs to the end of the text.
  const std::string cut = couple.substr(0, couple.find("1 WIFE @I2@") + 11);
  cases.push_back(
      {"a file that stops after a line without its line end", cut, 0, Completed(11, 2, 1, 2)});
  cases.push_back({"a file that stops inside an identifier", cut.substr(0, cut.size() - 2), 1,
                   Loaded(11, 2, 1) + kToPlacement + MissingPerson("I")});
  cases.push_back({"a file that stops inside a record line",
                   couple.substr(0, couple.find("0 @F1@ FAM") + 7), 1, Pass1(9, 2, 0) + kUnusable});
  return cases;
}

class BadInput : public ::testing::Test {
 protected:
  void SetUp() override { ResetRun(); }
  ScopedTempDir dir_;
};

TEST_F(BadInput, EveryCaseEndsWithItsLinesAndStatus) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    fs::remove_all("html");
    WriteFile("in.ged", c.ged);
    const RunResult r = RunInProcess(DefaultAnswers("in.ged"));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(AfterDialogue(r.console), c.console);
    // Only a completed run writes the main page, which comes last.
    EXPECT_EQ(fs::exists("html/index.htm"), c.status == 0);
    EXPECT_EQ(ReadFile("in.ged"), c.ged);
  }
}

TEST_F(BadInput, NulAndLongLinesKeepOnlyTheUsedText) {
  for (const Case& c : Cases()) {
    const std::string what = c.what;
    if (what != "NUL bytes inside lines" && what != "100,000-character lines") continue;
    SCOPED_TRACE(what);
    WriteFile("in.ged", c.ged);
    ASSERT_EQ(RunInProcess(DefaultAnswers("in.ged")).status, 0);
    const std::string surnames = ReadFile("html/surname.htm");
    if (what == "NUL bytes inside lines") {
      EXPECT_NE(surnames.find(">Smith</a>(1)"), std::string::npos);
      EXPECT_EQ(surnames.find("Wrong"), std::string::npos);
      // Mary's NUL comes before her surname.
      EXPECT_NE(surnames.find("<a href=\"idx0.htm\">(none)</a>(1)"), std::string::npos);
    } else {
      // "1 NAME Jo /" and 116 of the L's fill the 127 used characters.
      EXPECT_NE(ReadFile("html/idxl.htm").find("<a name=\"" + std::string(116, 'l') + "\">"),
                std::string::npos);
    }
  }
}

// The file grows between the two passes: the tables were sized by the first,
// so the second must stop at the first record that has no slot.
TEST_F(BadInput, RecordAddedBetweenThePassesOverflowsItsTable) {
  struct Grown {
    const char* added;
    const char* message;
  };
  const Grown kCases[] = {{"0 @I3@ INDI\n", "ERROR, INDIVIDUAL TABLE OVERFOW!\n"},
                          {"0 @F2@ FAM\n", "ERROR, family TABLE OVERFOW!\n"}};
  for (const Grown& c : kCases) {
    SCOPED_TRACE(c.added);
    ResetRun();
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    const std::string ged = Couple();
    std::fwrite(ged.data(), 1, ged.size(), f);
    std::rewind(f);
    std::ostringstream out;
    GedReader reader(f);
    PreProcessGed(reader, out);
    AllocateTables();
    // One more record than counted; its slot would be the spare one, so a
    // second is needed to reach beyond the table.
    std::fseek(f, 0, SEEK_END);
    std::fputs(c.added, f);
    const std::string again = std::string(c.added).replace(4, 1, "9");
    std::fputs(again.c_str(), f);
    std::fflush(f);
    reader.Rewind();
    const Fatal fatal = testing::ExpectFatal([&] { LoadGed(reader, out); });
    std::fclose(f);
    EXPECT_EQ(fatal.status, 1);
    EXPECT_EQ(testing::Joined(fatal), c.message);
  }
}

// Generated files, each written into the temporary directory by the test.
class LargeInput : public BadInput {};

TEST_F(LargeInput, PersonInAThousandFamilies) {
  std::string ged = Lines({"0 HEAD", "1 CHAR ASCII", "0 @I1@ INDI", "1 NAME John /Smith/"});
  for (int k = 1; k <= 1000; ++k) ged += Format("1 FAMS @F%d@\n", k);
  ged += Lines({"0 @I2@ INDI", "1 NAME Mary /Jones/", "1 FAMS @F1@", "0 @F1@ FAM", "1 HUSB @I1@",
                "1 WIFE @I2@"});
  for (int k = 2; k <= 1000; ++k) ged += Format("0 @F%d@ FAM\n1 HUSB @I1@\n", k);
  ged += "0 TRLR\n";
  WriteFile("in.ged", ged);
  const RunResult r = RunInProcess(DefaultAnswers("in.ged"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(AfterDialogue(r.console), Completed(LinesOf(ged), 2, 1000, 2));
  // John heads the one entry, with every family; Mary is shown in it in full.
  EXPECT_EQ(FilesIn("html"), (std::vector<std::string>{"dat0.htm", "idxj.htm", "idxs.htm",
                                                       "index.htm", "surname.htm"}));
  const std::string page = ReadFile("html/dat0.htm");
  EXPECT_EQ(Count(page, "Family:<blockquote>"), 1000);
  EXPECT_EQ(Count(page, "<b>Jones, Mary  </b>"), 1);
}

TEST_F(LargeInput, FamilyWithTenThousandChildren) {
  std::string ged = Lines({"0 HEAD", "1 CHAR ASCII", "0 @I1@ INDI", "1 NAME John /Smith/",
                           "1 FAMS @F1@", "0 @I2@ INDI", "1 NAME Mary /Jones/", "1 FAMS @F1@"});
  for (int k = 3; k < 10003; ++k)
    ged += Format("0 @I%d@ INDI\n1 NAME Kid%d /Smith/\n1 FAMC @F1@\n", k, k);
  ged += Lines({"0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@"});
  for (int k = 3; k < 10003; ++k) ged += Format("1 CHIL @I%d@\n", k);
  ged += "0 TRLR\n";
  WriteFile("in.ged", ged);
  const RunResult r = RunInProcess(DefaultAnswers("in.ged"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(AfterDialogue(r.console), Completed(LinesOf(ged), 10002, 1, 10002));
  // Everybody is shown in Mary's entry: the children in full under the family.
  EXPECT_EQ(FilesIn("html"), (std::vector<std::string>{"dat0.htm", "idxj.htm", "idxs.htm",
                                                       "index.htm", "surname.htm"}));
  EXPECT_EQ(Count(ReadFile("html/dat0.htm"), "<b>Smith, Kid"), 10000);
}

TEST_F(LargeInput, MillionPeopleAndOneFamily) {
  constexpr long kPeople = 1000000;
  std::string ged = Lines({"0 HEAD", "1 CHAR ASCII"});
  ged.reserve(40 * kPeople);
  for (long k = 1; k <= kPeople; ++k) ged += Format("0 @I%li@ INDI\n1 NAME P%li /S/\n", k, k);
  ged += Lines({"0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "0 TRLR"});
  WriteFile("in.ged", ged);
  // A thousand family groups per data page keep the file count down.
  std::string answers = DefaultAnswers("in.ged");
  answers.replace(answers.find("in.ged\n\n") + 7, 1, "1000\n");
  const RunResult r = RunInProcess(answers);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(AfterDialogue(r.console), Completed(LinesOf(ged), kPeople, 1, kPeople));
  // Without FAMS lines the couple of F1 is no couple: everybody heads an entry
  // of his own, so there are a million entries in a thousand data pages.
  const std::vector<std::string> files = FilesIn("html");
  EXPECT_EQ(files.size(), 1000u + 3u);
  EXPECT_EQ(std::count_if(files.begin(), files.end(),
                          [](const std::string& f) { return f.starts_with("dat"); }),
            1000);
  EXPECT_TRUE(fs::exists("html/dat999.htm"));
  EXPECT_TRUE(fs::exists("html/idxs.htm"));
}

}  // namespace
}  // namespace kinloom
