/*
 * Compares the exact text produced for short bulletins, escape sequences included. The bytes go
 * through layOutBulletin first, so these tests cover layout and rendering together, and a failure
 * may come from either. The later tests set coloured against plain output and check the rule that
 * decides between them.
 */
#include "view/terminal_render.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace kelno::tools {
namespace {

// What the terminal gets for one cell of the DOS default colours.
std::string plainCell(const std::string& utf8) { return std::string("\x1b[0;37;40m") + utf8 + "\x1b[0m\n"; }

// Relies on the default argument, so the output is with colour.
std::string render(const std::string& bytes) { return renderForTerminal(layOutBulletin(bytes)); }

TEST(ViewerTerminal, ShowsFrameBytesAsTheirUnicodeGlyphs) {
  // Each byte is a bulletin of its own: one cell in the starting colours, then the reset and line
  // feed that plainCell adds. The bytes above 0x7F and 0x7F itself must change to their Unicode
  // glyphs, while a letter and a blank stay as they are.
  struct Case {
    unsigned char byte;
    const char* utf8;
  } cases[] = {
      // The frame characters of the five box styles.
      {0xC9, "\xE2\x95\x94"},  // U+2554 ╔
      {0xBB, "\xE2\x95\x97"},  // U+2557 ╗
      {0xC8, "\xE2\x95\x9A"},  // U+255A ╚
      {0xBC, "\xE2\x95\x9D"},  // U+255D ╝
      {0xCC, "\xE2\x95\xA0"},  // U+2560 ╠
      {0xB9, "\xE2\x95\xA3"},  // U+2563 ╣
      {0xBA, "\xE2\x95\x91"},  // U+2551 ║
      {0xCD, "\xE2\x95\x90"},  // U+2550 ═
      {0xDA, "\xE2\x94\x8C"},  // U+250C ┌
      {0xBF, "\xE2\x94\x90"},  // U+2510 ┐
      {0xC0, "\xE2\x94\x94"},  // U+2514 └
      {0xD9, "\xE2\x94\x98"},  // U+2518 ┘
      {0xC3, "\xE2\x94\x9C"},  // U+251C ├
      {0xB4, "\xE2\x94\xA4"},  // U+2524 ┤
      {0xB3, "\xE2\x94\x82"},  // U+2502 │
      {0xC4, "\xE2\x94\x80"},  // U+2500 ─
      {0xD5, "\xE2\x95\x92"},  // U+2552 ╒
      {0xB8, "\xE2\x95\x95"},  // U+2555 ╕
      {0xD4, "\xE2\x95\x98"},  // U+2558 ╘
      {0xBE, "\xE2\x95\x9B"},  // U+255B ╛
      {0xC6, "\xE2\x95\x9E"},  // U+255E ╞
      {0xB5, "\xE2\x95\xA1"},  // U+2561 ╡
      {0xD6, "\xE2\x95\x93"},  // U+2553 ╓
      {0xB7, "\xE2\x95\x96"},  // U+2556 ╖
      {0xD3, "\xE2\x95\x99"},  // U+2559 ╙
      {0xBD, "\xE2\x95\x9C"},  // U+255C ╜
      {0xC7, "\xE2\x95\x9F"},  // U+255F ╟
      {0xB6, "\xE2\x95\xA2"},  // U+2562 ╢
      // The console's block character, and a few more of the upper half.
      {0xFE, "\xE2\x96\xA0"},  // U+25A0 ■
      {0xDB, "\xE2\x96\x88"},  // U+2588 █
      {0xB0, "\xE2\x96\x91"},  // U+2591 ░
      {0xFA, "\xC2\xB7"},      // U+00B7 ·
      {0xE1, "\xC3\x9F"},      // U+00DF ß
      {0x7F, "\xE2\x8C\x82"},  // U+2302 ⌂
      {'A', "A"},
      {' ', " "},
  };
  for (const Case& c : cases) {
    // The cast makes the trace print a number; as a character, a byte above 0x7F would not be
    // valid UTF-8 by itself.
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_BYTES(plainCell(c.utf8), render(std::string(1, static_cast<char>(c.byte))));
  }
}

TEST(ViewerTerminal, PassesTheBulletinsColoursAsOneFullSequencePerChange) {
  // Each sequence in shown states foreground, background and intensity in full, whatever part the
  // bulletin changed. ESC[1m alone gives 0;1;97;40, since the starting grey 7 becomes bright. Two
  // sequences ahead of one glyph merge into one, ESC[m resets like ESC[0m, and a repeated colour
  // writes nothing, because styles are compared and not the sequences read.
  struct Case {
    const char* label;
    const char* bytes;
    const char* shown;
  } cases[] = {
      {"black", "\x1b[30mA", "\x1b[0;30;40mA"},
      {"red", "\x1b[31mA", "\x1b[0;31;40mA"},
      {"green", "\x1b[32mA", "\x1b[0;32;40mA"},
      {"brown", "\x1b[33mA", "\x1b[0;33;40mA"},
      {"blue", "\x1b[34mA", "\x1b[0;34;40mA"},
      {"magenta", "\x1b[35mA", "\x1b[0;35;40mA"},
      {"cyan", "\x1b[36mA", "\x1b[0;36;40mA"},
      {"grey", "\x1b[37mA", "\x1b[0;37;40mA"},
      {"on black", "\x1b[40mA", "\x1b[0;37;40mA"},
      {"on red", "\x1b[41mA", "\x1b[0;37;41mA"},
      {"on green", "\x1b[42mA", "\x1b[0;37;42mA"},
      {"on brown", "\x1b[43mA", "\x1b[0;37;43mA"},
      {"on blue", "\x1b[44mA", "\x1b[0;37;44mA"},
      {"on magenta", "\x1b[45mA", "\x1b[0;37;45mA"},
      {"on cyan", "\x1b[46mA", "\x1b[0;37;46mA"},
      {"on grey", "\x1b[47mA", "\x1b[0;37;47mA"},
      {"intensity alone", "\x1b[1mA", "\x1b[0;1;97;40mA"},
      {"dark grey", "\x1b[1;30mA", "\x1b[0;1;90;40mA"},
      {"light red", "\x1b[1;31mA", "\x1b[0;1;91;40mA"},
      {"light green", "\x1b[1;32mA", "\x1b[0;1;92;40mA"},
      {"yellow", "\x1b[1;33mA", "\x1b[0;1;93;40mA"},
      {"light blue", "\x1b[1;34mA", "\x1b[0;1;94;40mA"},
      {"light magenta", "\x1b[1;35mA", "\x1b[0;1;95;40mA"},
      {"light cyan", "\x1b[1;36mA", "\x1b[0;1;96;40mA"},
      {"white", "\x1b[1;37mA", "\x1b[0;1;97;40mA"},
      {"writer's full form", "\x1b[0;1;33;44mA", "\x1b[0;1;93;44mA"},
      {"writer's default form", "\x1b[0;0;37;40mA", "\x1b[0;37;40mA"},
      {"pause prompt's short form", "\x1b[1;32mA\x1b[0;37mB", "\x1b[0;1;92;40mA\x1b[0;37;40mB"},
      {"intensity stays for a new colour", "\x1b[1mA\x1b[32mB", "\x1b[0;1;97;40mA\x1b[0;1;92;40mB"},
      {"background stays for a new colour", "\x1b[44m\x1b[33mA", "\x1b[0;33;44mA"},
      {"reset", "\x1b[1;32;44mA\x1b[0mB", "\x1b[0;1;92;44mA\x1b[0;37;40mB"},
      {"empty reset", "\x1b[1;32;44mA\x1b[mB", "\x1b[0;1;92;44mA\x1b[0;37;40mB"},
      {"no sequence when nothing changes", "\x1b[36mA\x1b[36mB", "\x1b[0;36;40mAB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case is a single row, so the reset and line feed at its end are added here once for all
    // of them.
    EXPECT_BYTES(std::string(c.shown) + "\x1b[0m\n", render(c.bytes));
  }
}

TEST(ViewerTerminal, ResetsAfterEveryLineAndCarriesTheColourOn) {
  // The bulletin sets its colour once, yet B gets the sequence again, because the reset after A
  // has put the terminal back to its own colours. The empty third row is only a reset and a line
  // feed.
  EXPECT_BYTES("\x1b[0;1;96;40mA\x1b[0m\n\x1b[0;1;96;40mB\x1b[0m\n\x1b[0m\n", render("\x1b[1;36mA\r\nB\r\n\r\n"));
}

TEST(ViewerTerminal, ShowsClearScreenAndPauseAsRulesAndUnknownsInReverseVideo) {
  // Five rows come from this: two clear-screen rules, which differ in their notes, a text row and
  // the pause rule make four, and the text row holds both markers with X and Press between and
  // after them.
  const std::string out = render("\x1b[2J\x0c\x1b[5mX\x07Press\x01");
  const std::string rule = "\xE2\x94\x80";  // U+2500 ─
  // Rules of 80 columns, never the terminal's own clear screen.
  EXPECT_EQ(std::string::npos, out.find("\x1b[2J"));
  // The rule has to follow a reset directly, so it does not take a colour from the bulletin.
  EXPECT_NE(std::string::npos, out.find(std::string("\x1b[0m") + rule)) << out;
  EXPECT_NE(std::string::npos, out.find(" clear screen (ESC[2J) ")) << out;
  EXPECT_NE(std::string::npos, out.find(" clear screen (0x0C) ")) << out;
  EXPECT_NE(std::string::npos, out.find(" pause: the BBS waits for a key (0x01) ")) << out;
  // After each marker the cell's own grey on black is written out again; without that, X and Press
  // would stay in reverse video.
  EXPECT_NE(std::string::npos, out.find("\x1b[0;7m<ESC>[5m\x1b[0;37;40mX\x1b[0;7m<07>\x1b[0;37;40mPress\x1b[0m\n"))
      << out;
  // The bell must reach the terminal only as the text <07>, since the raw byte would sound it.
  EXPECT_EQ(std::string::npos, out.find('\x07'));
}

TEST(ViewerTerminal, HeadsEachFileWithItsName) {
  // The reset comes ahead of the heading, so colours left on the terminal do not tint the name.
  // The CR LF after "hi" adds no second row.
  EXPECT_BYTES("\x1b[0m==== TOP.asc ====\n\x1b[0;37;40mhi\x1b[0m\n", renderFileForTerminal("TOP.asc", "hi\r\n"));
}

TEST(ViewerTerminal, WithoutColourWritesTheSameTextAndNoCode) {
  // Brings together both clear-screen codes, a pause, colours, frame bytes and two kinds of
  // marker, so the comparison below covers event rows as well as text rows.
  const std::string bulletin = "\x1b[2J\x1b[1;33;44mTop \xC4\xC4\x1b[0m\x1b[5mX\x07\r\n\x01\x0C\x1b[37mPress\r\n";
  const std::string coloured = renderFileForTerminal("TOP.ans", bulletin);
  const std::string plain = renderFileForTerminal("TOP.ans", bulletin, false);
  EXPECT_EQ(std::string::npos, plain.find('\x1b')) << plain;
  std::string stripped;  // the coloured text with its SGR sequences taken out
  for (std::size_t i = 0; i < coloured.size(); ++i) {
    if (coloured[i] == '\x1b') {
      // Moves i to the m that ends the sequence, and the loop's own step then passes it. This
      // works because an escape byte in the coloured text starts an SGR sequence; the bulletin's
      // unknown escape appears as the five characters <ESC>.
      i = coloured.find('m', i);
      continue;
    }
    stripped += coloured[i];
  }
  // Equal bytes mean that colour adds sequences and changes nothing else, neither glyphs nor line
  // feeds.
  EXPECT_BYTES(stripped, plain);
  EXPECT_NE(std::string::npos, plain.find("<ESC>[5mX<07>")) << plain;
}

TEST(ViewerTerminal, ColourOnlyToATerminalAndNotUnderNoColor) {
  EXPECT_TRUE(wantsColour(true, nullptr));
  EXPECT_TRUE(wantsColour(true, ""));
  EXPECT_FALSE(wantsColour(true, "1"));
  // The value is not read as a number or a switch: "0" is text that is not empty, so it turns
  // colour off just as "1" does.
  EXPECT_FALSE(wantsColour(true, "0"));
  // Output that is not a terminal gets no colour even when NO_COLOR is not set.
  EXPECT_FALSE(wantsColour(false, nullptr));
  EXPECT_FALSE(wantsColour(false, "1"));
}

}  // namespace
}  // namespace kelno::tools
