#pragma once

// Places as the pages show them: a PLAC value with its jurisdictions trimmed
// and the empty ones dropped, and the point of its MAP coordinates as an
// address on openstreetmap.org for the page writers to link to.

#include <optional>
#include <string>
#include <string_view>

namespace kinloom {

// ", , Louviers, 27375, Eure" is "Louviers, 27375, Eure": each part between
// commas without its blanks, empty parts dropped, the rest as written.
std::string CleanPlace(std::string_view place);

// LATI and LONG values in decimal degrees, north and east positive. Both the
// GEDCOM forms ("N50.8267", "W0.12") are read, and the signed decimals and
// trailing letters some programs write ("-33.9", "4.5E"); nullopt for
// anything else or beyond 90 and 180 degrees.
std::optional<double> ParseLatitude(std::string_view value);
std::optional<double> ParseLongitude(std::string_view value);

// "https://www.openstreetmap.org/?mlat=50.8267&mlon=4.5#map=12/50.8267/4.5":
// six decimals at most, with a '.' whatever the locale. The text holds '&',
// which a page escapes like any other text.
std::string MapAddress(double latitude, double longitude);

}  // namespace kinloom
