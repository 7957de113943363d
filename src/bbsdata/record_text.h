// Texts and dates as the BBS's records store them: length-prefixed strings in
// fixed fields, dates "MM-DD-YY", times "HH:MM".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/ascii.h"

namespace kelno {

// The text of a length-prefixed field of `fieldSize` bytes starting at
// `field`: the characters after the length byte. A length that does not fit
// the field is cut at its capacity, fieldSize - 1.
inline std::string_view unpackString(const uint8_t* field, std::size_t fieldSize) {
  if (fieldSize == 0) return {};
  std::size_t n = field[0];
  if (n > fieldSize - 1) n = fieldSize - 1;
  return std::string_view(reinterpret_cast<const char*>(field + 1), n);
}

// Writes `text` into a length-prefixed field of `fieldSize` bytes, as the BBS
// writes one: the length byte, at most fieldSize - 1 (and 255) characters,
// the rest of the field zero. A longer text is cut; a field of 0 bytes is left alone.
void packString(uint8_t* field, std::size_t fieldSize, std::string_view text);

// The field as the BBS's tools use it once converted, a C string: cut at the
// capacity and at the first NUL among its characters.
inline std::string_view fieldText(const uint8_t* field, std::size_t fieldSize) {
  const std::string_view text = unpackString(field, fieldSize);
  return textInBuffer(text.data(), text.size());
}

// Whether fieldText of the field is empty, from its first two bytes.
inline bool fieldTextEmpty(const uint8_t* field, std::size_t fieldSize) {
  return fieldSize < 2 || (field[0] == 0) | (field[1] == 0);
}

// The numbers of a record's "MM-DD-YY" text, as written: month 1-12, day
// 1-31 and the year's last two digits when the text is a date, whatever
// numbers it holds when it is not. In 16 bits, as the BBS's tools keep them;
// a date of the host's clock is a LocalDate (platform.h), month 1-12 too.
struct DateFields {
  int16_t month = 0;  // 1-12, as written
  int16_t day = 0;
  int16_t year = 0;  // the two digits, no century
};
// The numbers of an "HH:MM" time of day: 0-23 and 0-59.
struct TimeFields {
  int16_t hours = 0;
  int16_t minutes = 0;
};

// parseDate's steps, for a text of any form.
DateFields parseDateAnyText(std::string_view text);

// Reads the numbers at the fixed positions of "MM-DD-YY"; a shorter text
// reads as 0 where its positions are missing.
inline DateFields parseDate(std::string_view text) {
  // The usual "MM-DD-YY", read directly: for it the general steps give the
  // same numbers, whatever the two separators are.
  const auto digit = [&](std::size_t i) { return static_cast<int16_t>(text[i] - '0'); };
  const auto isDigit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  if (text.size() == 8 && isDigit(0) && isDigit(1) && isDigit(3) && isDigit(4) && isDigit(6) && isDigit(7)) {
    DateFields date;
    date.month = static_cast<int16_t>(digit(0) * 10 + digit(1));
    date.day = static_cast<int16_t>(digit(3) * 10 + digit(4));
    date.year = static_cast<int16_t>(digit(6) * 10 + digit(7));
    return date;
  }
  return parseDateAnyText(text);
}
// The time of an "HH:MM" text that is a time of day: exactly two ASCII
// digits, a colon and two digits, hours 00-23 and minutes 00-59. None for
// anything else (a BBS of the same family writes "WEB" there for a web
// session; a damaged record holds anything).
std::optional<TimeFields> parseTimeOfDay(std::string_view text);

// The full year of a record's two-digit year: 80-99 are 1980-1999 and 00-79
// are 2000-2079, so a caller of this century is not a hundred years old.
inline int16_t windowedYear(int16_t twoDigits) {
  return static_cast<int16_t>(twoDigits >= 0 && twoDigits < 80 ? 2000 + twoDigits : 1900 + twoDigits);
}

// A calendar date of a record, its year by windowedYear.
struct CalendarDate {
  int year = 0;  // 1980-2079
  int month = 0;
  int day = 0;

  // YYYYMMDD: greater is later, and 0 is no date.
  int32_t ordinal() const { return static_cast<int32_t>(year * 10000 + month * 100 + day); }
};

// The date of an "MM-DD-YY" text that is a date: eight characters with
// digits where the numbers stand, a month 1-12 and a day of that month (29
// February in a leap year only). None for anything else.
std::optional<CalendarDate> parseCalendarDate(std::string_view text);

// A day count in the Gregorian calendar (1 January 1970 is 719529) of month
// 1-12 and a full year, computed in the 16- and 32-bit steps of the BBS's
// tools.
inline int32_t dayNumber(int16_t month, int16_t day, int16_t year) {
  const uint16_t t = static_cast<uint16_t>(month + 9);
  const uint16_t y = static_cast<uint16_t>(year + t / 12 + 399);
  const uint16_t m = static_cast<uint16_t>(t % 12);
  const uint16_t monthDays = static_cast<uint16_t>(static_cast<uint16_t>(153u * m + 2u) / 5u);
  const uint32_t n = 365u * static_cast<uint32_t>(y) + static_cast<uint16_t>(y / 4) - static_cast<uint16_t>(y / 100) +
                     static_cast<uint16_t>(y / 400) + monthDays + static_cast<uint16_t>(day) - 146037u;
  return static_cast<int32_t>(n);
}

}  // namespace kelno
