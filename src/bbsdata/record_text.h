// Texts and dates as the BBS's records store them: length-prefixed strings in
// fixed fields, dates "MM-DD-YY", times "HH:MM".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelno {

// The text of a length-prefixed field of `fieldSize` bytes starting at
// `field`: the characters after the length byte. A length that does not fit
// the field is cut at its capacity, fieldSize - 1.
std::string_view unpackString(const uint8_t* field, std::size_t fieldSize);

// Writes `text` into a length-prefixed field of `fieldSize` bytes, as the BBS
// writes one: the length byte, at most fieldSize - 1 (and 255) characters,
// the rest of the field zero. A longer text is cut; a field of 0 bytes is left alone.
void packString(uint8_t* field, std::size_t fieldSize, std::string_view text);

// The field as the BBS's tools use it once converted, a C string: cut at the
// capacity and at the first NUL among its characters.
inline std::string_view fieldText(const uint8_t* field, std::size_t fieldSize) {
  const std::string_view text = unpackString(field, fieldSize);
  return text.substr(0, text.find('\0'));
}

struct DateFields {
  int16_t month = 0;
  int16_t day = 0;
  int16_t year = 0;  // the two digits, no century
};
struct TimeFields {
  int16_t hours = 0;
  int16_t minutes = 0;
};

// Reads the numbers at the fixed positions of "MM-DD-YY" / "HH:MM"; a shorter
// text reads as 0 where its positions are missing.
DateFields parseDate(std::string_view text);
TimeFields parseTime(std::string_view text);

// A day count in the Gregorian calendar (1 January 1970 is 719529), computed
// in the 16- and 32-bit steps of the BBS's tools.
int32_t dayNumber(int16_t month, int16_t day, int16_t year);

}  // namespace kelno
