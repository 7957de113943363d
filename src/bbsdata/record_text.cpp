#include "bbsdata/record_text.h"

#include <cstring>

#include "platform/ascii.h"

namespace kelno {

std::string_view unpackString(const uint8_t* field, std::size_t fieldSize) {
  if (fieldSize == 0) return {};
  std::size_t n = field[0];
  if (n > fieldSize - 1) n = fieldSize - 1;
  return std::string_view(reinterpret_cast<const char*>(field + 1), n);
}

void packString(uint8_t* field, std::size_t fieldSize, std::string_view text) {
  if (fieldSize == 0) return;
  std::memset(field, 0, fieldSize);
  std::size_t n = text.size();
  if (n > fieldSize - 1) n = fieldSize - 1;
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
    const std::size_t n = text.size() < sizeof(bytes) - 1 ? text.size() : sizeof(bytes) - 1;
    std::memcpy(bytes, text.data(), n);
  }
  int16_t numberAt(std::size_t position) const {
    return static_cast<int16_t>(parseDecimal(textInBuffer(bytes + position, sizeof(bytes) - position)));
  }
};

}  // namespace

DateFields parseDate(std::string_view text) {
  WorkCopy copy(text);
  DateFields date;
  date.year = copy.numberAt(6);
  copy.bytes[5] = '\0';
  date.day = copy.numberAt(3);
  copy.bytes[2] = '\0';
  date.month = copy.numberAt(0);
  return date;
}

TimeFields parseTime(std::string_view text) {
  WorkCopy copy(text);
  TimeFields time;
  time.minutes = copy.numberAt(3);
  copy.bytes[2] = '\0';
  time.hours = copy.numberAt(0);
  return time;
}

int32_t dayNumber(int16_t month, int16_t day, int16_t year) {
  // The steps of the BBS tools: 16-bit unsigned month and year arithmetic,
  // 32-bit sums.
  const uint16_t t = static_cast<uint16_t>(month + 9);
  const uint16_t y = static_cast<uint16_t>(year + t / 12 + 399);
  const uint16_t m = static_cast<uint16_t>(t % 12);
  const uint16_t monthDays = static_cast<uint16_t>(static_cast<uint16_t>(153u * m + 2u) / 5u);
  const uint32_t n = 365u * static_cast<uint32_t>(y) + static_cast<uint16_t>(y / 4) - static_cast<uint16_t>(y / 100) +
                     static_cast<uint16_t>(y / 400) + monthDays + static_cast<uint16_t>(day) - 146037u;
  return static_cast<int32_t>(n);
}

}  // namespace kelno
