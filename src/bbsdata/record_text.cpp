/*
 * Packs texts into length-prefixed fields and turns date and time texts into numbers.
 * parseTimeOfDay and parseCalendarDate give no value for a malformed text, while parseDateAnyText
 * takes whatever numbers stand at its fixed positions.
 */
#include "bbsdata/record_text.h"

#include <cstring>

#include "platform/ascii.h"

namespace kelno {

void packString(uint8_t* field, std::size_t fieldSize, std::string_view text) {
  if (fieldSize == 0) return;
  std::memset(field, 0, fieldSize);
  std::size_t n = text.size();
  if (n > fieldSize - 1) n = fieldSize - 1;
  // The length has one byte, so even a field of 300 bytes takes at most 255 characters.
  if (n > 255) n = 255;
  field[0] = static_cast<uint8_t>(n);
  std::memcpy(field + 1, text.data(), n);
}

namespace {

// The fixed positions are read from a 10-byte work copy of the text, which
// is zero past the text's end: a short text reads as 0 where it is missing.
struct WorkCopy {
  char bytes[10] = {};
  explicit WorkCopy(std::string_view text) {
    // At most 9 of the 10 bytes are filled: the last stays NUL and bounds each read.
    const std::size_t n = text.size() < sizeof(bytes) - 1 ? text.size() : sizeof(bytes) - 1;
    std::memcpy(bytes, text.data(), n);
  }
  int16_t numberAt(std::size_t position) const {
    return static_cast<int16_t>(parseDecimal(textInBuffer(bytes + position, sizeof(bytes) - position)));
  }
};

}  // namespace

DateFields parseDateAnyText(std::string_view text) {
  WorkCopy copy(text);
  DateFields date;
  date.year = copy.numberAt(6);
  // Each cut must precede the read it bounds: in "12-31-99" the day would otherwise be read from
  // "31-99".
  copy.bytes[5] = '\0';
  date.day = copy.numberAt(3);
  copy.bytes[2] = '\0';
  date.month = copy.numberAt(0);
  return date;
}

std::optional<TimeFields> parseTimeOfDay(std::string_view text) {
  const auto isDigit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  // The size is tested first, since the digit checks index the text unbounded.
  if (text.size() != 5 || !isDigit(0) || !isDigit(1) || text[2] != ':' || !isDigit(3) || !isDigit(4)) {
    return std::nullopt;
  }
  TimeFields time;
  time.hours = static_cast<int16_t>((text[0] - '0') * 10 + (text[1] - '0'));
  time.minutes = static_cast<int16_t>((text[3] - '0') * 10 + (text[4] - '0'));
  if (time.hours > 23 || time.minutes > 59) return std::nullopt;
  return time;
}

std::optional<CalendarDate> parseCalendarDate(std::string_view text) {
  if (text.size() != 8) return std::nullopt;
  for (const std::size_t i : {0, 1, 3, 4, 6, 7}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  const DateFields fields = parseDate(text);
  CalendarDate date{windowedYear(fields.year), fields.month, fields.day};
  if (date.month < 1 || date.month > 12 || date.day < 1) return std::nullopt;
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // "02-29-00" becomes 2000, divisible by 400, so February has 29 days; "02-29-23" becomes 2023
  // and is refused.
  const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
  const int days = kMonthDays[date.month - 1] + (date.month == 2 && leap ? 1 : 0);
  if (date.day > days) return std::nullopt;
  return date;
}

}  // namespace kelno
