/*
 * Runs decodeUtf8 over a table of byte strings and checks the character at the front of each: its
 * code point and how many bytes it takes. Ill-formed, cut short or empty input must give no value.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace kelno {
namespace {

TEST(Utf8, DecodesOnlyWellFormedCharacters) {
  struct Case {
    const char* label;
    std::string bytes;
    char32_t cp;
    std::size_t length;  // 0: not UTF-8
  } cases[] = {
      {"ASCII", "A rest", 'A', 1},
      {"two bytes", "\xC3\xA9x", 0xE9, 2},
      {"three bytes", "\xE2\x82\xAC", 0x20AC, 3},
      {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
      {"the last character", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {"lone continuation byte", "\xA9", 0, 0},
      {"a CP437 letter", "\xE9t\xE9", 0, 0},
      {"overlong two-byte form", "\xC0\x80", 0, 0},
      {"overlong three-byte form", "\xE0\x80\x80", 0, 0},
      {"surrogate", "\xED\xA0\x80", 0, 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
      {"cut short", "\xE2\x82", 0, 0},
      {"continuation missing", "\xC3(", 0, 0},
      {"empty", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::optional<Utf8Character> got = decodeUtf8(c.bytes);
    // A mismatch ends the test here, so the result is read only where a character was expected and
    // found; cp is not compared in rows of length 0.
    ASSERT_EQ(c.length != 0, got.has_value());
    if (!got) continue;
    EXPECT_EQ(c.cp, got->codePoint);
    EXPECT_EQ(c.length, got->length);
  }
}

}  // namespace
}  // namespace kelno
