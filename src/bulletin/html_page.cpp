#include "bulletin/html_page.h"

#include <cstdio>
#include <string_view>

#include "bulletin/bulletin_heading.h"
#include "bulletin/bulletin_screen.h"
#include "platform/cp437.h"

namespace kelno {

namespace {

constexpr const char* kPageStart =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n";
// A phone shows the page at its own width; the grid keeps its 80 columns
// and its box scrolls sideways.
constexpr const char* kViewport = "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
constexpr const char* kStyle =
    "<style>\n"
    "body{margin:16px;background:#202020;color:#E0E0E0;font-family:sans-serif}\n"
    "h1{font-size:20px;margin:0 0 8px}\n"
    "h2{font-size:15px;font-weight:normal;margin:20px 0 6px}\n"
    "p.updated{margin:0 0 12px}\n"
    "div.panel{max-width:100%;overflow-x:auto}\n"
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

// Host file names and the board's texts: bytes outside ASCII are taken as
// CP437, control bytes as the '?' a bulletin shows for them.
void appendEscapedBytes(std::string& out, std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) {
      out += '?';
    } else {
      appendEscaped(out, c < 0x80 ? static_cast<char32_t>(c) : cp437ToUnicode(c));
    }
  }
}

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
  out += "<span class=\"row\">";
  std::string current;
  const Cell* last = nullptr;
  const Cell blank;
  for (std::size_t column = 0; column < static_cast<std::size_t>(kScreenColumns); ++column) {
    // The row's cells, then blanks to the 80th column.
    const Cell& cell = column < row.cells.size() ? row.cells[column] : blank;
    // A run goes on while the cells look alike; only a change of look is
    // spelt out and compared.
    if (!last || cell.kind != last->kind || !(cell.style == last->style)) {
      const std::string open = openRun(cell);
      if (open != current) {
        if (!current.empty()) out += "</span>";
        out += open;
        current = open;
      }
      last = &cell;
    }
    appendEscaped(out, cell.glyph);
  }
  out += "</span></span>";
}

// One grid. Without the codes, the rows the BBS alone needs go: the clear
// screens, the pauses and the text of the line a pause ends (its prompt).
void appendScreen(std::string& out, const Screen& screen, bool showCodes) {
  out += "<div class=\"panel\"><pre class=\"screen\">";
  // No white space between the rows: inside <pre> it would show.
  for (std::size_t r = 0; r < screen.rows.size(); ++r) {
    const ScreenRow& row = screen.rows[r];
    if (!showCodes) {
      if (row.kind != RowKind::kText) continue;
      const bool prompt = r + 1 < screen.rows.size() && screen.rows[r + 1].kind == RowKind::kPause;
      if (prompt) continue;
    }
    appendRow(out, row);
  }
  out += "</pre></div>\n";
}

}  // namespace

std::string renderHtmlPage(const std::vector<HtmlBulletin>& bulletins, bool showCodes) {
  std::vector<Screen> screens;
  screens.reserve(bulletins.size());
  std::u32string title;
  for (const HtmlBulletin& b : bulletins) {
    screens.push_back(layOutBulletin(b.bytes));
    if (title.empty()) title = bulletinHeading(screens.back());
  }
  if (title.empty()) title = kFallbackTitle;

  std::string out = kPageStart;
  out += "<title>";
  for (char32_t glyph : title) appendEscaped(out, glyph);
  out += "</title>\n";
  out += kViewport;
  out += kStyle;
  if (showCodes) out += kCodesHeading;
  for (std::size_t i = 0; i < bulletins.size(); ++i) {
    out += "<section>\n";
    if (showCodes) {
      out += "<h2>";
      appendEscapedBytes(out, bulletins[i].name);
      out += "</h2>\n";
    }
    appendScreen(out, screens[i], showCodes);
    out += "</section>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

std::string renderBoardPage(const BoardPage& page) {
  // A page's title is never empty.
  const std::string_view name = page.bbsName.empty() ? std::string_view("Top Ten") : page.bbsName;
  std::string out = kPageStart;
  out += "<title>";
  appendEscapedBytes(out, name);
  out += "</title>\n";
  out += kViewport;
  out += kStyle;
  out += "<h1>";
  appendEscapedBytes(out, name);
  out += "</h1>\n<p class=\"updated\">Updated ";
  appendEscapedBytes(out, page.updated);
  out += "</p>\n";
  for (const BoardPanel& panel : page.panels) {
    out += "<section>\n<h2>";
    appendEscapedBytes(out, panel.title);
    out += "</h2>\n";
    appendScreen(out, layOutBulletin(panel.bytes), false);
    out += "</section>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace kelno
