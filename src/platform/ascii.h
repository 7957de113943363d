// Byte-level text rules shared by every part of the program: DOS white space,
// the one case-insensitive comparison, and the decimal conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kelno {

// Tab, line feed, vertical tab, form feed, carriage return and space.
// No byte from 128 to 255 is white space.
bool isDosSpace(unsigned char c);

// `text` without the white space at its end.
inline std::string_view withoutTrailingSpace(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && isDosSpace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(0, end);
}

// `text` without the blanks (spaces only) at either end: a list's title as
// a heading, without the leading blank that centres some.
inline std::string_view withoutBlanksAround(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Folds only 'a'..'z' to upper case; every other byte stays as it is.
inline unsigned char foldAscii(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 0x20) : c;
}

// Compares byte by byte with 'a'..'z' equal to 'A'..'Z' and other bytes by
// their unsigned value; a text that ends first is smaller. Returns <0, 0, >0.
int compareIgnoreCase(std::string_view a, std::string_view b);
inline bool equalIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && compareIgnoreCase(a, b) == 0;
}
// Whether `text` starts or ends with `part`, compared as equalIgnoreCase does.
inline bool startsWithIgnoreCase(std::string_view text, std::string_view part) {
  return text.size() >= part.size() && equalIgnoreCase(text.substr(0, part.size()), part);
}
inline bool endsWithIgnoreCase(std::string_view text, std::string_view part) {
  return text.size() >= part.size() && equalIgnoreCase(text.substr(text.size() - part.size()), part);
}

// Skips white space, takes an optional '+' or '-', then decimal digits up to
// the first other byte. Accumulates in 32 bits with wrap-around; no digits
// give 0. The text ends at the end of the view.
int32_t parseDecimal(std::string_view text);

// Appends `value` in decimal, as printf's %llu / %u writes it.
void appendDecimal(std::string& out, unsigned long long value);

// The offset of the first NUL among the `size` bytes at `text`, or `size`
// when there is none. Reads only those bytes.
inline std::size_t textLength(const char* text, std::size_t size) {
  if (size == 0) return 0;  // an empty view may hold no pointer, which memchr must not get
  const void* nul = std::memchr(text, '\0', size);
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : size;
}

// The view of a NUL-terminated text held in a buffer of `size` bytes: up to
// the first NUL, or the whole buffer when it holds none.
inline std::string_view textInBuffer(const char* buffer, std::size_t size) {
  return std::string_view(buffer, textLength(buffer, size));
}

}  // namespace kelno
