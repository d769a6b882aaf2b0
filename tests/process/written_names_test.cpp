// Decoded names: sort order, index letters, surname runs and their
// identifiers, as the batch mode files them.

#include "process/written_names.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diag/warnings.h"
#include "process/page_model.h"
#include "process/sort.h"
#include "report/fragments.h"
#include "test_util.h"
#include "text/escape.h"

namespace kinloom {
namespace {

// Loads one individual per name (no families) and runs the batch name step,
// the sort and the site model.
PageModel FileNames(const std::vector<std::string>& names, Warnings& warnings) {
  ResetRun();
  std::string ged_text = "0 HEAD\n1 CHAR UTF-8\n";
  for (std::size_t k = 0; k < names.size(); ++k) {
    ged_text += "0 @I" + std::to_string(k) + "@ INDI\n";
    if (!names[k].empty()) ged_text += "1 NAME " + names[k] + "\n";
  }
  ged_text += "0 TRLR\n";
  testing::LoadGedcomText(ged_text);
  BreakWrittenNames(Utf8Html, warnings);
  std::ostringstream discard;
  SortIndividuals(discard);
  return testing::BatchModel();
}

// "Surname, Given" of each sorted person with its index letter.
std::vector<std::string> Listing() {
  std::vector<std::string> out;
  for (long k = 0; k < ged.SortCtr; ++k) {
    const Individual& p =
        ged.individual[static_cast<std::size_t>(ged.individual_sort[static_cast<std::size_t>(k)])];
    out.push_back(std::string(1, PageModel::IndexLetter(p)) + " " +
                  std::string(Str(Surname(p).page)) + "," + std::string(Str(GivenNames(p).page)));
  }
  return out;
}

TEST(WrittenNamesTest, TransliteratedOrderAndLetters) {
  Warnings w;
  FileNames({"Élise /Ōtomo/", "Anna /Otomo/", "Hans /Mullins/", "Hans /Müller/", "Hans /Muller/",
             "Łukasz /Żak/", "/Владимир/", "/成吉思汗/", "Jan /van Dyke/", "Piet /van/", "/123/",
             "Nobody //"},
            w);
  EXPECT_EQ(Listing(), (std::vector<std::string>{
                           "c 成吉思汗,", "m Muller,Hans ", "m Müller,Hans ", "m Mullins,Hans ",
                           "o Otomo,Anna ", "o Ōtomo,Élise ", "v van,Piet ", "v van Dyke,Jan ",
                           "v Владимир,", "z Żak,Łukasz ", "0 ,Nobody ", "0 123,"}));
}

TEST(WrittenNamesTest, OneRunPerWrittenSurnameWithUniqueIdentifiers) {
  Warnings w;
  const PageModel model =
      FileNames({"Anna /Müller/", "Zoe /MÜLLER/", "Bert /Muller/", "Carl /Müller/",
                 "Jan /van  Dyke/", "Kai /van_dyke/", "Ola /M?ller/", "Pia /Mäller/"},
                w);
  std::vector<std::string> runs;
  for (const SurnameRun& r : model.runs()) runs.push_back(r.anchor + ":" + std::to_string(r.count));
  // Müller and MÜLLER are one surname, interleaved by given names; "van  Dyke"
  // and "van_dyke" give one identifier, so the later one in order is "-2".
  EXPECT_EQ(runs, (std::vector<std::string>{"m_ller:1", "m_ller-2:1", "muller:1", "m_ller-3:3",
                                            "van_dyke:1", "van_dyke-2:1"}));
  EXPECT_EQ(Listing()[3], "m Müller,Anna ");
  EXPECT_EQ(Listing()[5], "m MÜLLER,Zoe ");
}

// Control characters, in the file or from a transliteration (U+2401 gives
// 0x01), cannot break a sort key apart.
TEST(WrittenNamesTest, ControlCharactersStayOutOfTheKeys) {
  Warnings w;
  const PageModel model = FileNames({"Ann /A\x01B/", "Bob /A\u2401B/", "Cy /Ab/"}, w);
  ASSERT_EQ(model.runs().size(), 3u);
  for (const SurnameRun& r : model.runs()) {
    EXPECT_EQ(r.letter, 'a');
    EXPECT_FALSE(r.anchor.empty());
  }
}

TEST(WrittenNamesTest, PeopleWithoutANameAreShownAndCounted) {
  std::ostringstream err;
  Warnings w(&err);
  const PageModel model = FileNames({"", "Ann /Smith/", ""}, w);
  EXPECT_EQ(ged.SortCtr, 3);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"s Smith,Ann ", "0 ,(no name)", "0 ,(no name)"}));
  EXPECT_EQ(err.str(),
            "kinloom: warning: 2 individuals without a NAME, shown as \"(no name)\" and listed on "
            "idx0.htm\n");
  EXPECT_EQ(model.letter_people()[26], 2);
}

}  // namespace
}  // namespace kinloom
