/*
 * Checks which entry PageModel gives for a person or family and what it withholds for the sake of
 * the living. LoadCouple brings the global ged to the state after placement and sorting, and the
 * tests then look records up by GEDCOM id and query a model built on them.
 */
#include "process/page_model.h"

#include <sstream>

#include <gtest/gtest.h>

#include "process/names.h"
#include "process/pages.h"
#include "process/sort.h"
#include "test_util.h"
#include "utils/idindex.h"

namespace kinloom {
namespace {

using testing::Lines;

// A couple with a child, and a family of nobody: placed and sorted.
void LoadCouple() {
  ResetRun();
  testing::LoadGedcomText(
      Lines({"0 @I1@ INDI", "1 NAME John /Smith/", "1 BIRT", "2 PLAC Boston", "1 FAMS @F1@",
             "0 @I2@ INDI", "1 NAME Mary /Jones/", "1 FAMS @F1@", "0 @I3@ INDI",
             "1 NAME Kid /Smith/", "1 FAMC @F1@", "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@",
             "1 CHIL @I3@", "1 MARR", "2 PLAC Reno", "0 @F2@ FAM", "0 TRLR"}));
  // The names come first because placement relies on the valid marks and sorting on the keys made
  // here.
  BreakNames();
  DeterminePage();
  std::ostringstream discard;
  SortIndividuals(discard);
}

// The id must belong to a loaded individual: the lookup result is used unchecked, and its pos is
// the slot in ged.individual.
const Individual& Person(std::string_view id) {
  return ged.individual[static_cast<std::size_t>(HashLookup(id)->pos)];
}
const Family& Fam(std::string_view id) {
  return ged.family[static_cast<std::size_t>(HashLookup(id)->pos)];
}

// John, Mary and their child share one entry, so F1 must resolve to the same file and anchor as
// John. F2 has no partner to lead to an entry and gets file -1.
TEST(PageModelTest, AFamilyIsShownInItsPartnersEntry) {
  LoadCouple();
  settings.idx_per_page = 1;
  const PageModel model = testing::ClassicModel();
  const EntryAddress husband = model.AddressOf(Person("I1"));
  const EntryAddress family = model.AddressOf(Fam("F1"));
  EXPECT_EQ(family.file, husband.file);
  EXPECT_EQ(family.anchor, husband.anchor);
  EXPECT_EQ(model.AddressOf(Person("I2")).file, husband.file);  // placed with him
  EXPECT_EQ(model.AddressOf(Fam("F2")).file, -1);               // nobody to show it
}

TEST(PageModelTest, WhatThePrivacyHides) {
  struct Case {
    char eclipse;
    bool hide_places;
    bool dates_hidden;
    bool places_hidden;
  };
  const Case kCases[] = {
      {'N', true, false, false},  // no privacy asked for
      {'Y', false, true, false},  // the dialogue's privacy: dates only
      {'Y', true, true, true},    // a batch run's: the places too
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(1, c.eclipse) + (c.hide_places ? " hiding places" : ""));
    LoadCouple();
    settings.Eclipse_yn = c.eclipse;
    // LoadCouple does not run GuessLiving, so John is marked living by hand; Mary stays unmarked
    // and her own dates stay visible.
    ged.individual[static_cast<std::size_t>(HashLookup("I1")->pos)].deceased = 'N';
    const PageModel model(ModelRules{RunRule::kStoredSurname, c.hide_places});
    const Individual& john = Person("I1");
    const Individual& mary = Person("I2");
    EXPECT_EQ(model.DatesHidden(john), c.dates_hidden);
    EXPECT_FALSE(model.DatesHidden(mary));
    // One living partner is enough to hide a couple's dates, and a null partner counts for
    // nothing.
    EXPECT_EQ(model.DatesHidden(&john, &mary), c.dates_hidden);  // his marriage
    EXPECT_FALSE(model.DatesHidden(nullptr, &mary));
    EXPECT_EQ(model.BirthPlace(john).present(), !c.places_hidden);
    EXPECT_EQ(model.MarriagePlace(Fam("F1")).present(), !c.places_hidden);
  }
}

}  // namespace
}  // namespace kinloom
