/*
 * Builds the whole page in one string, appended from top to bottom, so the order of the calls is
 * the order of the markup. The bulletins are all laid out before any output, because the title
 * stands ahead of the grids but is taken from the finished screens. Each row is then cut into runs
 * of cells that look alike, with every glyph escaped on its way out.
 */
#include "view/html_page.h"

#include <cstdio>

#include "platform/cp437.h"
#include "view/bulletin_heading.h"

namespace kelno::tools {

namespace {

// Leaves <head> open for the title; kStyle closes it and opens <body>, so the two have to be
// written in this order with the title between them.
constexpr const char* kPageStart =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n";
// Markers have an outline and not a border, since a border would take up width and push the
// following cells out of their columns.
constexpr const char* kStyle =
    "<style>\n"
    "body{margin:16px;background:#202020;color:#E0E0E0;font-family:sans-serif}\n"
    "h1{font-size:20px;margin:0 0 8px}\n"
    "h2{font-size:15px;font-weight:normal;margin:20px 0 6px}\n"
    "pre.screen{margin:0;padding:0;width:80ch;background:#000000;color:#AAAAAA;"
    "font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",\"Courier New\",monospace;"
    "font-size:16px;line-height:18px}\n"
    "pre.screen span.row{display:block;height:18px;white-space:pre}\n"
    "pre.screen span.row span{display:inline-block;height:18px;vertical-align:top}\n"
    "pre.screen span.mark{color:#FF8C00;background:#3A1E00;outline:1px dashed #FF8C00}\n"
    "pre.screen span.event{color:#9A9A9A;background:#202020}\n"
    "section+section{margin-top:20px}\n"
    "</style>\n"
    "</head>\n"
    "<body>\n";
constexpr const char* kCodesHeading = "<h1>KELNO bulletins</h1>\n";
constexpr std::u32string_view kFallbackTitle = U"Bulletins";

void appendEscaped(std::string& out, char32_t cp) {
  switch (cp) {
    case U'&':
      out += "&amp;";
      break;
    case U'<':
      out += "&lt;";
      break;
    case U'>':
      out += "&gt;";
      break;
    case U'"':
      out += "&quot;";
      break;
    default:
      appendUtf8(out, cp);
      break;
  }
}

void appendEscaped(std::string& out, const std::string& name) {
  // The unsigned type matters: as a negative char, a byte from 0x80 up would pass the ASCII test
  // and miss the CP437 conversion.
  for (unsigned char c : name) {
    // Host file names: bytes outside ASCII are taken as CP437.
    appendEscaped(out, c < 0x80 ? static_cast<char32_t>(c) : cp437ToUnicode(c));
  }
}

// The tag also serves appendRow as the key of a run. A marker's tag leaves out its colour, so
// neighbouring markers share one run whatever their style.
std::string openRun(const Cell& cell) {
  if (cell.kind == CellKind::kMarker) return "<span class=\"mark\">";
  char text[80];
  std::snprintf(text, sizeof text, "<span style=\"color:%s;background:%s\">",
                dosColourHex(dosForegroundIndex(cell.style)), dosColourHex(dosBackgroundIndex(cell.style)));
  return text;
}

void appendRow(std::string& out, const ScreenRow& row) {
  if (row.kind != RowKind::kText) {
    out += "<span class=\"row\"><span class=\"event\">";
    out += eventRowText(row);
    out += "</span></span>";
    return;
  }
  // Works on a copy, so the screen keeps its short rows. Thanks to the padding even an empty row
  // has 80 cells and therefore an open run, which the two closing tags at the end rely on.
  std::vector<Cell> cells = row.cells;
  while (cells.size() < static_cast<std::size_t>(kScreenColumns)) cells.push_back(Cell{});
  out += "<span class=\"row\">";
  std::string current;
  for (const Cell& cell : cells) {
    const std::string open = openRun(cell);
    if (open != current) {
      if (!current.empty()) out += "</span>";
      out += open;
      current = open;
    }
    appendEscaped(out, cell.glyph);
  }
  out += "</span></span>";
}

}  // namespace

std::string renderHtmlPage(const std::vector<HtmlBulletin>& bulletins, bool showCodes) {
  std::vector<Screen> screens;
  screens.reserve(bulletins.size());
  std::u32string title;
  for (const HtmlBulletin& b : bulletins) {
    screens.push_back(layOutBulletin(b.bytes));
    // Later bulletins are asked for a heading only while none has been found, but each is laid
    // out, so screens[i] belongs to bulletins[i].
    if (title.empty()) title = bulletinHeading(screens.back());
  }
  if (title.empty()) title = kFallbackTitle;

  std::string out = kPageStart;
  out += "<title>";
  for (char32_t glyph : title) appendEscaped(out, glyph);
  out += "</title>\n";
  out += kStyle;
  if (showCodes) out += kCodesHeading;
  for (std::size_t i = 0; i < bulletins.size(); ++i) {
    out += "<section>\n";
    if (showCodes) {
      out += "<h2>";
      appendEscaped(out, bulletins[i].name);
      out += "</h2>\n";
    }
    out += "<pre class=\"screen\">";
    // No white space between the rows: inside <pre> it would show.
    for (const ScreenRow& row : screens[i].rows) {
      // Event rows are left out only here, after the layout, so text that follows a pause keeps
      // its column with or without the codes.
      if (showCodes || row.kind == RowKind::kText) appendRow(out, row);
    }
    out += "</pre>\n</section>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace kelno::tools
