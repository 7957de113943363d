// The program's own time-zone rule, applied to the 32-bit time stamps of
// kelno.dat and the LastTen list. It reads TZ the way the BBS's DOS tools do
// ("EST5EDT": a three-letter name, hours west of UTC, an optional summer
// name) and knows one daylight-saving rule; the host's zone database is not
// used, so a history written by one run reads back the same in the next.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kelno {

struct TimeZoneRule {
  int64_t secondsWest = 5 * 3600;
  bool daylight = true;
};

// Parses a TZ text. Missing or malformed (an offset of more than 24 hours
// either way included): 5 hours west with daylight saving. `valid`, when
// given, is set to whether the text was read (false for the fallback).
TimeZoneRule parseTimeZone(const std::optional<std::string>& tz, bool* valid = nullptr);

// TZ as a run found it: its text (none when it is not set), whether the
// rule reads that text, and the rule taken from it (the fallback when not).
struct TimeZoneSetting {
  std::optional<std::string> text;
  bool valid = false;
  TimeZoneRule rule;
};

// Reads TZ from the environment once and parses it.
TimeZoneSetting readTimeZone(Platform& platform);

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar (full
// year, month 1-12; negative before 1970), and the date of such a day count.
// Exact for every date whose year an int holds, in whole numbers only.
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day);
LocalDate civilFromDays(int64_t days);

// Which pass of the hour that the end of summer time repeats (02:00-02:59
// on the last Sunday in October) a clock reading of it is: the first, still
// in summer time, or the second, in standard time.
enum class RepeatedHour { kStandard, kSummer };

// Local time (month 1-12) to seconds since 1970-01-01 00:00 UTC. The fields
// are carried into range first: month 13 is January of the next year, month
// 0 December of the one before, minute 60 the next hour. A reading of the
// repeated hour is the pass `repeated` says; a reading of the hour that the
// start of summer time skips is the same reading after the jump (02:30 is
// 03:30 summer time), never an hour before it. A result outside the
// unsigned 32-bit stamps, 1..2^32-1 (1970-01-01 00:00:01 to 2106-02-07
// 06:28:15 UTC), gives -1; otherwise `local` is replaced by the result
// converted back.
int64_t localToSeconds(const TimeZoneRule& zone, LocalDateTime& local, RepeatedHour repeated = RepeatedHour::kStandard);

// Whether the clock reading `hour` of that date (month 1-12) is one the end
// of summer time repeats under `zone`.
bool inRepeatedHour(const TimeZoneRule& zone, int year, int month, int day, int hour);

// An unsigned 32-bit stamp, seconds since 1970, to local time, month 1-12.
LocalDateTime secondsToLocal(const TimeZoneRule& zone, uint32_t seconds);

// Whether daylight saving is in force at the given date (month 1-12) and
// hour: from the first Sunday in April (before 1987 the last) to the last
// Sunday in October, each at 02:00.
bool inDaylightSaving(int year, int month, int day, int hour);

}  // namespace kelno
