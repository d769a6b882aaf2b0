/*
 * Checks three helpers for places: tidying a comma-separated name, reading a latitude or
 * longitude, and building a map link. Each runs on its own, and refused coordinates come back as
 * an empty optional.
 */
#include "places/place_text.h"

#include <gtest/gtest.h>

namespace kinloom {
namespace {

TEST(PlaceText, CleanPlace) {
  struct Case {
    const char* in;
    const char* want;
  };
  // Blanks and tabs are trimmed around each part, empty parts are dropped, and the rest is joined
  // with a comma and one blank.
  const Case kCases[] = {
      {", , Louviers, 27375, Eure", "Louviers, 27375, Eure"},
      {"of Raczkowice,Czestochowa,,Poland", "of Raczkowice, Czestochowa, Poland"},
      {"Handley,", "Handley"},
      {"  Saint-Denis ,\tSeine-Saint-Denis , France  ", "Saint-Denis, Seine-Saint-Denis, France"},
      {"New  York", "New  York"},  // inside a part, as written
      {"Zürich, Schweiz", "Zürich, Schweiz"},
      {" , ,, ", ""},
      {"", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(CleanPlace(c.in), c.want);
  }
}

TEST(PlaceText, Coordinates) {
  struct Case {
    const char* value;
    bool latitude;
    double want;  // 999: refused
  };
  // The letter may stand before or after the number, in either case, but must fit the axis: N or S
  // for latitude, E or W for longitude. S and W make the value negative, and a letter beside a
  // sign is refused. The limits of 90 and 180 degrees belong to the range.
  const Case kCases[] = {
      {"N38.895", true, 38.895},    {"S33.9", true, -33.9}, {"W77.0367", false, -77.0367},
      {"E2.13333", false, 2.13333}, {"n 48.8", true, 48.8}, {"-33.9", true, -33.9},
      {"+4.5", false, 4.5},         {"4.5E", false, 4.5},   {"N90", true, 90},
      {"N90.1", true, 999},         {"E180.5", false, 999}, {"E48.8", true, 999},
      {"N48.8", false, 999},        {"N", true, 999},       {"N4..5", true, 999},
      {"N48°51'", true, 999},       {"", true, 999},        {"N-4", true, 999},
      {"NS4", true, 999},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    const std::optional<double> got = c.latitude ? ParseLatitude(c.value) : ParseLongitude(c.value);
    if (c.want == 999) {
      EXPECT_FALSE(got.has_value());
    } else {
      // This stops the test before an empty optional is read.
      ASSERT_TRUE(got.has_value());
      EXPECT_DOUBLE_EQ(*got, c.want);
    }
  }
}

TEST(PlaceText, MapAddress) {
  EXPECT_EQ(MapAddress(38.895, -77.0367),
            "https://www.openstreetmap.org/?mlat=38.895&mlon=-77.0367#map=12/38.895/-77.0367");
  // Six decimals are kept and trailing zeros dropped. The tiny negative value rounds to zero and
  // must not be printed as "-0".
  EXPECT_EQ(MapAddress(-0.0000004, 2.0), "https://www.openstreetmap.org/?mlat=0&mlon=2#map=12/0/2");
  EXPECT_EQ(
      MapAddress(48.8566969, 2.3514616),
      "https://www.openstreetmap.org/?mlat=48.856697&mlon=2.351462#map=12/48.856697/2.351462");
  EXPECT_EQ(MapAddress(-33.9, 180),
            "https://www.openstreetmap.org/?mlat=-33.9&mlon=180#map=12/-33.9/180");
}

}  // namespace
}  // namespace kinloom
