// Code page 437, the character set of DOS and of the bulletins' frames.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelno {

// The Unicode code point of a CP437 byte. Bytes 0x20-0x7E are ASCII; bytes
// below 0x20 and 0x7F map to their display glyphs (smileys, arrows, house).
char32_t cp437ToUnicode(unsigned char byte);

// The CP437 byte of a Unicode character: U+0000-U+007F are themselves, the
// 128 characters of the upper half their byte 0x80-0xFF. None for any other,
// the display glyphs of the bytes below 0x20 and 0x7F (smileys, arrows,
// house) too: in a bulletin those bytes are control codes to the BBS and to
// the caller's terminal.
std::optional<unsigned char> unicodeToCp437(char32_t cp);

// Appends the UTF-8 encoding of `cp` to `out`.
void appendUtf8(std::string& out, char32_t cp);

// Appends CP437 `bytes` to `out` as UTF-8: ASCII (its control bytes too) as
// it is, the upper half as its characters.
void appendCp437AsUtf8(std::string& out, std::string_view bytes);

}  // namespace kelno
