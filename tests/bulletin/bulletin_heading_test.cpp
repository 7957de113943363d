/*
 * Writes a bulletin header with the real writer, lays the bytes out as a screen and checks that
 * the board's name can be read back from it. A table of hand-made bytes then pins which layouts
 * give no heading. Both tests go through headingOf, so a change to the writer's frame, to the
 * layout or to the heading search can break them.
 */
#include "bulletin/bulletin_heading.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bulletin/bulletin_writer.h"
#include "config/settings.h"
#include "support/test_support.h"

namespace kelno {
namespace {

std::u32string headingOf(const std::string& bytes) { return bulletinHeading(layOutBulletin(bytes)); }

TEST(BulletinHeading, FindsTheBoardsNameInEveryBoxStyleTheWriterDraws) {
  for (int16_t style = 0; style < kBoxStyleCount; ++style) {
    for (bool clear : {false, true}) {
      SCOPED_TRACE(testing::Message() << "box " << style << (clear ? " with Cls" : ""));
      Settings settings;
      settings.boxStyle = style;
      settings.clearScreen = clear;
      // 0x82 is é in code page 437, hence the U+00E9 expected below. The double space shows that
      // blanks inside the name survive while the centring fill around it is dropped.
      ASSERT_TRUE(settings.bbsName.assign("Caf\x82 & Bar  BBS"));
      std::string ansiBytes, plainBytes;
      const std::unique_ptr<WriteFile> ansi = test::stringFile(&ansiBytes);
      const std::unique_ptr<WriteFile> plain = test::stringFile(&plainBytes);
      BulletinPair pair{*ansi, *plain};
      writeBulletinHeader(pair, settings, "Top Ten Callers");
      EXPECT_EQ(U"Caf\u00E9 & Bar  BBS", headingOf(ansiBytes)) << "the .ans file";
      EXPECT_EQ(U"Caf\u00E9 & Bar  BBS", headingOf(plainBytes)) << "the .asc file";
    }
  }
}

TEST(BulletinHeading, IsNoneWithoutAFrameOnTop) {
  struct Case {
    const char* label;
    // Some literals are split in two because a hex escape runs on over hex digits: "\xBA" directly
    // followed by A would be read as one escape.
    std::string bytes;
    // Empty means no heading. Only the row straight under the top rule counts: when that row is
    // blank, the T one row further down is not taken.
    std::u32string heading;
  } cases[] = {
      {"empty file", "", U""},
      {"plain text", "Hello\r\nWorld\r\n", U""},
      {"text before the frame",
       "Note\r\n\xC9\xCD\xBB\r\n\xBA"
       "A\xBA\r\n",
       U""},
      {"a frame's rule alone", "\x1b[2J\xC9\xCD\xCD\xBB\r\n", U""},
      {"a blank line inside the frame", "\xDA\xC4\xC4\xBF\r\n\xB3  \xB3\r\n\xB3 T \xB3\r\n", U""},
      {"an empty first row",
       "\r\n\xC9\xCD\xBB\r\n\xBA"
       "A\xBA\r\n",
       U""},
      {"a marker in the rule",
       "\xC9\x07\xBB\r\n\xBA"
       "A\xBA\r\n",
       U""},
      {"frame characters inside the name stay", "\xC9\xCD\xCD\xBB\r\n\xBA \xCDX\xCD \xBA\r\n", U"\u2550X\u2550"},
      {"a clear screen of the .asc form first", "\x0c  \xD5\xCD\xB8\r\n  \xB3 Board \xB3\r\n", U"Board"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.heading, headingOf(c.bytes));
  }
}

}  // namespace
}  // namespace kelno
