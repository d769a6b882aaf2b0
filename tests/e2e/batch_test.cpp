// The batch mode end to end: the built program with options in a fresh
// directory, its console, its status and the pages it writes.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "test_util.h"

namespace kinloom {
namespace {

namespace fs = std::filesystem;
using testing::Lines;
using testing::ReadFile;
using testing::ScopedTempDir;
using testing::WriteFile;

using Batch = testing::ProgramRun;

// Runs the built program as a user would, on small GEDCOM files, and compares its exit status,
// both output streams and the pages it leaves behind. A test opens a ScopedTempDir first, since
// the input, the site folder and the captured streams are named by relative paths. Plain argument
// lists go through RunBatchCommand; pipes, FIFOs and redirected input need a real shell line and
// go through RunShell. Several tests share kFamily, so a change to its records shifts expected
// counts and texts in more than one of them.
Batch RunBatchCommand(const std::string& args) {
  return testing::RunProgram(args);
}

// Two of the four people, @I2@ and @I3@, have no NAME, and three count as living: John, born in
// 1990, and his two children, who have no dates of their own. @I2@ has a death date and is the one
// who may be shown in full.
const std::string kFamily = Lines({"0 HEAD",
                                   "1 CHAR UTF-8",
                                   "0 @I1@ INDI",
                                   "1 NAME John /Smith/",
                                   "1 SEX M",
                                   "1 BIRT",
                                   "2 DATE 1 JAN 1990",
                                   "2 PLAC Chicago",
                                   "1 FAMS @F1@",
                                   "0 @I2@ INDI",
                                   "1 SEX F",
                                   "1 BIRT",
                                   "2 DATE 1950",
                                   "2 PLAC Boston",
                                   "1 DEAT",
                                   "2 DATE 2000",
                                   "2 PLAC Salem",
                                   "1 FAMS @F1@",
                                   "0 @I3@ INDI",
                                   "1 FAMC @F1@",
                                   "0 @I4@ INDI",
                                   "1 NAME Ann /Müller/",
                                   "1 FAMC @F1@",
                                   "0 @F1@ FAM",
                                   "1 HUSB @I1@",
                                   "1 WIFE @I2@",
                                   "1 MARR",
                                   "2 DATE 2015",
                                   "2 PLAC Reno",
                                   "1 CHIL @I3@",
                                   "1 CHIL @I4@",
                                   "0 TRLR"});

TEST(BatchRun, ClosingLineAndPhasesOffATerminal) {
  ScopedTempDir tmp;
  WriteFile("family.ged", kFamily);
  const Batch b = RunBatchCommand("--theme classic -o site family.ged");
  EXPECT_EQ(b.status, 0) << b.err;
  // John is born in 1990, his children are younger: only his wife, dead in
  // 2000, is shown in full.
  EXPECT_EQ(b.out, "site/index.htm: 4 individuals, 1 family, 6 files, 3 hidden, 1 warning\n");
  EXPECT_NE(b.err.find("kinloom: 3 people taken to be living or restricted, shown by name only; "
                       "--privacy-report FILE says why of each\n"),
            std::string::npos)
      << b.err;
  // Error output goes to no terminal here, so progress must come as whole lines; a carriage return
  // or an escape sequence would mean a line being redrawn.
  EXPECT_EQ(b.err.find('\r'), std::string::npos);
  EXPECT_EQ(b.err.find('\x1b'), std::string::npos);
  EXPECT_NE(b.err.find("kinloom: writing pages\n"), std::string::npos);
  EXPECT_TRUE(fs::exists("site/index.htm"));

  // A second run into the same folder must succeed. With -q the phases and the privacy notice go,
  // but the warning stays, and the exact comparison catches any extra line.
  const Batch quiet = RunBatchCommand("-q --theme classic -o site family.ged");
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err,
            "kinloom: warning: 2 individuals without a NAME, shown as \"(no name)\" and listed on "
            "idx0.htm\n");
}

TEST(BatchRun, PeopleWithoutANameAreShownEverywhere) {
  ScopedTempDir tmp;
  WriteFile("family.ged", kFamily);
  ASSERT_EQ(RunBatchCommand("--theme classic -o site family.ged").status, 0);
  const std::string data = ReadFile("site/dat0.htm");
  // The nameless wife heads the entry, the nameless child is one of the
  // children there; both are listed once on idx0.htm.
  EXPECT_NE(data.find("<a name=\"0\">\r\n<b>, (no name)  </b></a>"), std::string::npos) << data;
  EXPECT_NE(data.find("Children:<blockquote>\r\n<b>, (no name) </b>"), std::string::npos) << data;
  const std::string idx0 = ReadFile("site/idx0.htm");
  std::size_t n = 0;
  // Stepping one character past a match's start keeps find from returning the same place again;
  // @I2@ and @I3@ give the two matches.
  for (std::size_t at = 0; (at = idx0.find(", (no name) </a>", at)) != std::string::npos; ++at) ++n;
  EXPECT_EQ(n, 2u);
  EXPECT_NE(ReadFile("site/idxm.htm").find("M&#252;ller, Ann  </a>"), std::string::npos);
}

TEST(BatchRun, PrivateHidesTheLivingsPlacesAndTheirMarriage) {
  ScopedTempDir tmp;
  WriteFile("family.ged", kFamily);
  ASSERT_EQ(RunBatchCommand("--theme classic --private --gendex -o site family.ged").status, 0);
  const std::string data = ReadFile("site/dat0.htm");
  EXPECT_EQ(data.find("Chicago"), std::string::npos);  // John, born 1990, is living
  EXPECT_EQ(data.find("Reno"), std::string::npos);     // his marriage
  EXPECT_NE(data.find("Boston"), std::string::npos);   // his wife died in 2000
  // Where a date would stand, nothing stands.
  EXPECT_EQ(data.find("--living-"), std::string::npos);
  EXPECT_EQ(data.find("1990"), std::string::npos);
  EXPECT_EQ(data.find("2015"), std::string::npos);
  const std::string gendex = ReadFile("site/gendex.txt");
  // The last five bars close the name and four empty fields: birth date, birth place, death date
  // and death place. The person keeps a line in the index, with the name alone.
  EXPECT_NE(gendex.find("|SMITH|John /Smith/|||||\r\n"), std::string::npos) << gendex;
  EXPECT_NE(gendex.find("|MÜLLER|Ann /Müller/|||||\r\n"), std::string::npos) << gendex;
}

TEST(BatchRun, RefusalsAndUnreadableFiles) {
  ScopedTempDir tmp;
  Batch b = RunBatchCommand("-o site absent.ged");
  EXPECT_EQ(b.status, 1);
  EXPECT_EQ(b.out, "");
  EXPECT_NE(b.err.find("absent.ged"), std::string::npos);
  EXPECT_FALSE(fs::exists("site"));

  WriteFile("families.ged", Lines({"0 HEAD", "0 @F1@ FAM", "0 TRLR"}));
  b = RunBatchCommand("-o site families.ged");
  EXPECT_EQ(b.status, 1);
  EXPECT_NE(b.err.find("no individual records in families.ged\n"), std::string::npos) << b.err;
  EXPECT_FALSE(fs::exists("site/index.htm"));
}

// --strict says where it stopped before the dialogue's message; --classic
// keeps that message alone.
TEST(BatchRun, StrictNamesTheFileTheLineAndTheIdentifier) {
  ScopedTempDir tmp;
  WriteFile("f.ged", Lines({"0 HEAD", "0 @I1@ INDI", "1 NAME Tom /Lee/", "1 FAMS @F1@",
                            "1 FAMS @F9@", "0 @I2@ INDI", "1 FAMS @F1@", "0 @F1@ FAM",
                            "1 HUSB @I1@", "1 WIFE @I2@", "0 TRLR"}));
  const std::string message =
      "\nError in GEDCOM structure\n"
      "Individual \"Tom /Lee/\" (id \"I1\") refrences family \"F9\"\n"
      "but no family with that ID was found in GEDCOM file.\n"
      "Please check the family links around that individual,\n"
      "re-extract your GEDCOM file, and try again.\n\n"
      "KINLOOM exiting.\n";
  Batch b = RunBatchCommand("-q --strict -o site f.ged");
  EXPECT_EQ(b.status, 1);
  EXPECT_EQ(b.err, "kinloom: f.ged:5: person @I1@ names spouse family @F9@, which is no record\n" +
                       message);
  b = RunBatchCommand("-q --classic -o site f.ged");
  EXPECT_EQ(b.status, 1);
  EXPECT_EQ(b.err, message);

  WriteFile("dup.ged",
            Lines({"0 @I1@ INDI", "0 @F1@ FAM", "1 HUSB @I1@", "0 @I1@ INDI", "0 TRLR"}));
  b = RunBatchCommand("-q --strict -o site dup.ged");
  EXPECT_EQ(b.status, 1);
  EXPECT_EQ(b.err,
            "kinloom: dup.ged:4: identifier @I1@ is used again\nERROR, duplicate key value in hash "
            "table!\n");
  EXPECT_FALSE(fs::exists("site"));
}

// Every file of the site, by name.
std::vector<std::pair<std::string, std::string>> SiteFiles(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) {
      files.emplace_back(e.path().lexically_relative(dir).generic_string(), ReadFile(e.path()));
    }
  }
  return files;
}

TEST(BatchRun, OverlongValuesAreCutAndTheRunGoesOn) {
  ScopedTempDir tmp;
  // A NAME of a megabyte; a surname whose every character is written as an
  // entity in the classic form; a suffix and a title of quotes, each six
  // bytes on the page, which the title joins.
  std::string ligatures;
  // Each character takes three bytes, so 3640 of them make 10920. With the 5 bytes of "Bob /", the
  // 2 of "/ " and 10000 quotes the NAME comes to 20927 bytes, the figure in the warning.
  for (int k = 0; k < 3640; ++k) ligatures += "\xEF\xB7\xBD";
  const std::string quotes(10000, '"');
  WriteFile("long.ged",
            Lines({"0 HEAD", "1 CHAR UTF-8", "0 @I1@ INDI",
                   "1 NAME Ann /" + std::string(1 << 20, 'L') + "/", "1 FAMS @F1@", "0 @I2@ INDI",
                   "1 NAME Bob /" + ligatures + "/ " + quotes, "1 TITL " + quotes, "1 FAMS @F1@",
                   "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "0 TRLR"}));
  for (const char* theme : {"modern", "classic"}) {
    SCOPED_TRACE(theme);
    const Batch b =
        RunBatchCommand(std::string("-q --gendex --theme ") + theme + " -o site long.ged");
    EXPECT_EQ(b.status, 0);
    // The cut is a warning, not an error. The title of 10000 quotes is below 10922 bytes and
    // brings none.
    EXPECT_EQ(
        b.err,
        "kinloom: warning: long.ged:4: the NAME of @I1@ is 1048582 bytes long; only its first "
        "10922 are used\n"
        "kinloom: warning: long.ged:7: the NAME of @I2@ is 20927 bytes long; only its first "
        "10922 are used\n");
    const std::string surnames = ReadFile("site/surname.htm");
    EXPECT_NE(surnames.find(std::string(10000, 'L')), std::string::npos);
    // The cut keeps 10922 bytes: 5 for "Ann /" and 10917 letters. The closing slash lies beyond
    // it, so the bar follows the last letter directly. For Bob the same 10917 bytes are 3639 whole
    // three-byte characters, so no character is split.
    EXPECT_NE(ReadFile("site/gendex.txt").find("|Ann /" + std::string(10917, 'L') + "|"),
              std::string::npos);
  }
}

TEST(BatchRun, ControlCharactersNeverReachAPage) {
  ScopedTempDir tmp;
  // Eight control characters are planted: 01, 7F, the pair C2 85 and 1B in the NAME, 0B in the
  // title, 0C in the date, 07 and the pair C2 9F in places. The tab in Bob's name is not counted,
  // as it must survive. The literal is split before "a" because a hex escape would otherwise take
  // that letter in as a further digit.
  WriteFile("ctl.ged",
            Lines({"0 HEAD", "1 CHAR UTF-8", "0 @I1@ INDI",
                   "1 NAME An\x01n\x7F\xC2\x85"
                   "a /Sm\x1B[31mith/",
                   "1 TITL Dr.\x0B", "1 BIRT", "2 DATE 1\x0C JAN 1900", "2 PLAC Bo\x07ston",
                   "1 FAMS @F1@", "0 @I2@ INDI", "1 NAME Bob\tEd /Smith/", "1 FAMS @F1@",
                   "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 MARR",
                   "2 PLAC Sa\xC2\x9F"
                   "lem",
                   "0 TRLR"}));
  const auto control = [](const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return true;
      // C2 followed by 80 to 9F is a control character in UTF-8. The mask keeps the top three
      // bits: 85 gives 80 and matches, while A0, as in a no-break space, gives A0 and does not.
      if (c == 0xC2 && i + 1 < text.size() &&
          (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80)
        return true;
    }
    // As references, in the classic form.
    for (const char* ref :
         {"&#1;", "&#7;", "&#11;", "&#12;", "&#27;", "&#127;", "&#133;", "&#159;"}) {
      if (text.find(ref) != std::string::npos) return true;
    }
    return false;
  };
  for (const char* theme : {"modern", "classic"}) {
    SCOPED_TRACE(theme);
    const bool classic = std::string(theme) == "classic";
    // --living show puts the values of people who would be hidden on the pages, where the scan can
    // meet them. The shell's printf turns \033 into an escape byte inside --owner, so an option
    // carries a control character as well as the file; --lang is added in the classic run for its
    // warning.
    const Batch b = RunBatchCommand(std::string("-q --living show --gendex --theme ") + theme +
                                    (classic ? " --lang fr" : "") +
                                    " --owner \"$(printf 'Ann\\033')\" -o site ctl.ged");
    EXPECT_EQ(b.status, 0);
    EXPECT_EQ(
        b.err,
        std::string(classic ? "kinloom: warning: --lang applies to the modern theme only; ignored "
                              "with --theme classic\n"
                            : "") +
            "kinloom: warning: 1 control character dropped from --owner\n"
            "kinloom: warning: ctl.ged:4: dropped 8 control characters from values, the first "
            "here\n"
            "kinloom: warning: 2 people taken to be living or restricted shown in full, as "
            "--living show asks\n" +
            // The person page reads the record as the file has it.
            (classic ? ""
                     : "kinloom: warning: 1 date with a word that is no month or keyword "
                       "is shown as written on the person pages\n"));
    for (const auto& [name, bytes] : SiteFiles("site")) EXPECT_FALSE(control(bytes)) << name;
    // Just the escape byte goes; the [31m after it is ordinary text and stays. The date and place
    // close up where a byte was dropped.
    EXPECT_NE(ReadFile("site/gendex.txt").find("|Anna /Sm[31mith/|1 JAN 1900|Boston|"),
              std::string::npos)
        << ReadFile("site/gendex.txt");
    EXPECT_NE(ReadFile("site/gendex.txt").find("Bob\tEd"), std::string::npos);
  }
}

// A shell command line in which BIN stands for the program; its outputs are
// kept as RunBatchCommand keeps them.
Batch RunShell(std::string line) {
  // Replaces BIN wherever it occurs, even inside a longer word, so a line must use those letters
  // for the program alone.
  for (std::size_t at; (at = line.find("BIN")) != std::string::npos;)
    line.replace(at, 3, std::string("'") + KINLOOM_BINARY + "'");
  // One date for every run, so that their pages can be compared.
  const std::string command =
      "(export SOURCE_DATE_EPOCH=0; " + line + ") > stdout.txt 2> stderr.txt; echo $? > status.txt";
  // The last command is echo, so the shell returns 0 even when the program fails; the program's
  // own status, which may be an expected 1, goes through status.txt.
  EXPECT_EQ(std::system(command.c_str()), 0);
  Batch b;
  b.status = std::stoi(ReadFile("status.txt"));
  b.out = ReadFile("stdout.txt");
  b.err = ReadFile("stderr.txt");
  return b;
}

// "-" is standard input, and a pipe or a FIFO is read as a stream: copied
// once to a temporary file that is gone when the run ends, however it ends.
TEST(BatchRun, StandardInputPipesAndFifos) {
  ScopedTempDir tmp;
  WriteFile("family.ged", kFamily);
  // Used as TMPDIR below, so that a leftover copy of the stream shows up as a file in an otherwise
  // empty folder.
  fs::create_directory("tmp");
  ASSERT_EQ(RunShell("BIN -q -t T -o file family.ged < /dev/null").status, 0);
  struct Case {
    const char* dir;
    const char* line;
  };
  // In the FIFO case the writer goes to the background, because opening a FIFO to write waits
  // until a reader opens it; in the foreground the program would never start. The folder in each
  // entry must match the -o of its line, as the checks build paths from it.
  const Case kCases[] = {
      {"piped", "cat family.ged | TMPDIR=\"$PWD/tmp\" BIN -t T -o piped -"},
      {"redirected", "BIN -q -t T -o redirected - < family.ged"},
      {"devstdin", "cat family.ged | TMPDIR=\"$PWD/tmp\" BIN -q -t T -o devstdin /dev/stdin"},
      {"fifo",
       "mkfifo in.fifo && (cat family.ged > in.fifo &) && TMPDIR=\"$PWD/tmp\" BIN -q -t T -o fifo "
       "in.fifo < /dev/null"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const Batch b = RunShell(c.line);
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_TRUE(b.out.starts_with(std::string(c.dir) + "/index.htm: 4 individuals")) << b.out;
    for (const char* page : {"index.htm", "surname.htm", "dat0.htm", "idxs.htm", "idxm.htm"})
      EXPECT_EQ(ReadFile(fs::path(c.dir) / page), ReadFile(fs::path("file") / page)) << page;
    EXPECT_TRUE(fs::is_empty("tmp"));
  }
  // Run without -q, as the phase lines are what is looked for. The input is read in two passes,
  // which a pipe cannot give by itself; hence the copy.
  EXPECT_NE(RunShell("cat family.ged | BIN -o phases -")
                .err.find("kinloom: reading standard input (pass 1/2)\n"),
            std::string::npos);

  // A stream that makes no site, and one whose copy cannot be made.
  Batch b = RunShell("true | TMPDIR=\"$PWD/tmp\" BIN -q -o empty -");
  EXPECT_EQ(b.status, 1);
  EXPECT_EQ(b.err, "kinloom: standard input is empty\n");
  EXPECT_TRUE(fs::is_empty("tmp"));
  b = RunShell("cat family.ged | TMPDIR=\"$PWD/absent\" BIN -q -o none -");
  EXPECT_EQ(b.status, 1);
  EXPECT_TRUE(b.err.starts_with("kinloom: cannot make a temporary copy of standard input in "))
      << b.err;
  EXPECT_FALSE(fs::exists("none"));

  // Standard input redirected from a file in the site is the file being
  // read, under whatever name, and stays.
  fs::create_directory("mine");
  // gendex.txt is a name the program itself gives to a file with --gendex, so the input sits where
  // output may go. After the run it must still equal kFamily byte for byte.
  WriteFile("mine/gendex.txt", kFamily);
  b = RunShell("BIN -q --force -t T -o mine - < mine/gendex.txt");
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(ReadFile("mine/gendex.txt"), kFamily);
}

}  // namespace
}  // namespace kinloom
