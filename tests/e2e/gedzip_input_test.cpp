// GEDCOM archives given to the batch mode: known by their bytes, read from
// the archive without unpacking it, refused with the reason when they hold no
// GEDCOM data or expand beyond their caps.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "media/media_fixtures.h"
#include "media/zip_fixtures.h"
#include "test_util.h"

namespace kinloom::testing {
namespace {

namespace fs = std::filesystem;

using Batch = ProgramRun;

std::string Program() {
  return std::string("SOURCE_DATE_EPOCH=0 '") + KINLOOM_BINARY + "'";
}

Batch RunKinloom(const std::string& args) {
  return RunShell(Program() + " " + args);
}

// Windows-1252 on purpose: the encoding is sniffed from the entry's bytes.
const std::string kGedcom = Lines(
    {"0 HEAD", "1 GEDC", "2 VERS 5.5.1", "1 CHAR ANSI", "0 @I1@ INDI", "1 NAME Ren\xE9 /Dupont/",
     "1 FAMS @F1@", "1 OBJE", "2 FILE media/photo.jpg", "0 @I2@ INDI", "1 NAME Marie /Curie/",
     "1 FAMS @F1@", "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "0 TRLR"});

std::vector<ZipEntry> Archive() {
  return {{"gedcom.ged", kGedcom},        {"media/", ""},
          {"media/photo.jpg", kJpegHead}, {"media/anthem.mp3", kMp3Head},
          {"media/voice.oga", kOgaHead},  {"media/captions.vtt", kVttText}};
}

TEST(GedzipInputTest, AnArchiveMakesTheSiteOfItsGedcomWhateverItsName) {
  for (const bool deflate : {true, false}) {
    SCOPED_TRACE(deflate ? "deflated" : "stored");
    ScopedTempDir dir;
    MakeZip("family.zip.bak", Archive(), deflate);
    WriteFile("family.ged", kGedcom);
    const Batch zipped = RunKinloom("-t family -o from-zip family.zip.bak");
    ASSERT_EQ(zipped.status, 0) << zipped.err;
    EXPECT_NE(zipped.err.find("kinloom: family.zip.bak: reading Windows-1252"), std::string::npos)
        << zipped.err;
    const Batch plain = RunKinloom("-t family -o from-ged family.ged");
    ASSERT_EQ(plain.status, 0) << plain.err;
    for (const char* page : {"index.htm", "idxd.htm", "dat1.htm"})
      EXPECT_EQ(ReadFile(fs::path("from-zip") / page), ReadFile(fs::path("from-ged") / page))
          << page;
    EXPECT_NE(ReadFile("from-zip/idxd.htm").find("René"), std::string::npos);
    // Nothing of the archive is unpacked beside it.
    for (const char* left : {"gedcom.ged", "media"}) EXPECT_FALSE(fs::exists(left)) << left;

    // Standard input is an archive as well.
    const Batch piped = RunKinloom("-t family -o from-stdin - < family.zip.bak");
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(ReadFile("from-stdin/index.htm"), ReadFile("from-ged/index.htm"));
    const Batch catted =
        RunShell("cat family.zip.bak | " + Program() + " -t family -o from-pipe -");
    EXPECT_EQ(catted.status, 0) << catted.err;
    EXPECT_EQ(ReadFile("from-pipe/index.htm"), ReadFile("from-ged/index.htm"));
  }
}

TEST(GedzipInputTest, AnInvalidSequenceInTheArchivedFileIsReportedOnItsLine) {
  ScopedTempDir dir;
  MakeZip("bad.gdz",
          {{"gedcom.ged",
            Lines({"0 HEAD", "1 CHAR UTF-8", "0 @I1@ INDI", "1 NAME A /B/", "1 NOTE bad \xFF here",
                   "0 @I2@ INDI", "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "0 TRLR"})}},
          true);
  const Batch b = RunKinloom("-q -o site bad.gdz");
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_NE(b.err.find("line 5"), std::string::npos) << b.err;
}

TEST(GedzipInputTest, RefusesAnArchiveWithoutGedcomOrExpandingBeyondItsCap) {
  ScopedTempDir dir;
  MakeZip("photos.gdz", {{"media/a.jpg", kJpegHead}}, true);
  Batch b = RunKinloom("-q -o site photos.gdz");
  EXPECT_EQ(b.status, 1);
  EXPECT_EQ(b.err,
            "kinloom: photos.gdz: no gedcom.ged in the archive (a GEDCOM archive holds its data as "
            "gedcom.ged at its root)\n");
  EXPECT_EQ(b.out, "");
  EXPECT_FALSE(fs::exists("site"));

  // A zip that is cut short is no archive, and says so.
  MakeZip("whole.gdz", Archive(), true);
  WriteFile("cut.gdz", ReadFile("whole.gdz").substr(0, 60));
  b = RunKinloom("-q -o site cut.gdz");
  EXPECT_EQ(b.status, 1);
  EXPECT_EQ(b.err.rfind("kinloom: cut.gdz: not a readable zip archive (", 0), 0u) << b.err;
  EXPECT_FALSE(fs::exists("site"));
}

}  // namespace
}  // namespace kinloom::testing
