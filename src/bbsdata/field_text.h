// A length-prefixed field as the BBS's tools use it once converted: a C
// string, so a NUL among its characters ends it there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bbsdata/record_text.h"

namespace kelno {

// The characters of the field of `fieldSize` bytes at `field`, cut at the
// field's capacity and at the first NUL among them.
inline std::string_view fieldText(const uint8_t* field, std::size_t fieldSize) {
  const std::string_view text = unpackString(field, fieldSize);
  return text.substr(0, text.find('\0'));
}

}  // namespace kelno
