#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "support/test_support.h"

namespace kelno {
namespace {

TEST(Cp437, BytesToCodePoints) {
  struct Case {
    unsigned char byte;
    char32_t codePoint;
  } cases[] = {
      // Controls show as their glyphs.
      {0x00, 0x0000},  // stays NUL
      {0x01, 0x263A},  // white smiley
      {0x07, 0x2022},  // BEL: bullet
      {0x0A, 0x25D9},  // line feed: inverse white circle
      {0x0D, 0x266A},  // carriage return: eighth note
      {0x1A, 0x2192},  // Ctrl-Z: right arrow
      {0x1B, 0x2190},  // ESC: left arrow
      {0x1F, 0x25BC},  // down triangle
      // ASCII as it is, 0x7F the house.
      {0x20, 0x0020},
      {0x41, 0x0041},
      {0x7E, 0x007E},
      {0x7F, 0x2302},
      // Letters and symbols above 0x7F.
      {0x80, 0x00C7},
      {0x8E, 0x00C4},
      {0x9B, 0x00A2},
      {0xE1, 0x00DF},
      // The frame characters of the bulletins.
      {0xB3, 0x2502},
      {0xBA, 0x2551},
      {0xBB, 0x2557},
      {0xBC, 0x255D},
      {0xC4, 0x2500},
      {0xC8, 0x255A},
      {0xC9, 0x2554},
      {0xCD, 0x2550},
      {0xD5, 0x2552},
      {0xD6, 0x2553},
      {0xDA, 0x250C},
      {0xD9, 0x2518},
      // Shades and blocks.
      {0xB0, 0x2591},
      {0xDB, 0x2588},
      {0xFE, 0x25A0},  // the block that starts every console message
      {0xFF, 0x00A0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(c.codePoint, cp437ToUnicode(c.byte));
  }
}

TEST(Cp437, EveryByteHasACodePointOfItsOwn) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    const char32_t cp = cp437ToUnicode(static_cast<unsigned char>(b));
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(static_cast<char32_t>(b), cp) << b;
    }
    if (b != 0) {
      EXPECT_NE(0u, cp) << b;
    }
    seen.insert(cp);
  }
  // A shifted or repeated table entry would map two bytes to one character.
  EXPECT_EQ(256u, seen.size());
}

TEST(Cp437, AppendsUtf8InOneToFourBytes) {
  struct Case {
    char32_t codePoint;
    const char* utf8;
  } cases[] = {
      {0x0041, "A"},
      {0x007F, "\x7F"},
      {0x0080, "\xC2\x80"},  // the first of two bytes
      {0x00C7, "\xC3\x87"},
      {0x07FF, "\xDF\xBF"},
      {0x0800, "\xE0\xA0\x80"},  // the first of three bytes
      {0x2554, "\xE2\x95\x94"},
      {0x25A0, "\xE2\x96\xA0"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},  // the first of four bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.codePoint));
    std::string out = "x";  // appended to, not replaced
    appendUtf8(out, c.codePoint);
    EXPECT_BYTES(std::string("x") + c.utf8, out);
  }
  std::string nul;
  appendUtf8(nul, 0);
  EXPECT_BYTES(std::string(1, '\0'), nul);
}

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
