// Any bytes as a DATE value (and as the PHRASE beside it), as a place and as
// MAP coordinates. Besides the sanitizers' findings, a broken promise of the
// date reader, of the day ranges or of the place text aborts.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dates/date_words.h"
#include "dates/day_range.h"
#include "dates/gedcom_date.h"
#include "places/place_text.h"

namespace {

using namespace kinloom;

// Aborts in every build, where an assert would vanish under NDEBUG. The fuzzer takes the abort as
// a crash and reports the input.
void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
  }
}

// A range may be absent or open at either end; only one with both ends can be out of order. A
// single day, first equal to last, passes.
void CheckRange(const std::optional<DayRange>& days) {
  if (days && days->first && days->last)
    Check(*days->first <= *days->last, "a range ends before it starts");
}

}  // namespace

// The same bytes serve each reader in turn: the part before the first NUL is tried as a date, a
// place, a latitude and a longitude.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // A NUL splits the value from its phrase.
  const std::size_t nul = bytes.find('\0');
  // Without a NUL, nul is npos and this takes the whole input.
  const std::string_view value = bytes.substr(0, nul);
  // The npos case needs its own branch: npos + 1 wraps to 0, which would make the whole input the
  // phrase too. Any later NUL stays in the phrase.
  const std::string_view phrase =
      nul == std::string_view::npos ? std::string_view() : bytes.substr(nul + 1);

  const GedcomDate date = ParseGedcomDate(value, phrase);
  // Checked both ways: a parsed date has no problem set, and one that did not parse names its
  // problem.
  Check(date.Parsed() == (date.problem == DateProblem::kNone),
        "a parse with a problem, or none without");
  const std::optional<DayRange> stated = StatedDays(date);
  const std::optional<DayRange> possible = PossibleDays(date);
  CheckRange(stated);
  CheckRange(possible);
  // This must come before the next two checks, which dereference possible after testing only
  // stated.
  Check(stated.has_value() == possible.has_value(), "stated and possible days disagree");
  // The possible days must contain the stated ones. Where the stated range has a start, the
  // possible one needs a start too, on the same day or earlier; a missing one aborts.
  if (stated && stated->first)
    Check(possible->first && *possible->first <= *stated->first, "widened start");
  if (stated && stated->last)
    Check(possible->last && *possible->last >= *stated->last, "widened end");
  if (!date.Parsed()) Check(!stated.has_value(), "days of a value that did not parse");
  const std::string words = WriteDate(date, EnglishDateWords());
  if (!date.Parsed())
    Check(words == date.text, "a value that did not parse was not written as given");
  (void)SortDay(date);
  if (stated) {
    // The range is measured against itself, so birth and event may fall on any of its days; no age
    // at all is an accepted answer.
    const std::optional<AgeSpan> age = AgeInYears(*stated, *stated);
    if (age) Check(age->least <= age->most, "an age span the wrong way round");
  }

  const std::string place = CleanPlace(value);
  // Cleaning must be idempotent: a second pass over its own output changes nothing.
  Check(CleanPlace(place) == place, "a cleaned place changed when cleaned again");
  Check(place.find(", ,") == std::string::npos, "an empty jurisdiction kept");
  // Refusing the value is fine; only a returned number is checked. NaN fails both comparisons, so
  // it aborts as well.
  if (const std::optional<double> lat = ParseLatitude(value))
    Check(*lat >= -90 && *lat <= 90, "a latitude beyond the poles");
  if (const std::optional<double> lon = ParseLongitude(value)) {
    Check(*lon >= -180 && *lon <= 180, "a longitude beyond 180 degrees");
    (void)MapAddress(0, *lon);
  }
  return 0;
}
