/*
 * Turns a laid-out screen into UTF-8 text for a terminal, with a heading line when a whole file is
 * rendered. The only state kept is the colour sequence in force, and it lasts for one row, because
 * each row ends with a reset.
 */
#include "view/terminal_render.h"

#include <cstdio>

#include "platform/cp437.h"

namespace kelno::tools {

namespace {

constexpr const char* kReset = "\x1b[0m";
constexpr const char* kMarkerSgr = "\x1b[0;7m";

}  // namespace

// The leading 0 clears what the cell before had set, bold or reverse video included, so a sequence
// does not depend on its predecessor.
std::string terminalSgr(const CellStyle& style) {
  char text[32];
  if (style.bright) {
    std::snprintf(text, sizeof text, "\x1b[0;1;%d;%dm", 90 + style.foreground, 40 + style.background);
  } else {
    std::snprintf(text, sizeof text, "\x1b[0;%d;%dm", 30 + style.foreground, 40 + style.background);
  }
  return text;
}

std::string renderForTerminal(const Screen& screen, bool colour) {
  const std::string reset = colour ? kReset : "";
  std::string out;
  for (const ScreenRow& row : screen.rows) {
    if (row.kind != RowKind::kText) {
      out += reset;
      out += eventRowText(row);
      out += reset;
      out += '\n';
      continue;
    }
    // Starts empty, so the first cell writes its sequence again even if the row above ended in the
    // same colour.
    std::string current;  // the sequence in force on this row
    for (const Cell& cell : row.cells) {
      const std::string wanted = cell.kind == CellKind::kMarker ? kMarkerSgr : terminalSgr(cell.style);
      // Without colour nothing but the glyphs is written.
      if (colour && wanted != current) {
        out += wanted;
        current = wanted;
      }
      appendUtf8(out, cell.glyph);
    }
    out += reset;
    out += '\n';
  }
  return out;
}

std::string renderFileForTerminal(std::string_view name, std::string_view bytes, bool colour) {
  std::string out = colour ? kReset : "";
  out += "==== ";
  out += name;
  out += " ====\n";
  out += renderForTerminal(layOutBulletin(bytes), colour);
  return out;
}

bool wantsColour(bool terminal, const char* noColor) { return terminal && (noColor == nullptr || *noColor == '\0'); }

}  // namespace kelno::tools
