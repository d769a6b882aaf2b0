#include "i18n/placeholders.h"

#include <gtest/gtest.h>

namespace kinloom {
namespace {

TEST(Placeholders, FillsByNameInTheTranslationsOrder) {
  EXPECT_EQ(FillPlaceholders("{n} people found; the first {limit} are shown.",
                             {{"limit", "100"}, {"n", "107"}}),
            "107 people found; the first 100 are shown.");
  EXPECT_EQ(FillPlaceholders("Znaleziono {n} osób.", {{"n", "5"}}), "Znaleziono 5 osób.");
  EXPECT_EQ(FillPlaceholders("{a}{a}", {{"a", "x"}}), "xx");
  // A value is text: braces in it are never read as placeholders again.
  EXPECT_EQ(FillPlaceholders("No name matches “{query}”.", {{"query", "{query}{n}"}, {"n", "2"}}),
            "No name matches “{query}{n}”.");
  // What names nothing given stays as written.
  EXPECT_EQ(FillPlaceholders("{} { n} {other} {n", {{"n", "1"}}), "{} { n} {other} {n");
  EXPECT_EQ(FillPlaceholders("", {{"n", "1"}}), "");
}

TEST(Placeholders, ListsTheNamesSorted) {
  using Names = std::vector<std::string_view>;
  EXPECT_EQ(PlaceholdersOf("{site}: a genealogy of {counts}, {site}"),
            (Names{"counts", "site", "site"}));
  EXPECT_EQ(PlaceholdersOf("{} {a b} {x_1}"), (Names{"x_1"}));
  EXPECT_TRUE(PlaceholdersOf("Birth").empty());
}

}  // namespace
}  // namespace kinloom
