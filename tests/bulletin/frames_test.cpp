/*
 * Looks up the frame characters of a box style and compares them with expected code page bytes,
 * including styles outside the valid range, which must fall back to the double frame instead of
 * failing.
 */
#include "bulletin/frames.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace kelno {
namespace {

TEST(Frames, CharactersOfEachStyle) {
  struct Case {
    int style;
    const char* bytes;  // TL TR BL BR left-T right-T vertical horizontal
  } cases[] = {
      {0, "\xC9\xBB\xC8\xBC\xCC\xB9\xBA\xCD"},
      {1, "\xDA\xBF\xC0\xD9\xC3\xB4\xB3\xC4"},
      {2, "\xD5\xB8\xD4\xBE\xC6\xB5\xB3\xCD"},
      {3, "\xD6\xB7\xD3\xBD\xC7\xB6\xBA\xC4"},
      {4, "        "},
      {5, "\xC9\xBB\xC8\xBC\xCC\xB9\xBA\xCD"},   // outside 0-4: double
      {-1, "\xC9\xBB\xC8\xBC\xCC\xB9\xBA\xCD"},  // outside 0-4: double
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    const FrameChars f = frameChars(c.style);
    // Joined in the same order as the bytes in the table, so one comparison covers the whole style
    // and a swapped pair of corners shows up.
    const std::string actual{f.topLeft, f.topRight, f.bottomLeft, f.bottomRight,
                             f.leftTee, f.rightTee, f.vertical,   f.horizontal};
    EXPECT_BYTES(c.bytes, actual);
  }
}

}  // namespace
}  // namespace kelno
