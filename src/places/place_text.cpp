/*
 * Tidies place names for display and turns a pair of coordinate values into a map address.
 * CleanPlace works on the text alone. The two parsers share Coordinate, which strips the
 * hemisphere letter or sign, lets Degrees read the bare number and applies the limit for latitude
 * or longitude. MapAddress takes the resulting signed degrees and writes them through Decimal,
 * without checking their range again.
 */
#include "places/place_text.h"

#include <cmath>
#include <cstdint>

#include "utils/strings.h"

namespace kinloom {
namespace {

constexpr bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A plain decimal number of degrees: digits with at most one '.', at least
// one digit, and not so long that it means nothing.
std::optional<double> Degrees(std::string_view s) {
  // The length cap also bounds the digits summed below, so the double stays finite.
  if (s.empty() || s.size() > 24) return std::nullopt;
  double whole = 0;
  // A scale of 0 means no point has been met yet; after the point it holds the weight of the last
  // digit read.
  double scale = 0;
  bool digit = false;
  for (const char c : s) {
    if (c == '.') {
      if (scale != 0) return std::nullopt;
      scale = 1;
    } else if (IsAsciiDigit(static_cast<unsigned char>(c))) {
      digit = true;
      if (scale == 0) {
        whole = whole * 10 + (c - '0');
      } else {
        scale /= 10;
        // For "2.5" the point sets scale to 1, the 5 lowers it to 0.1 and adds 0.5.
        whole += (c - '0') * scale;
      }
    } else {
      return std::nullopt;
    }
  }
  if (!digit) return std::nullopt;
  return whole;
}

std::optional<double> Coordinate(std::string_view value, char positive, char negative,
                                 double limit) {
  std::string_view s = Trim(value);
  if (s.empty()) return std::nullopt;
  double sign = 1;
  bool signed_once = false;
  auto hemisphere = [&](char c) {
    const char up = AsciiUpper(c);
    if (up == positive || up == negative || c == '+' || c == '-') {
      sign = (up == negative || c == '-') ? -1 : 1;
      signed_once = true;
      return true;
    }
    return false;
  };
  if (hemisphere(s.front())) s = Trim(s.substr(1));
  // The end is looked at only when the front gave no sign, so "N4.5E" keeps its E and Degrees
  // refuses it.
  if (!s.empty() && !signed_once && hemisphere(s.back())) s = Trim(s.substr(0, s.size() - 1));
  const std::optional<double> degrees = Degrees(s);
  // The limit is compared before the sign is applied and is itself allowed: "S90" gives -90.
  if (!degrees || *degrees > limit) return std::nullopt;
  return sign * *degrees;
}

// Decimal degrees with six decimals at most, trailing zeros dropped.
std::string Decimal(double degrees) {
  // Working in whole millionths rounds once and leaves the sign to the integer, so -0.0000001
  // becomes "0" and not "-0".
  const std::int64_t micro = std::llround(degrees * 1e6);
  const std::int64_t magnitude = micro < 0 ? -micro : micro;
  std::string s = micro < 0 ? "-" : "";
  s += std::to_string(magnitude / 1000000);
  std::string fraction = std::to_string(magnitude % 1000000);
  // The remainder has lost its leading zeros: 0.05 leaves 50000, is padded to "050000" and then
  // trimmed to "05".
  fraction.insert(0, 6 - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) s += "." + fraction;
  return s;
}

}  // namespace

std::string CleanPlace(std::string_view place) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = place.find(',', start);
    const std::string_view part =
        Trim(place.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (!part.empty()) {
      if (!out.empty()) out += ", ";
      out += part;
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

std::optional<double> ParseLatitude(std::string_view value) {
  return Coordinate(value, 'N', 'S', 90);
}
std::optional<double> ParseLongitude(std::string_view value) {
  return Coordinate(value, 'E', 'W', 180);
}

std::string MapAddress(double latitude, double longitude) {
  const std::string lat = Decimal(latitude);
  const std::string lon = Decimal(longitude);
  return "https://www.openstreetmap.org/?mlat=" + lat + "&mlon=" + lon + "#map=12/" + lat + "/" +
         lon;
}

}  // namespace kinloom
