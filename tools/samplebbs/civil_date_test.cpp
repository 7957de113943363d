/*
 * Checks stepping back by days, the stored date and time texts and the choice of century, against
 * fixed expected values. No test reads the clock, so the day of the run does not matter.
 */
#include "samplebbs/civil_date.h"

#include <gtest/gtest.h>

namespace kelno::tools {
namespace {

// The 1 March rows tell the leap rules apart: 2024 and 2000 have a 29 February, while 1900,
// divisible by 100 but not by 400, has none.
TEST(SampleBbsCivilDate, CountsDaysAcrossMonthsYearsAndLeapDays) {
  struct Case {
    LocalDate date;
    int64_t before;
    LocalDate expected;
  } cases[] = {
      {{2026, 3, 1}, 1, {2026, 2, 28}},    {{2024, 3, 1}, 1, {2024, 2, 29}},  {{2000, 3, 1}, 1, {2000, 2, 29}},
      {{1900, 3, 1}, 1, {1900, 2, 28}},    {{2026, 1, 1}, 1, {2025, 12, 31}}, {{2026, 12, 22}, 30, {2026, 11, 22}},
      {{2026, 1, 15}, 365, {2025, 1, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(dosDateText(c.date));
    const LocalDate got = daysBefore(c.date, c.before);
    EXPECT_EQ(c.expected.year, got.year);
    EXPECT_EQ(c.expected.month, got.month);
    EXPECT_EQ(c.expected.day, got.day);
  }
}

TEST(SampleBbsCivilDate, WritesTheBbsDateAndTimeTexts) {
  EXPECT_EQ("03-07-26", dosDateText(LocalDate{2026, 3, 7}));
  EXPECT_EQ("12-31-99", dosDateText(LocalDate{1999, 12, 31}));
  EXPECT_EQ("01-01-00", dosDateText(LocalDate{2000, 1, 1}));
  EXPECT_EQ("00:00", dosTimeText(0));
  EXPECT_EQ("09:05", dosTimeText(9 * 60 + 5));
  EXPECT_EQ("23:59", dosTimeText(1439));
}

// "99" with 2000 must cross back into 1999, and "27" with 2026 must go back to 1927 rather than
// one year ahead.
TEST(SampleBbsCivilDate, DatesATwoDigitYearNoLaterThanTheLatestYear) {
  struct Case {
    const char* date;
    int latest;
    int year;
  } cases[] = {
      {"03-07-26", 2026, 2026}, {"12-31-25", 2026, 2025}, {"12-31-99", 2000, 1999},
      {"01-01-00", 2000, 2000}, {"06-01-27", 2026, 1927},  // never after the latest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(c.year, lastCallYear(c.date, c.latest));
  }
  EXPECT_EQ("19", centuryText(1999));
  EXPECT_EQ("20", centuryText(2000));
}

}  // namespace
}  // namespace kelno::tools
