// Byte-level text rules shared by every part of the program: DOS white space,
// the one case-insensitive comparison, and the decimal conversion.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelno {

// Tab, line feed, vertical tab, form feed, carriage return and space.
// No byte from 128 to 255 is white space.
bool isDosSpace(unsigned char c);

// Folds only 'a'..'z' to upper case; every other byte stays as it is.
inline unsigned char foldAscii(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 0x20) : c;
}

// Compares byte by byte with 'a'..'z' equal to 'A'..'Z' and other bytes by
// their unsigned value; a text that ends first is smaller. Returns <0, 0, >0.
int compareIgnoreCase(std::string_view a, std::string_view b);
bool equalIgnoreCase(std::string_view a, std::string_view b);

// Skips white space, takes an optional '+' or '-', then decimal digits up to
// the first other byte. Accumulates in 32 bits with wrap-around; no digits
// give 0. The text ends at the end of the view.
int32_t parseDecimal(std::string_view text);

// Appends `value` in decimal, as printf's %llu / %u writes it.
void appendDecimal(std::string& out, unsigned long long value);

// The view of a NUL-terminated text held in a buffer of `size` bytes: up to
// the first NUL, or the whole buffer when it holds none.
std::string_view textInBuffer(const char* buffer, std::size_t size);

}  // namespace kelno
