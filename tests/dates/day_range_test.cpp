/*
 * Turns date texts into day ranges, sort keys and ages and compares them with expected day
 * numbers. The texts go through ParseGedcomDate first; StatedDays then gives the days as written,
 * while PossibleDays also widens approximate dates. An open side of a range is a missing value,
 * not a far day. SortDay takes the parsed date, but AgeInYears takes two ranges, so its test
 * converts birth and event before the call.
 */
#include "dates/day_range.h"

#include <gtest/gtest.h>

#include "dates/calendars.h"
#include "dates/gedcom_date.h"

namespace kinloom {
namespace {

// The year counts through zero, so 1 BC is year 0 and 44 BC is year -43.
std::int64_t G(std::int64_t y, int m, int d) {
  return DayNumber(Calendar::kGregorian, y, m, d).value();
}
constexpr std::int64_t kOpen = -1;  // in the table: no such end

void ExpectDays(const char* value, std::int64_t first, std::int64_t last, bool possible = false) {
  SCOPED_TRACE(value);
  const GedcomDate date = ParseGedcomDate(value);
  ASSERT_TRUE(date.Parsed()) << static_cast<int>(date.problem);
  const std::optional<DayRange> days = possible ? PossibleDays(date) : StatedDays(date);
  ASSERT_TRUE(days.has_value());
  EXPECT_EQ(days->first.value_or(kOpen), first);
  EXPECT_EQ(days->last.value_or(kOpen), last);
}

TEST(DayRange, EveryFormGivesItsDays) {
  ExpectDays("1650", G(1650, 1, 1), G(1650, 12, 31));
  ExpectDays("FEB 1700", G(1700, 2, 1), G(1700, 2, 28));
  ExpectDays("FEB 1600", G(1600, 2, 1), G(1600, 2, 29));
  ExpectDays("22 SEP 1601", G(1601, 9, 22), G(1601, 9, 22));
  ExpectDays("BEF 1700", kOpen, G(1699, 12, 31));
  ExpectDays("AFT 1879", G(1880, 1, 1), kOpen);
  ExpectDays("BET AUG 1199 AND OCT 1199", G(1199, 8, 1), G(1199, 10, 31));
  ExpectDays("BET 1710 AND 1700", G(1700, 1, 1), G(1710, 12, 31));  // reversed ends
  ExpectDays("FROM 1900 TO 1905", G(1900, 1, 1), G(1905, 12, 31));
  ExpectDays("FROM 1900", G(1900, 1, 1), kOpen);
  ExpectDays("TO 1905", kOpen, G(1905, 12, 31));
  ExpectDays("ABT 1650", G(1650, 1, 1), G(1650, 12, 31));
  ExpectDays("ABT 1650", G(1650, 1, 1) - kApproximationDays, G(1650, 12, 31) + kApproximationDays,
             true);
  ExpectDays("BEF 1700", kOpen, G(1699, 12, 31), true);  // only approximations widen
  ExpectDays("44 BC", G(-43, 1, 1), G(-43, 12, 31));
  ExpectDays("1 BCE", G(0, 1, 1), G(0, 12, 31));
  // The Julian calendar is 10 days behind at the start of 1700 but 11 after its own 29 February,
  // so the year ends on 11 January 1701.
  ExpectDays("@#DJULIAN@ 1700", DayNumber(Calendar::kJulian, 1700, 1, 1).value(), G(1701, 1, 11));
  ExpectDays("@#DJULIAN@ 11 FEB 1731/32", G(1732, 2, 22), G(1732, 2, 22));  // Old Style dual
  ExpectDays("@#DHEBREW@ 5784", G(2023, 9, 16), G(2024, 10, 2));
  ExpectDays("@#DHEBREW@ ADS 5783", G(2023, 2, 22), G(2023, 3, 22));
  ExpectDays("@#DFRENCH R@ 1", G(1792, 9, 22), G(1793, 9, 21));
  ExpectDays("@#DFRENCH R@ COMP 3", G(1795, 9, 17), G(1795, 9, 22));
  ExpectDays("FROM _ROMAN 28 TO 1900", kOpen, G(1900, 12, 31));  // the unconverted side is open
}

// The birth dates by which a year read as the last run of digits once made
// the living look dead: each must end in the year the date means.
TEST(DayRange, LatestPossibleDayOfDatesThatLeaked) {
  struct Case {
    const char* value;
    std::int64_t last;
  };
  // A dual year without a month runs to 24 March of the second year, since the Old Style year
  // began on 25 March; a January or February day falls in the second year. INT adds no margin, but
  // ABT adds kApproximationDays to the end.
  const Case kCases[] = {
      {"11 FEB 1961/62", G(1962, 2, 11)},
      {"INT 1961 (3 weeks early)", G(1961, 12, 31)},
      {"ABT 1961/62", G(1962, 3, 24) + kApproximationDays},
      {"1961-03-12", G(1961, 3, 12)},
      {"1 JAN 1985/86", G(1986, 1, 1)},
      {"1961/62", G(1962, 3, 24)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    const std::optional<DayRange> days = PossibleDays(ParseGedcomDate(c.value));
    ASSERT_TRUE(days && days->last);
    EXPECT_EQ(*days->last, c.last);
  }
  const std::optional<DayRange> after = PossibleDays(ParseGedcomDate("AFT 1879"));
  ASSERT_TRUE(after);
  EXPECT_FALSE(after->last.has_value());  // no latest day: never evidence of death
  EXPECT_EQ(after->first, G(1880, 1, 1));
  // Apart from 62 these give no range: a phrase and Y hold no date, the two calendars are not
  // converted, and in 1961/64 the second year does not follow the first.
  for (const char* none :
       {"(3 weeks early)", "62", "Y", "_ROMAN 1961", "@#DUNKNOWN@ 1961", "1961/64"}) {
    SCOPED_TRACE(none);
    const GedcomDate date = ParseGedcomDate(none);
    if (std::string_view(none) == "62") {
      EXPECT_EQ(StatedDays(date)->last, G(62, 12, 31));  // a bare 62 is the year 62
    } else {
      EXPECT_FALSE(PossibleDays(date).has_value());
    }
  }
}

TEST(DayRange, SortDayPutsUndatedLastAndKeepsRangesInOrder) {
  // Neighbours may tie, as 1699 and BET 1699 AND 1750 begin on the same day, so the check is for
  // not less than the one before.
  const char* kInOrder[] = {"BEF 1699",   "1699",     "BET 1699 AND 1750", "ABT 1700",
                            "1 JAN 1700", "AFT 1700", "(unknown)",         "garbage"};
  std::int64_t previous = std::numeric_limits<std::int64_t>::min();
  for (const char* value : kInOrder) {
    SCOPED_TRACE(value);
    const std::int64_t day = SortDay(ParseGedcomDate(value));
    EXPECT_GE(day, previous);
    previous = day;
  }
  EXPECT_EQ(SortDay(ParseGedcomDate("(unknown)")), kUndatedSortDay);
  // 2 PLUV 1 is 21 January 1793, one day earlier, so dates of different calendars sort on one
  // scale.
  EXPECT_LT(SortDay(ParseGedcomDate("@#DFRENCH R@ 2 PLUV 1")),
            SortDay(ParseGedcomDate("22 JAN 1793")));
}

TEST(DayRange, AgeInYears) {
  struct Case {
    const char* birth;
    const char* at;
    std::int64_t least, most;  // -1: no age
  };
  // The least age runs from the latest birth to the earliest event, the most the other way round:
  // for 1638 and 1715, 31 December 1638 to 1 January 1715 is 76 full years, and 1 January 1638 to
  // 31 December 1715 is 77. A 29 FEB birthday counts from 1 March in a common year.
  const Case kCases[] = {
      {"5 SEP 1638", "1 SEP 1715", 76, 76},  // the day before the birthday
      {"5 SEP 1638", "5 SEP 1715", 77, 77},
      {"1638", "1715", 76, 77},
      {"29 FEB 1904", "28 FEB 1905", 0, 0},
      {"29 FEB 1904", "1 MAR 1905", 1, 1},
      {"ABT 1900", "1950", 49, 50},
      {"1900", "1900", 0, 0},
      {"1950", "1900", -1, -1},               // before the birth
      {"BEF 1900", "1950", -1, -1},           // an open end
      {"10 JAN 20 BC", "10 JAN 20", 39, 39},  // no year 0 between them
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.birth << " / " << c.at);
    const std::optional<DayRange> birth = StatedDays(ParseGedcomDate(c.birth));
    const std::optional<DayRange> at = StatedDays(ParseGedcomDate(c.at));
    ASSERT_TRUE(birth && at);
    const std::optional<AgeSpan> age = AgeInYears(*birth, *at);
    if (c.least < 0) {
      EXPECT_FALSE(age.has_value());
      continue;
    }
    ASSERT_TRUE(age.has_value());
    EXPECT_EQ(age->least, c.least);
    EXPECT_EQ(age->most, c.most);
  }
}

}  // namespace
}  // namespace kinloom
