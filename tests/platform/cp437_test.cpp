#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace kelno {
namespace {

TEST(Cp437, UnicodeBackToItsByte) {
  for (int b = 0; b < 0x80; ++b) {
    EXPECT_EQ(std::optional<unsigned char>(static_cast<unsigned char>(b)), unicodeToCp437(static_cast<char32_t>(b)))
        << b;
  }
  for (int b = 0x80; b <= 0xFF; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    EXPECT_EQ(byte, unicodeToCp437(cp437ToUnicode(byte))) << b;
  }
  struct Case {
    char32_t cp;
    int byte;  // -1: none
  } cases[] = {
      {0x00E9, 0x82},  // é
      {0x00FC, 0x81},  // ü
      {0x2554, 0xC9},  // ╔
      {0x00A0, 0xFF},  // no-break space
      {0x263A, -1},    // ☺, the glyph of 0x01: a control byte in a bulletin
      {0x2302, -1},    // ⌂, the glyph of 0x7F
      {0x00A7, -1},    // §, only the glyph of 0x15
      {0x20AC, -1},    // €
      {0x1F600, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.cp));
    const std::optional<unsigned char> byte = unicodeToCp437(c.cp);
    EXPECT_EQ(c.byte, byte ? *byte : -1);
  }
}

}  // namespace
}  // namespace kelno
