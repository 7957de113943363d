/*
 * Builds the short date and time texts of the BBS records and reads a full date and time from
 * text. Date arithmetic goes through the day count of platform/local_time.h: daysBefore subtracts
 * in it, and parseDateTime sends a date there and back to refuse a day its month lacks.
 */
#include "samplebbs/civil_date.h"

#include <cstdio>

#include "platform/local_time.h"

namespace kelno::tools {

LocalDate daysBefore(const LocalDate& date, int64_t days) {
  return civilFromDays(daysFromCivil(date.year, date.month, date.day) - days);
}

std::string dosDateText(const LocalDate& date) {
  char text[16];
  // The second remainder is for negative years: -1 % 100 is -1, and adding 100 first gives 99.
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", date.month % 100, date.day % 100, ((date.year % 100) + 100) % 100);
  return text;
}

int lastCallYear(std::string_view dateText, int latest) {
  int twoDigits = 0;
  for (std::size_t i = 6; i < 8 && i < dateText.size(); ++i) twoDigits = twoDigits * 10 + (dateText[i] - '0');
  // Adding 100 wraps a difference below zero: for "27" and 2026, 26 - 27 gives 99 years back, so
  // 1927; for "26" it gives 0.
  const int yearsBack = ((latest % 100 - twoDigits) % 100 + 100) % 100;
  return latest - yearsBack;
}

std::string centuryText(int year) { return year < 2000 ? "19" : "20"; }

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
  if (!readDigits(text, 0, 4, &t.year) || !readDigits(text, 5, 2, &t.month) || !readDigits(text, 8, 2, &t.day) ||
      !readDigits(text, 11, 2, &t.hour) || !readDigits(text, 14, 2, &t.minute)) {
    return std::nullopt;
  }
  if (t.year < 1980 || t.year > 2099 || t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 || t.minute > 59) {
    return std::nullopt;
  }
  // The range test above sets no upper limit for the day. 30 February comes back from the day
  // count as a day in March, so it is refused here.
  const LocalDate check = civilFromDays(daysFromCivil(t.year, t.month, t.day));
  if (check.day != t.day || check.month != t.month) return std::nullopt;
  return t;
}

}  // namespace kelno::tools
