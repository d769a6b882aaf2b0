#include <cstdio>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "load/loader.h"
#include "load/prescan.h"
#include "parser/tokenizer.h"
#include "test_util.h"

namespace kinloom {
namespace {

// Real files made by other programs, read in place. The counts are the
// number of level-0 record lines whose token begins with '@' and whose used
// text holds "INDI" (else "FAM"). They match the files' own record counts but
// where the reading rules say otherwise: gracis.ged has five NOTE records
// whose text holds "INDI"; TGC55C.ged and utf8_cr_nobom.ged end their lines
// with CR alone, which is dropped, so the file is one or two long lines; the
// two UTF-16 files end every line's used text at their first NUL byte.
struct RealFile {
  const char* name;
  long individuals;
  long families;
  int char_set;
};

// The listing and failure messages show the file, not the struct's bytes.
void PrintTo(const RealFile& f, std::ostream* os) {
  *os << f.name;
}

const RealFile kRealFiles[] = {
    {"5.5.1_sample_1.ged", 845, 271, 0},
    {"5.5.1_sample_3.ged", 4578, 1305, 0},
    {"Harry_Potter.ged", 23, 7, 0},
    {"Hawaiian_Kings.ged", 110, 58, 0},
    {"Human_Mitochondria_DNA_Haplogroups.ged", 171, 58, 1},
    {"Human_and_Computer_Languages_Beta.ged", 978, 388, 1},
    {"Irish_Kings.ged", 178, 113, 1},
    {"IvarKingOfDublin.ged", 1288, 495, 0},
    {"Kennedy_Family_easytree.ged", 69, 19, 0},
    {"Lincoln_Family.ged", 20, 11, 2},
    {"Lord_of_the_Rings.ged", 108, 39, 1},
    {"Microsoft_Windows-DOS-OS2.ged", 121, 93, 1},
    {"Musterstammbaum.ged", 20, 11, 0},
    {"Norse_Gods.ged", 117, 69, 1},
    {"RelationshipTest.ged", 43, 18, 1},
    {"Sopranos.ged", 8, 2, 0},
    {"TGC551LF.ged", 15, 7, 2},
    {"TGC55C.ged", 0, 0, 0},
    {"Yuan_Dynasty.ged", 75, 41, 0},
    {"a31486.ged", 64, 17, 1},
    {"allged.ged", 8, 4, 1},
    {"ancestry-2025-export.ged", 14, 5, 0},
    {"atsign-55.ged", 0, 0, 0},
    {"blank-lines.ged", 2, 0, 0},
    {"bourbon.ged", 303, 139, 0},
    {"calendar-dates.ged", 11, 0, 0},
    {"cont-conc.ged", 2, 0, 0},
    {"deep-nesting-levels.ged", 1, 0, 0},
    {"duplicate-xref.ged", 3, 2, 0},
    {"ftmcustomtags.ged", 3, 2, 0},
    {"gracis.ged", 585, 180, 0},
    {"gramps-2025-export.ged", 14, 5, 0},
    {"gramps_sample.ged", 43, 15, 2},
    {"issue00012.ged", 1, 0, 0},
    {"issue102_99levels.ged", 0, 0, 2},
    {"issue81.ged", 2, 0, 2},
    {"jeffersondemo.ged", 22, 2, 0},
    {"john_of_sea_20101009.ged", 61, 27, 0},
    {"legacycustomtags.ged", 8, 2, 0},
    {"minimal55indented.ged", 0, 0, 2},
    {"missing-xref.ged", 1, 0, 0},
    {"pres2020.ged", 2322, 1115, 0},
    {"remarriage2.ged", 3, 3, 0},
    {"rootsmagic-2026-export.ged", 14, 5, 0},
    {"royal92.ged", 3010, 1422, 2},
    {"sample55516le.ged", 0, 0, 0},
    {"sex-value-variants.ged", 7, 0, 0},
    {"superlongline-ansel.ged", 0, 0, 2},
    {"unicode-littleendian-crlf.ged", 0, 0, 0},
    {"utf8-unicode.ged", 10, 0, 0},
    {"utf8_cr_nobom.ged", 0, 0, 0},
    {"voidptr.ged", 2, 1, 0},
    {"washington_familyorigins.ged", 529, 114, 1},
    {"willis.ged", 761, 293, 0},
    {"555SAMPLE.GED", 3, 2, 0},
    {"ANSEL.GED", 35, 1, 2},
};

class RealFilesTest : public ::testing::TestWithParam<RealFile> {
 protected:
  void SetUp() override { ResetRun(); }
};

TEST_P(RealFilesTest, BothPassesReadEveryRecord) {
  const std::filesystem::path path = std::filesystem::path(KINLOOM_SHARED_GEDCOM) / GetParam().name;
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "shared GEDCOM files not found at " << path;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  GedReader reader(f);
  std::ostringstream out;
  PreProcessGed(reader, out);
  EXPECT_EQ(ged.MAX_INDIVIDUALS - 1, GetParam().individuals);
  EXPECT_EQ(ged.MAX_FAMILIES - 1, GetParam().families);
  EXPECT_EQ(ged.char_set, GetParam().char_set);
  if (std::string(GetParam().name) == "duplicate-xref.ged") {
    std::fclose(f);
    return;  // refused in pass 2 with the duplicate message; the bad-input tests cover it
  }
  AllocateTables();
  reader.Rewind();
  LoadGed(reader, out);
  std::fclose(f);
  EXPECT_EQ(ged.NumIndivid, GetParam().individuals);
  EXPECT_EQ(ged.NumFamily, GetParam().families);
}

INSTANTIATE_TEST_SUITE_P(Shared, RealFilesTest, ::testing::ValuesIn(kRealFiles),
                         [](const ::testing::TestParamInfo<RealFile>& p) {
                           return testing::TestNameOf(p.param.name);
                         });

}  // namespace
}  // namespace kinloom
