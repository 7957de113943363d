// A bulletin as a caller's 80-column ANSI terminal shows it: rows of cells,
// each a glyph with a colour. The .ans and .asc bulletins use CP437 bytes,
// CR LF line ends, SGR colour sequences (0, 1, 30-37, 40-47), ESC[2J or the
// byte 0x0C to clear the screen and the byte 0x01 to wait for a key.
// Anything else is kept visible as a marker, never dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelno {

inline constexpr int kScreenColumns = 80;

// Colours as SGR numbers them: 0 black, 1 red, 2 green, 3 brown/yellow,
// 4 blue, 5 magenta, 6 cyan, 7 grey/white.
struct CellStyle {
  uint8_t foreground = 7;
  uint8_t background = 0;
  bool bright = false;  // SGR 1: the bright half of the palette, foreground only
  bool operator==(const CellStyle&) const = default;
};

enum class CellKind {
  kGlyph,   // a CP437 character
  kMarker,  // part of a visible marker for a byte or sequence the BBS does not send
};

struct Cell {
  char32_t glyph = U' ';
  CellStyle style;
  CellKind kind = CellKind::kGlyph;
};

enum class RowKind {
  kText,
  kClearScreen,  // where the screen is cleared (ESC[2J or 0x0C); has no cells
  kPause,        // where the BBS waits for a key (0x01); has no cells
};

struct ScreenRow {
  RowKind kind = RowKind::kText;
  std::vector<Cell> cells;  // at most kScreenColumns
  std::string note;         // for a clear-screen row: the code that cleared it
};

struct Screen {
  std::vector<ScreenRow> rows;
};

// Lays out a bulletin's bytes. A line longer than 80 columns wraps as on the
// terminal. Unknown bytes show as "<XX>" (hex) and unknown escape sequences
// as "<ESC>" and their bytes, both as marker cells.
Screen layOutBulletin(std::string_view bytes);

// The DOS palette index 0-15 (0 black, 1 blue, ... 14 yellow, 15 white) of a
// cell's foreground and background.
int dosForegroundIndex(const CellStyle& style);
int dosBackgroundIndex(const CellStyle& style);
// "#RRGGBB" of a DOS palette index.
const char* dosColourHex(int dosIndex);

}  // namespace kelno

namespace kelno {

// The UTF-8 text shown for a clear-screen or pause row: a rule of 80 columns
// with a label in its middle, such as "clear screen (ESC[2J)".
std::string eventRowText(const ScreenRow& row);

}  // namespace kelno
