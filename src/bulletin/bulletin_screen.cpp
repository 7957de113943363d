#include "bulletin/bulletin_screen.h"

#include <cstdio>

#include "platform/cp437.h"

namespace kelno {

namespace {

constexpr char kEsc = 0x1B;

class Layout {
 public:
  Screen take() {
    if (!row_.cells.empty()) endRow();
    return std::move(screen_);
  }

  void glyph(char32_t g, CellKind kind = CellKind::kGlyph) {
    if (row_.cells.empty()) {
      for (; resumeColumn_ > 0; --resumeColumn_) row_.cells.push_back(Cell{});
    }
    if (row_.cells.size() == static_cast<std::size_t>(kScreenColumns)) endRow();  // the terminal wraps
    row_.cells.push_back(Cell{g, style_, kind});
  }

  void marker(std::string_view text) {
    for (unsigned char c : text) glyph(cp437ToUnicode(c), CellKind::kMarker);
  }

  void endRow() {
    screen_.rows.push_back(std::move(row_));
    row_ = ScreenRow{};
    resumeColumn_ = 0;
  }

  // A row of its own for a clear screen or a pause. After a pause the text
  // goes on at the same column, after a clear screen at the top left.
  void event(RowKind kind, std::string note) {
    const std::size_t column = row_.cells.empty() ? resumeColumn_ : row_.cells.size();
    if (!row_.cells.empty()) endRow();
    ScreenRow r;
    r.kind = kind;
    r.note = std::move(note);
    screen_.rows.push_back(std::move(r));
    resumeColumn_ = kind == RowKind::kPause ? column : 0;
  }

  CellStyle& style() { return style_; }

 private:
  Screen screen_;
  ScreenRow row_;
  CellStyle style_;
  std::size_t resumeColumn_ = 0;  // blank cells that text after a pause starts behind
};

// Applies an SGR parameter list if every number is one the bulletins use;
// false (and nothing changed) otherwise.
bool applySgr(std::string_view params, CellStyle& style) {
  CellStyle s = style;
  std::size_t i = 0;
  while (true) {
    int n = 0;
    std::size_t digits = 0;
    while (i < params.size() && params[i] >= '0' && params[i] <= '9') {
      if (++digits > 3) return false;
      n = n * 10 + (params[i] - '0');
      ++i;
    }
    if (n == 0) {
      s = CellStyle{};
    } else if (n == 1) {
      s.bright = true;
    } else if (n >= 30 && n <= 37) {
      s.foreground = static_cast<uint8_t>(n - 30);
    } else if (n >= 40 && n <= 47) {
      s.background = static_cast<uint8_t>(n - 40);
    } else {
      return false;
    }
    if (i == params.size()) break;
    if (params[i] != ';') return false;
    ++i;
  }
  style = s;
  return true;
}

std::string hexMarker(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "<%02X>", byte);
  return text;
}

}  // namespace

Screen layOutBulletin(std::string_view bytes) {
  Layout out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      out.endRow();
      i += 2;
    } else if (c == '\n') {
      out.endRow();
      ++i;
    } else if (c == 0x0C) {
      out.event(RowKind::kClearScreen, "0x0C");
      ++i;
    } else if (c == 0x01) {
      out.event(RowKind::kPause, "0x01");
      ++i;
    } else if (c == kEsc) {
      // A control sequence: ESC [, parameter bytes 0x30-0x3F, intermediate
      // bytes 0x20-0x2F, one final byte 0x40-0x7E.
      std::size_t j = i + 1;
      if (j < bytes.size() && bytes[j] == '[') {
        ++j;
        while (j < bytes.size() && bytes[j] >= 0x30 && bytes[j] <= 0x3F) ++j;
        const std::size_t paramsEnd = j;
        while (j < bytes.size() && bytes[j] >= 0x20 && bytes[j] <= 0x2F) ++j;
        if (j < bytes.size() && bytes[j] >= 0x40 && bytes[j] <= 0x7E) {
          const std::string_view params = bytes.substr(i + 2, paramsEnd - (i + 2));
          const bool plain = paramsEnd == j;  // no intermediate bytes
          ++j;
          if (plain && bytes[j - 1] == 'm' && applySgr(params, out.style())) {
            i = j;
            continue;
          }
          if (plain && bytes[j - 1] == 'J' && params == "2") {
            out.event(RowKind::kClearScreen, "ESC[2J");
            i = j;
            continue;
          }
        }
      }
      // Unknown or cut short: shown as far as it goes.
      out.marker("<ESC>");
      out.marker(bytes.substr(i + 1, j - (i + 1)));
      i = j;
    } else if (c < 0x20) {
      out.marker(hexMarker(c));
      ++i;
    } else {
      out.glyph(cp437ToUnicode(c));
      ++i;
    }
  }
  return out.take();
}

int dosForegroundIndex(const CellStyle& style) {
  // SGR counts red before blue, DOS counts blue before red.
  static constexpr int kSgrToDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kSgrToDos[style.foreground & 7] + (style.bright ? 8 : 0);
}

int dosBackgroundIndex(const CellStyle& style) {
  static constexpr int kSgrToDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kSgrToDos[style.background & 7];
}

const char* dosColourHex(int dosIndex) {
  static constexpr const char* kPalette[16] = {
      "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
      "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
  };
  return kPalette[dosIndex & 15];
}

}  // namespace kelno

namespace kelno {

std::string eventRowText(const ScreenRow& row) {
  std::string label = row.kind == RowKind::kPause ? " pause: the BBS waits for a key (" : " clear screen (";
  label += row.note;
  label += ") ";
  const std::size_t width = label.size() < kScreenColumns ? kScreenColumns - label.size() : 0;
  std::string text;
  for (std::size_t i = 0; i < width / 2; ++i) appendUtf8(text, U'\u2500');
  text += label;
  for (std::size_t i = width / 2; i < width; ++i) appendUtf8(text, U'\u2500');
  return text;
}

}  // namespace kelno
