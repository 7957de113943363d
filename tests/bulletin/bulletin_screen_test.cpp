/*
 * Feeds short byte strings to layOutBulletin and checks the screen that comes back: rows of cells,
 * each cell with a glyph, a kind and a style. The tests follow the bytes through line ends,
 * wrapping and colour sequences, then through the clear-screen and pause bytes that become rows of
 * their own. The last ones cover input the layout does not know, which has to stay visible in the
 * row and must not change the colour.
 */
#include "bulletin/bulletin_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kelno {
namespace {

// Marker cells are included, so an ESC byte kept visible reads here as the five characters <ESC>.
std::u32string glyphs(const ScreenRow& row) {
  std::u32string s;
  for (const Cell& c : row.cells) s.push_back(c.glyph);
  return s;
}

TEST(ViewerScreen, CrLfEndsARowAndTheColourCarriesOn) {
  // Three line ends give three rows: the last one closes the empty third row and opens no fourth.
  const Screen s = layOutBulletin("\x1b[0;1;33;44mAB\r\nC\r\n\r\n");
  ASSERT_EQ(3u, s.rows.size());
  EXPECT_EQ(U"AB", glyphs(s.rows[0]));
  EXPECT_EQ(U"C", glyphs(s.rows[1]));
  EXPECT_TRUE(s.rows[2].cells.empty());
  // Foreground 33 becomes 3, background 44 becomes 4 and the 1 sets intensity. Nothing after the
  // first line end sets a colour, so C can only have this style by carrying it over.
  const CellStyle yellowOnBlue{3, 4, true};
  EXPECT_TRUE(s.rows[1].cells[0].style == yellowOnBlue);
}

TEST(ViewerScreen, MapsSgrColoursToTheDosPalette) {
  // The rows run in DOS palette order, where blue is 1 and red is 4, while SGR has red as 31 and
  // blue as 34. A mapping that passed the SGR digit straight through would swap the two.
  struct Case {
    const char* sgr;
    const char* foreground;
    const char* background;
  } cases[] = {
      {"0;30;40", "#000000", "#000000"},
      {"0;34;40", "#0000AA", "#000000"},
      {"0;32;40", "#00AA00", "#000000"},
      {"0;36;40", "#00AAAA", "#000000"},
      {"0;31;40", "#AA0000", "#000000"},
      {"0;35;40", "#AA00AA", "#000000"},
      {"0;33;40", "#AA5500", "#000000"},
      {"0;37;40", "#AAAAAA", "#000000"},
      {"0;1;30;40", "#555555", "#000000"},
      {"0;1;34;40", "#5555FF", "#000000"},
      {"0;1;32;40", "#55FF55", "#000000"},
      {"0;1;36;40", "#55FFFF", "#000000"},
      {"0;1;31;40", "#FF5555", "#000000"},
      {"0;1;35;40", "#FF55FF", "#000000"},
      {"0;1;33;40", "#FFFF55", "#000000"},
      {"0;1;37;40", "#FFFFFF", "#000000"},
      {"0;37;44", "#AAAAAA", "#0000AA"},
      {"0;37;42", "#AAAAAA", "#00AA00"},
      {"0;37;46", "#AAAAAA", "#00AAAA"},
      {"0;37;41", "#AAAAAA", "#AA0000"},
      {"0;37;45", "#AAAAAA", "#AA00AA"},
      {"0;37;43", "#AAAAAA", "#AA5500"},
      {"0;37;47", "#AAAAAA", "#AAAAAA"},
      {"0;1;37;47", "#FFFFFF", "#AAAAAA"},  // intensity brightens the foreground only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sgr);
    // The leading 0 of each case resets the style, and one glyph is enough to read the result
    // from.
    const Screen s = layOutBulletin(std::string("\x1b[") + c.sgr + "mX");
    ASSERT_EQ(1u, s.rows.size());
    ASSERT_EQ(1u, s.rows[0].cells.size());
    const CellStyle& style = s.rows[0].cells[0].style;
    EXPECT_STREQ(c.foreground, dosColourHex(dosForegroundIndex(style)));
    EXPECT_STREQ(c.background, dosColourHex(dosBackgroundIndex(style)));
  }
}

TEST(ViewerScreen, StartsInGreyOnBlack) {
  const Screen s = layOutBulletin("x");
  EXPECT_STREQ("#AAAAAA", dosColourHex(dosForegroundIndex(s.rows[0].cells[0].style)));
  EXPECT_STREQ("#000000", dosColourHex(dosBackgroundIndex(s.rows[0].cells[0].style)));
}

TEST(ViewerScreen, WrapsAtTheEightiethColumn) {
  // The 81st '=' moves to a second row. The 80 dashes fill their row exactly, and the line end
  // after them adds no blank row, so the wrap waits for a further glyph.
  const Screen s = layOutBulletin(std::string(81, '=') + "\r\n" + std::string(80, '-') + "\r\n");
  ASSERT_EQ(3u, s.rows.size());
  EXPECT_EQ(80u, s.rows[0].cells.size());
  EXPECT_EQ(U"=", glyphs(s.rows[1]));
  EXPECT_EQ(80u, s.rows[2].cells.size());
}

TEST(ViewerScreen, ClearScreenAndPauseGetRowsOfTheirOwn) {
  // The colour sequence before "top" leaves no cell. The six rows are clear, top, clear, Press,
  // pause and the rest of the text.
  const Screen s = layOutBulletin("\x1b[2J\x1b[40mtop\r\n\x0cPress\x01go");
  ASSERT_EQ(6u, s.rows.size());
  EXPECT_EQ(RowKind::kClearScreen, s.rows[0].kind);
  EXPECT_EQ("ESC[2J", s.rows[0].note);
  EXPECT_EQ(U"top", glyphs(s.rows[1]));
  EXPECT_EQ(RowKind::kClearScreen, s.rows[2].kind);
  EXPECT_EQ("0x0C", s.rows[2].note);
  EXPECT_EQ(U"Press", glyphs(s.rows[3]));
  EXPECT_EQ(RowKind::kPause, s.rows[4].kind);
  EXPECT_EQ(U"     go", glyphs(s.rows[5])) << "after the key the text goes on at its column";
  const std::string rule = eventRowText(s.rows[4]);
  EXPECT_NE(std::string::npos, rule.find(" pause: the BBS waits for a key (0x01) "));
  // The rule is UTF-8. Bytes of the form 10xxxxxx continue a character, so leaving them out counts
  // characters, one per column.
  EXPECT_EQ(80, std::count_if(rule.begin(), rule.end(), [](char c) { return (c & 0xC0) != 0x80; })) << "80 columns";
}

TEST(ViewerScreen, AFinalPauseLeavesNoEmptyRowBehind) {
  const Screen s = layOutBulletin("Press [ENTER] to continue...\x01");
  ASSERT_EQ(2u, s.rows.size());
  EXPECT_EQ(RowKind::kPause, s.rows[1].kind);
}

TEST(ViewerScreen, KeepsUnknownSequencesAndBytesVisibleAsMarkers) {
  struct Case {
    const char* label;
    // NUL needs the length given explicitly, since a literal taken as a C string would end before
    // it.
    std::string bytes;
    // Only the first row is compared, so the X after a sequence cut by a line end is missing here.
    std::u32string shown;
    // One letter per cell: an unknown "ESC[5m" gives five cells for <ESC> and three for [5m, thus
    // eight m. Without a bracket only the ESC is a marker, and the c after it is an ordinary
    // glyph.
    const char* kinds;  // m: marker cell, g: glyph cell
  } cases[] = {
      {"blink", "\x1b[5mX", U"<ESC>[5mX", "mmmmmmmmg"},
      {"cursor home", "\x1b[HX", U"<ESC>[HX", "mmmmmmmg"},
      {"colour with an unknown part", "\x1b[1;38mX", U"<ESC>[1;38mX", "mmmmmmmmmmmg"},
      {"bright background", "\x1b[100mX", U"<ESC>[100mX", "mmmmmmmmmmg"},
      {"clear to the end", "\x1b[0JX", U"<ESC>[0JX", "mmmmmmmmg"},
      {"private mode", "\x1b[?25lX", U"<ESC>[?25lX", "mmmmmmmmmmg"},
      {"escape without a bracket",
       "\x1b"
       "cX",
       U"<ESC>cX", "mmmmmgg"},
      {"cut short at the end", "X\x1b[1;3", U"X<ESC>[1;3", "gmmmmmmmmm"},
      {"cut short by a line end", "\x1b[1\r\nX", U"<ESC>[1", "mmmmmmm"},
      {"bell", "\x07X", U"<07>X", "mmmmg"},
      {"tab", "\tX", U"<09>X", "mmmmg"},
      {"lone carriage return", "A\rB", U"A<0D>B", "gmmmmg"},
      {"NUL", std::string("\0X", 2), U"<00>X", "mmmmg"},
      {"Ctrl-Z", "\x1aX", U"<1A>X", "mmmmg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Screen s = layOutBulletin(c.bytes);
    ASSERT_FALSE(s.rows.empty());
    EXPECT_EQ(c.shown, glyphs(s.rows[0]));
    std::string kinds;
    for (const Cell& cell : s.rows[0].cells) kinds += cell.kind == CellKind::kMarker ? 'm' : 'g';
    EXPECT_EQ(c.kinds, kinds);
  }
}

TEST(ViewerScreen, AnUnknownSequenceLeavesTheColourAlone) {
  const Screen s = layOutBulletin("\x1b[1;33m\x1b[1;33;5mX");
  // X is the last cell because the markers of the second, unknown sequence stand before it in the
  // row.
  const Cell& x = s.rows[0].cells.back();
  EXPECT_STREQ("#FFFF55", dosColourHex(dosForegroundIndex(x.style)));
}

}  // namespace
}  // namespace kelno
