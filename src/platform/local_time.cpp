#include "platform/local_time.h"

namespace kelno {

int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

LocalDate civilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return LocalDate{static_cast<int>(yoe + era * 400 + (month <= 2)), month, day};
}

namespace {

constexpr int64_t kMaxOffsetHours = 24;
constexpr int64_t kSecondsPerDay = 86400;

bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Day of the week, 0 = Sunday.
int weekday(int64_t days) { return static_cast<int>(((days % 7) + 7 + 4) % 7); }

// Day of the month of the last Sunday of `month`, or the first Sunday.
int lastSunday(int year, int month, int monthDays) {
  const int64_t last = daysFromCivil(year, month, monthDays);
  return monthDays - weekday(last);
}
int firstSunday(int year, int month) {
  const int64_t first = daysFromCivil(year, month, 1);
  return 1 + (7 - weekday(first)) % 7;
}

// The date and time `seconds` after 1970-01-01 00:00, with no zone applied.
LocalDateTime fieldsOf(int64_t seconds) {
  const int64_t days = floorDiv(seconds, 86400);
  const int64_t rest = seconds - days * 86400;
  const LocalDate date = civilFromDays(days);
  LocalDateTime f;
  f.year = date.year;
  f.month = date.month;
  f.day = date.day;
  f.hour = static_cast<int>(rest / 3600);
  f.minute = static_cast<int>(rest / 60 % 60);
  f.second = static_cast<int>(rest % 60);
  return f;
}

}  // namespace

TimeZoneRule parseTimeZone(const std::optional<std::string>& tz, bool* valid) {
  // Every early return is the fallback; only the end of the rule is valid.
  bool ignored = false;
  if (!valid) valid = &ignored;
  *valid = false;
  const TimeZoneRule fallback;
  if (!tz) return fallback;
  const std::string_view t(*tz);
  if (t.size() < 4 || !isAlpha(t[0]) || !isAlpha(t[1]) || !isAlpha(t[2])) return fallback;
  std::size_t i = 3;
  bool negative = false;
  if (t[i] == '+' || t[i] == '-') {
    negative = t[i] == '-';
    ++i;
  }
  if (i >= t.size() || !isDigit(t[i])) return fallback;
  // No zone lies more than a day from UTC; checking as the digits come keeps
  // a number of any length from overflowing.
  int64_t hours = 0;
  while (i < t.size() && isDigit(t[i])) {
    hours = hours * 10 + (t[i] - '0');
    if (hours > kMaxOffsetHours) return fallback;
    ++i;
  }
  TimeZoneRule zone;
  zone.secondsWest = (negative ? -hours : hours) * 3600;
  zone.daylight = false;
  // The summer name: the first letter after the number, with two more behind it.
  while (i < t.size() && !isAlpha(t[i])) ++i;
  if (i + 2 < t.size() && isAlpha(t[i + 1]) && isAlpha(t[i + 2])) zone.daylight = true;
  *valid = true;
  return zone;
}

TimeZoneSetting readTimeZone(Platform& platform) {
  TimeZoneSetting setting;
  setting.text = platform.environment("TZ");
  setting.rule = parseTimeZone(setting.text, &setting.valid);
  return setting;
}

bool inDaylightSaving(int year, int month, int day, int hour) {
  if (month < 4 || month > 10) return false;
  if (month > 4 && month < 10) return true;
  if (month == 4) {
    const int start = year < 1987 ? lastSunday(year, 4, 30) : firstSunday(year, 4);
    return day > start || (day == start && hour >= 2);
  }
  const int end = lastSunday(year, 10, 31);
  return day < end || (day == end && hour < 2);
}

int64_t localToSeconds(const TimeZoneRule& zone, LocalDateTime& local, RepeatedHour repeated) {
  // Carry every field into range by counting the months from year 0 and all
  // the rest in seconds.
  const int64_t months = static_cast<int64_t>(local.year) * 12 + (static_cast<int64_t>(local.month) - 1);
  const int64_t year = floorDiv(months, 12);
  const int64_t month = months - year * 12 + 1;
  const int64_t days = daysFromCivil(year, month, 1) + (static_cast<int64_t>(local.day) - 1);
  const int64_t asUtc =
      days * 86400 + static_cast<int64_t>(local.hour) * 3600 + static_cast<int64_t>(local.minute) * 60 + local.second;
  // No zone lies more than a day from UTC, so a local time further than that
  // outside the stamps' range cannot reach it; its year may not fit an int.
  if (asUtc < -kSecondsPerDay || asUtc > int64_t{UINT32_MAX} + kSecondsPerDay) return -1;
  int64_t result = asUtc + zone.secondsWest;
  if (zone.daylight) {
    // A reading is standard time when the instant it names is outside summer
    // time, summer time when the instant an hour earlier is inside it. The
    // repeated hour is both, the skipped hour neither: read as standard time,
    // it is the same reading after the jump.
    const LocalDateTime standard = fieldsOf(asUtc);
    const LocalDateTime summer = fieldsOf(asUtc - 3600);
    const bool standardFits = !inDaylightSaving(standard.year, standard.month, standard.day, standard.hour);
    const bool summerFits = inDaylightSaving(summer.year, summer.month, summer.day, summer.hour);
    if (summerFits && (!standardFits || repeated == RepeatedHour::kSummer)) result -= 3600;
  }
  if (result <= 0 || result > int64_t{UINT32_MAX}) return -1;
  local = secondsToLocal(zone, static_cast<uint32_t>(result));
  return result;
}

bool inRepeatedHour(const TimeZoneRule& zone, int year, int month, int day, int hour) {
  return zone.daylight && month == 10 && hour == 2 && day == lastSunday(year, 10, 31);
}

LocalDateTime secondsToLocal(const TimeZoneRule& zone, uint32_t seconds) {
  int64_t local = static_cast<int64_t>(seconds) - zone.secondsWest;
  if (zone.daylight) {
    const LocalDateTime standard = fieldsOf(local);
    if (inDaylightSaving(standard.year, standard.month, standard.day, standard.hour)) local += 3600;
  }
  return fieldsOf(local);
}

}  // namespace kelno
