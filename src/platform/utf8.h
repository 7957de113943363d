// UTF-8, as a text file written by a Linux editor holds it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kelno {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

struct Utf8Character {
  char32_t codePoint = 0;
  std::size_t length = 0;  // 1-4 bytes
};

// The character that `bytes` starts with, when it is well-formed UTF-8: the
// shortest form, no surrogate, at most U+10FFFF. None otherwise (and for an
// empty text).
std::optional<Utf8Character> decodeUtf8(std::string_view bytes);

}  // namespace kelno
