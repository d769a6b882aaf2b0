/*
 * Captures the output of a Warnings object in a string to check that a kind is cut off after ten
 * lines unless all are asked for.
 */
#include "diag/warnings.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace kinloom {
namespace {

std::string Shown(bool all) {
  std::ostringstream err;
  Warnings w(&err, all);
  for (int k = 1; k <= 12; ++k) w.Warn("broken-reference", "a" + std::to_string(k));
  w.Warn("no name", "b");
  // Finish comes before the output is read, as the line for withheld warnings stands last: 12 of
  // one kind less the 10 shown leaves 2.
  w.Finish();
  EXPECT_EQ(w.total(), 13);
  EXPECT_EQ(w.count("broken-reference"), 12);
  return err.str();
}

TEST(WarningsTest, TenOfAKindThenTheCountOfTheRest) {
  std::string want;
  for (int k = 1; k <= 10; ++k) want += "kinloom: warning: a" + std::to_string(k) + "\n";
  want += "kinloom: warning: b\n";
  EXPECT_EQ(Shown(false), want +
                              "kinloom: warning: ... and 2 more broken-reference warnings "
                              "(--verbose shows them all)\n");
}

TEST(WarningsTest, VerboseShowsThemAll) {
  std::string want;
  for (int k = 1; k <= 12; ++k) want += "kinloom: warning: a" + std::to_string(k) + "\n";
  EXPECT_EQ(Shown(true), want + "kinloom: warning: b\n");
}

}  // namespace
}  // namespace kinloom
