#include "bulletin/bulletin_heading.h"

#include "bulletin/frames.h"
#include "config/colours.h"
#include "platform/cp437.h"

namespace kelno {

namespace {

enum class FramePart { kTopRule, kVertical };

// Whether `glyph` is that part of the frame in any box style. The blank
// style's frame is all blanks, so a blank is part of every frame.
bool isFrame(char32_t glyph, FramePart part) {
  if (glyph == U' ') return true;
  for (int style = 0; style < kBoxStyleCount; ++style) {
    const FrameChars f = frameChars(style);
    const auto is = [glyph](char c) { return cp437ToUnicode(static_cast<unsigned char>(c)) == glyph; };
    if (part == FramePart::kTopRule ? is(f.topLeft) || is(f.horizontal) || is(f.topRight) : is(f.vertical)) {
      return true;
    }
  }
  return false;
}

void trimBlanks(std::u32string& text) {
  const std::size_t first = text.find_first_not_of(U' ');
  if (first == std::u32string::npos) {
    text.clear();
    return;
  }
  text.erase(text.find_last_not_of(U' ') + 1);
  text.erase(0, first);
}

}  // namespace

std::u32string bulletinHeading(const Screen& screen) {
  // Clear-screen rows before the frame are passed over; the line inside
  // must follow the top rule directly.
  std::size_t top = 0;
  while (top < screen.rows.size() && screen.rows[top].kind == RowKind::kClearScreen) ++top;
  if (top + 1 >= screen.rows.size()) return {};
  const ScreenRow& rule = screen.rows[top];
  const ScreenRow& line = screen.rows[top + 1];
  if (rule.kind != RowKind::kText || rule.cells.empty() || line.kind != RowKind::kText) return {};
  for (const Cell& cell : rule.cells) {
    if (cell.kind != CellKind::kGlyph || !isFrame(cell.glyph, FramePart::kTopRule)) return {};
  }

  std::u32string text;
  for (const Cell& cell : line.cells) text.push_back(cell.glyph);
  trimBlanks(text);
  if (!text.empty() && isFrame(text.front(), FramePart::kVertical)) text.erase(0, 1);
  if (!text.empty() && isFrame(text.back(), FramePart::kVertical)) text.pop_back();
  trimBlanks(text);
  return text;
}

}  // namespace kelno
