/*
 * Pins down the calendar and time zone arithmetic that turns local date fields into 32-bit stamps
 * and back. The checks go from the bottom up: day counts from 1970, then the zone rule read from a
 * text, then the summer time decision for a given hour, and last the two conversions that combine
 * them. Most tests walk a table of rows and trace the row's label or input, so a failure names its
 * case. The conversion to a stamp also rewrites the fields it is given, so the tests hand it
 * copies and often check those afterwards.
 */
#include "platform/local_time.h"

#include <gtest/gtest.h>

#include <string>

namespace kelno {
namespace {

// Puts the values in unchecked, so a row can hold month 13 or minute 60 on purpose and leave the
// carrying to localToSeconds.
LocalDateTime at(int year, int month, int day, int hour, int minute, int second = 0) {
  return LocalDateTime{year, month, day, hour, minute, second};
}

// The pairs sit on both sides of a possible leap day. 1972-02-29 is 365 + 365 + 31 + 28 = 789,
// while 1900 has no such day, so February 28 and March 1 are neighbours there. From 1600-01-01 to
// 2000-01-01 is a full 400-year cycle of 146097 days, and counts before 1970 are negative.
TEST(CivilDays, CountsFrom1970AcrossLeapDaysAndCenturies) {
  struct Case {
    int64_t year;
    int month, day;
    int64_t days;
  } cases[] = {
      {1970, 1, 1, 0},      {1969, 12, 31, -1},    {1972, 2, 29, 789},    {1972, 3, 1, 790},
      {2000, 2, 29, 11016}, {2000, 3, 1, 11017},   {1900, 2, 28, -25509}, {1900, 3, 1, -25508},
      {2038, 1, 19, 24855}, {2099, 12, 31, 47481}, {1600, 1, 1, -135140},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    EXPECT_EQ(c.days, daysFromCivil(c.year, c.month, c.day));
    // The same rows run backwards, so the two functions can't share an error that merely cancels
    // out in a round trip.
    const LocalDate back = civilFromDays(c.days);
    EXPECT_EQ(c.year, back.year);
    EXPECT_EQ(c.month, back.month);
    EXPECT_EQ(c.day, back.day);
  }
}

// A text that can't be read gives the same rule as EST5EDT, 18000 seconds west with summer time.
// Otherwise the hours count westward: "CET-1CEST" is -1 * 3600 = -3600, and "PST+8PDT" is 8 * 3600
// = 28800. The limit of 24 hours applies to the value and not to the number of digits, so 22
// leading zeros are fine, while ten thousand nines must fall back without overflowing on the way.
TEST(ParseTimeZone, ReadsHoursWestAndTheSummerName) {
  struct Case {
    const char* label;
    std::optional<std::string> tz;
    int64_t west;
    // True when a summer name follows the hours; the name itself is not compared with anything
    // here.
    bool daylight;
  } cases[] = {
      {"unset", std::nullopt, 18000, true},
      {"EST5EDT", "EST5EDT", 18000, true},
      {"GMT0", "GMT0", 0, false},
      {"CET-1CEST", "CET-1CEST", -3600, true},
      {"JST-9", "JST-9", -32400, false},
      {"plus sign", "PST+8PDT", 28800, true},
      {"two-digit hours", "XYZ10", 36000, false},
      {"summer name of two letters is none", "EST5ED", 18000, false},
      {"summer name after other bytes", "EST5 EDT", 18000, true},
      {"empty", "", 18000, true},
      {"too short", "EST", 18000, true},
      {"digit in the name", "E5T5", 18000, true},
      {"no digits", "ESTEDT", 18000, true},
      {"sign without digit", "EST-EDT", 18000, true},
      {"sign alone at the end", "EST+", 18000, true},
      {"24 hours west", "XYZ24", 86400, false},
      {"24 hours east", "XYZ-24ABC", -86400, true},
      {"leading zeros", "XYZ0000000000000000000024", 86400, false},
      {"25 hours: more than a day", "XYZ25", 18000, true},
      {"-25 hours", "XYZ-25ABC", 18000, true},
      {"99999 hours", "XYZ99999", 18000, true},
      {"ten thousand digits", "XYZ" + std::string(10000, '9') + "ABC", 18000, true},
      {"ten thousand digits east", "XYZ-1" + std::string(9999, '0'), 18000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const TimeZoneRule zone = parseTimeZone(c.tz);
    EXPECT_EQ(c.west, zone.secondsWest);
    EXPECT_EQ(c.daylight, zone.daylight);
  }
}

// The fallback rule equals the one for "EST5EDT", so the returned zone alone can't tell a caller
// whether the text was understood. The optional second argument does.
TEST(ParseTimeZone, TellsATextItReadsFromOneItFallsBackFor) {
  struct Case {
    std::optional<std::string> tz;
    bool valid;
  } cases[] = {
      {"EST5EDT", true},     {"GMT0", true},           {"CET-1CEST", true},       {"EST5 EDT", true},
      {std::nullopt, false}, {"Europe/Berlin", false}, {":Europe/Berlin", false}, {"UTC", false},
      {"", false},           {"E5T5", false},          {"EST-EDT", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz.value_or("<unset>"));
    // Starts as the opposite of the expected answer, so the row fails if parseTimeZone leaves the
    // flag unwritten.
    bool valid = !c.valid;
    parseTimeZone(c.tz, &valid);
    EXPECT_EQ(c.valid, valid);
  }
}

// Both changes fall on a full hour, so the function needs no minutes: the 01:59 row simply passes
// hour 1. The years from 1987 on share one rule, which the 2026 rows hold to as well, with April 5
// as the first Sunday and October 25 as the last.
TEST(DaylightSaving, ChangesOnTheRightSundaysAtTwo) {
  struct Case {
    const char* label;
    int year, month, day, hour;
    bool dst;
  } cases[] = {
      // 1986: last Sunday in April (27th); 1987 on: first Sunday (1993: 4th).
      {"1986 Apr 6, first Sunday, no change yet", 1986, 4, 6, 12, false},
      {"1986 Apr 27 01:00", 1986, 4, 27, 1, false},
      {"1986 Apr 27 02:00", 1986, 4, 27, 2, true},
      {"1993 Apr 4 01:00", 1993, 4, 4, 1, false},
      {"1993 Apr 4 02:00", 1993, 4, 4, 2, true},
      {"1993 Jul 1", 1993, 7, 1, 0, true},
      {"1993 Oct 31 01:00 (last Sunday)", 1993, 10, 31, 1, true},
      {"1993 Oct 31 02:00", 1993, 10, 31, 2, false},
      {"1993 Oct 24", 1993, 10, 24, 12, true},
      {"1993 Nov 1", 1993, 11, 1, 0, false},
      {"1993 Mar 31", 1993, 3, 31, 23, false},
      {"2026 Apr 5 02:00", 2026, 4, 5, 2, true},
      {"2026 Oct 25 01:59", 2026, 10, 25, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.dst, inDaylightSaving(c.year, c.month, c.day, c.hour));
  }
}

// A stamp is valid from 1 to 4294967295, and anything else gives -1. The range is tested after the
// zone is applied: 1969-12-31 19:00:01 in EST is 1, although its local year lies before 1970.
// 1993-01-01 is day 8401, and 8401 * 86400 = 725846400; in July the five hours west shrink to
// four, hence 14400. The far years and the huge minute count need sums wider than 32 bits, or a
// wrapped result could pass for a real stamp.
TEST(LocalToSeconds, KnownInstants) {
  const TimeZoneRule est = parseTimeZone(std::string("EST5EDT"));
  const TimeZoneRule gmt = parseTimeZone(std::string("GMT0"));
  const TimeZoneRule cet = parseTimeZone(std::string("CET-1"));
  struct Case {
    const char* label;
    // A reference, so the zones have to be named locals that outlive the table.
    const TimeZoneRule& zone;
    LocalDateTime local;
    int64_t seconds;
  } cases[] = {
      {"GMT 1993-01-01", gmt, at(1993, 1, 1, 0, 0), 725846400},
      {"EST winter adds five hours", est, at(1993, 1, 1, 0, 0), 725846400 + 18000},
      {"EDT summer adds four hours", est, at(1993, 7, 1, 12, 0), 741484800 + 43200 + 14400},
      {"first second", gmt, at(1970, 1, 1, 0, 0, 1), 1},
      {"epoch itself is not above 0", gmt, at(1970, 1, 1, 0, 0, 0), -1},
      {"1969", gmt, at(1969, 12, 31, 23, 0), -1},
      {"last signed 32-bit second", gmt, at(2038, 1, 19, 3, 14, 7), 2147483647},
      {"the stamps go on past it in 2038", gmt, at(2038, 1, 19, 3, 14, 8), 2147483648},
      {"2039", gmt, at(2039, 1, 1, 0, 0), 2177452800},
      {"last stamp", gmt, at(2106, 2, 7, 6, 28, 15), 4294967295},
      {"past 32 bits in 2106", gmt, at(2106, 2, 7, 6, 28, 16), -1},
      {"2107", gmt, at(2107, 1, 1, 0, 0), -1},
      {"EST: first second, 1969 locally", est, at(1969, 12, 31, 19, 0, 1), 1},
      {"EST: the epoch", est, at(1969, 12, 31, 19, 0, 0), -1},
      {"EST: last stamp", est, at(2106, 2, 7, 1, 28, 15), 4294967295},
      {"EST: past the last stamp", est, at(2106, 2, 7, 1, 28, 16), -1},
      {"an hour east: first second", cet, at(1970, 1, 1, 1, 0, 1), 1},
      {"an hour east: the epoch", cet, at(1970, 1, 1, 1, 0, 0), -1},
      {"an hour east: last stamp", cet, at(2106, 2, 7, 7, 28, 15), 4294967295},
      {"an hour east: past the last stamp", cet, at(2106, 2, 7, 7, 28, 16), -1},
      {"a year far ahead", gmt, at(2000000000, 1, 1, 0, 0), -1},
      {"a year far back", gmt, at(-2000000000, 1, 1, 0, 0), -1},
      {"carried past the end by its minutes", gmt, at(2106, 2, 7, 6, 2147483647), -1},
      {"minute 60 carries", gmt, at(1993, 1, 1, 0, 60), 725846400 + 3600},
      {"hour 24 carries into the next day", gmt, at(1993, 1, 1, 24, 0), 725846400 + 86400},
      {"month 13 carries into the next year", gmt, at(1992, 13, 1, 0, 0), 725846400},
      {"month 0 is December of the year before", gmt, at(1993, 0, 1, 0, 0), 725846400 - 31 * 86400},
      {"day 0 is the last of the month before", gmt, at(1993, 1, 32, 0, 0), 725846400 + 31 * 86400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // localToSeconds writes to its argument, which the const row can't be.
    LocalDateTime f = c.local;
    EXPECT_EQ(c.seconds, localToSeconds(c.zone, f));
  }
}

// The two nights of 2026 under EST5EDT: the spring one skips 02:00-02:59,
// the autumn one repeats it (02:00 standard time is 03:00 summer time).
TEST(LocalToSeconds, TheSkippedHourIsAfterTheJumpAndTheRepeatedOneEitherPass) {
  // Expected values are UTC midnight plus the local hour plus the offset, five hours in standard
  // time and four in summer time. In autumn 02:30 is thus 7:30 UTC as standard time or 6:30 as
  // summer time.
  const TimeZoneRule est = parseTimeZone(std::string("EST5EDT"));
  constexpr int64_t kApril5 = 1775347200;     // 2026-04-05 00:00 UTC
  constexpr int64_t kOctober25 = 1792886400;  // 2026-10-25 00:00 UTC
  constexpr int64_t h = 3600;
  struct Case {
    const char* label;
    LocalDateTime local;
    int64_t standard;  // with RepeatedHour::kStandard
    int64_t summer;    // with RepeatedHour::kSummer
    // Differs from the hour put in just for the skipped one: 02:30 standard is 7:30 UTC, which
    // under the summer offset of four hours shows as 03:30.
    int shownHour;     // the hour the stamp reads back as
  } cases[] = {
      {"spring, before the jump", at(2026, 4, 5, 1, 59), kApril5 + 6 * h + 59 * 60, kApril5 + 6 * h + 59 * 60, 1},
      {"spring, 02:00 is 03:00 summer time", at(2026, 4, 5, 2, 0), kApril5 + 7 * h, kApril5 + 7 * h, 3},
      {"spring, 02:30 is 03:30 summer time", at(2026, 4, 5, 2, 30), kApril5 + 7 * h + 1800, kApril5 + 7 * h + 1800, 3},
      {"spring, 03:30", at(2026, 4, 5, 3, 30), kApril5 + 7 * h + 1800, kApril5 + 7 * h + 1800, 3},
      {"autumn, 01:30 is summer time", at(2026, 10, 25, 1, 30), kOctober25 + 5 * h + 1800, kOctober25 + 5 * h + 1800,
       1},
      {"autumn, 02:30 is either pass", at(2026, 10, 25, 2, 30), kOctober25 + 7 * h + 1800, kOctober25 + 6 * h + 1800,
       2},
      {"autumn, 03:00 is standard time", at(2026, 10, 25, 3, 0), kOctober25 + 8 * h, kOctober25 + 8 * h, 3},
      {"a day later, 02:30 is standard time", at(2026, 10, 26, 2, 30), kOctober25 + 31 * h + 1800,
       kOctober25 + 31 * h + 1800, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Every row runs with both choices, which also shows that the choice changes nothing outside
    // the repeated hour.
    for (const RepeatedHour pass : {RepeatedHour::kStandard, RepeatedHour::kSummer}) {
      // A fresh copy for each pass, since the call before may have moved hour 2 to 3.
      LocalDateTime f = c.local;
      const int64_t seconds = localToSeconds(est, f, pass);
      EXPECT_EQ(pass == RepeatedHour::kStandard ? c.standard : c.summer, seconds);
      EXPECT_EQ(c.shownHour, f.hour);
      EXPECT_EQ(c.local.minute, f.minute);
    }
  }
  // Only that hour of that night is repeated, and only with summer time on.
  EXPECT_TRUE(inRepeatedHour(est, 2026, 10, 25, 2));
  // The neighbours on each side: the hour before, the hour after, the Sunday before and the Sunday
  // after.
  EXPECT_FALSE(inRepeatedHour(est, 2026, 10, 25, 1));
  EXPECT_FALSE(inRepeatedHour(est, 2026, 10, 25, 3));
  EXPECT_FALSE(inRepeatedHour(est, 2026, 10, 18, 2));
  EXPECT_FALSE(inRepeatedHour(est, 2026, 11, 1, 1));
  EXPECT_FALSE(inRepeatedHour(parseTimeZone(std::string("EST5")), 2026, 10, 25, 2));
}

// Minute 70 of the last hour of the year carries through every larger field: 23:70 becomes 00:10
// on January 1, 1994.
TEST(LocalToSeconds, ReplacesTheFieldsByTheCarriedTime) {
  const TimeZoneRule gmt = parseTimeZone(std::string("GMT0"));
  LocalDateTime f = at(1993, 12, 31, 23, 70);
  localToSeconds(gmt, f);
  EXPECT_EQ(1994, f.year);
  EXPECT_EQ(1, f.month);
  EXPECT_EQ(1, f.day);
  EXPECT_EQ(0, f.hour);
  EXPECT_EQ(10, f.minute);
}

TEST(SecondsToLocal, EveryMinuteOfAChangeDayRoundTrips) {
  // Both directions agree for every minute of both change days, before and
  // after 1987, apart from the hour that the change skips or repeats.
  const TimeZoneRule est = parseTimeZone(std::nullopt);
  const struct { int year, month, day; } days[] = {{1986, 4, 27}, {1986, 10, 26}, {1993, 4, 4}, {1993, 10, 31}};
  for (const auto& d : days) {
    SCOPED_TRACE(d.year * 10000 + d.month * 100 + d.day);
    LocalDateTime midnight = at(d.year, d.month, d.day, 0, 0);
    const int64_t start = localToSeconds(est, midnight);
    int repeated = 0;
    // Counts 25 hours because the autumn day is that long; on the 23-hour spring day the loop runs
    // on into the next day, which does no harm.
    for (int minute = 0; minute < 25 * 60; ++minute) {
      const int64_t t = start + minute * 60;
      LocalDateTime local = secondsToLocal(est, static_cast<uint32_t>(t));
      LocalDateTime copy = local;
      // Without a third argument the repeated hour is read as standard time. On 1993-10-31 the
      // stamp for 06:00 UTC shows 02:00, which reads back as 07:00 UTC, an hour later.
      const int64_t back = localToSeconds(est, copy);
      if (back != t) {
        ++repeated;
        EXPECT_EQ(2, local.hour);  // only the changing hour may disagree
      }
    }
    // Spring skips its hour, which then has no minute to disagree; autumn
    // repeats one, whose first pass reads back as its second.
    EXPECT_EQ(d.month == 10 ? 60 : 0, repeated);
  }
}

// The summer stamp is 16:00 UTC less four hours, so noon. The later ones have the top bit set:
// taken as signed, 2147483648 would land in 1901 instead of 2038.
TEST(SecondsToLocal, ShowsTheLocalFields) {
  const TimeZoneRule est = parseTimeZone(std::string("EST5EDT"));
  const LocalDateTime f = secondsToLocal(est, 741484800 + 43200 + 14400);  // 1993-07-01 16:00 UTC
  EXPECT_EQ(1993, f.year);
  EXPECT_EQ(7, f.month);
  EXPECT_EQ(1, f.day);
  EXPECT_EQ(12, f.hour);
  // Stamps are unsigned: past 2^31 they go on into 2038 and up to 2106.
  const TimeZoneRule gmt = parseTimeZone(std::string("GMT0"));
  const LocalDateTime after2038 = secondsToLocal(gmt, 2147483648u);
  EXPECT_EQ(2038, after2038.year);
  EXPECT_EQ(14, after2038.minute);
  EXPECT_EQ(8, after2038.second);
  const LocalDateTime last = secondsToLocal(gmt, UINT32_MAX);
  EXPECT_EQ(2106, last.year);
  EXPECT_EQ(2, last.month);
  EXPECT_EQ(7, last.day);
  EXPECT_EQ(6, last.hour);
  EXPECT_EQ(28, last.minute);
  EXPECT_EQ(15, last.second);
}

}  // namespace
}  // namespace kelno
