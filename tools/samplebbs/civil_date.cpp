#include "samplebbs/civil_date.h"

#include <cstdio>

namespace kelno::tools {

// The era-based day count: exact for every Gregorian date, integers only.
int64_t daysFromCivil(int year, int month, int day) {
  const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (month + 9) % 12;
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

LocalDate civilFromDays(int64_t days) {
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  LocalDate d;
  d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
  return d;
}

LocalDate daysBefore(const LocalDate& date, int64_t days) {
  return civilFromDays(daysFromCivil(date.year, date.month, date.day) - days);
}

std::string dosDateText(const LocalDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", date.month % 100, date.day % 100,
                ((date.year % 100) + 100) % 100);
  return text;
}

std::string dosTimeText(int minuteOfDay) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", (minuteOfDay / 60) % 100, minuteOfDay % 60);
  return text;
}

namespace {

bool readDigits(std::string_view text, std::size_t at, std::size_t count, int* out) {
  if (at + count > text.size()) return false;
  int v = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  *out = v;
  return true;
}

}  // namespace

std::optional<LocalDateTime> parseDateTime(std::string_view text) {
  LocalDateTime t;
  if (text.size() != 16 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') ||
      text[13] != ':') {
    return std::nullopt;
  }
  if (!readDigits(text, 0, 4, &t.year) || !readDigits(text, 5, 2, &t.month) ||
      !readDigits(text, 8, 2, &t.day) || !readDigits(text, 11, 2, &t.hour) ||
      !readDigits(text, 14, 2, &t.minute)) {
    return std::nullopt;
  }
  if (t.year < 1980 || t.year > 2099 || t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 || t.minute > 59) {
    return std::nullopt;
  }
  const LocalDate check = civilFromDays(daysFromCivil(t.year, t.month, t.day));
  if (check.day != t.day || check.month != t.month) return std::nullopt;
  return t;
}

}  // namespace kelno::tools
