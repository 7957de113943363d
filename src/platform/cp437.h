// Code page 437, the character set of DOS and of the bulletins' frames.
#pragma once

#include <cstdint>
#include <string>

namespace kelno {

// The Unicode code point of a CP437 byte. Bytes 0x20-0x7E are ASCII; bytes
// below 0x20 and 0x7F map to their display glyphs (smileys, arrows, house).
char32_t cp437ToUnicode(unsigned char byte);

// Appends the UTF-8 encoding of `cp` to `out`.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace kelno
