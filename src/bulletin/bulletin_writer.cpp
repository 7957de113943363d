#include "bulletin/bulletin_writer.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>

#include "bulletin/colour_sequence.h"
#include "bulletin/frames.h"
#include "platform/shown_text.h"

namespace kelno {

namespace {

constexpr std::string_view kIndent = "            ";  // twelve spaces
constexpr std::string_view kReset = "\033[40m";
constexpr std::string_view kClear = "\033[2J";
constexpr int kInnerWidth = 55;
constexpr int kNameWidth = 35;
constexpr char kFullBlock = '\xDB';
constexpr char kLowerHalfBlock = '\xDC';

std::string seq(const Settings& settings, const TextColour& colour) {
  return colourSequence(colour, settings.background);
}

// Left and right fill that centre `n` characters in the 55-column field.
// Centred texts are at most 40 characters; anything over 55 is cut by the
// caller, so no fill goes negative and the line keeps its 69 columns.
struct Centring {
  int left;
  int right;
};
Centring centre(int n) {
  const int left = n <= kInnerWidth - 1 ? (kInnerWidth - 1 - n) / 2 + 1 : 0;
  return Centring{left, kInnerWidth - n - left};
}

// A part of a line inside the frame, in its colour in the .ans file.
struct Segment {
  const TextColour& colour;
  std::string_view text;
};

// One line inside the frame, for each file: the indent, a vertical in the
// frame colour, the segments, a vertical.
void writeFramedLine(BulletinPair& pair, const Settings& settings, const FrameChars& frame,
                     std::initializer_list<Segment> segments) {
  std::string ansi(kIndent);
  std::string plain(kIndent);
  ansi.append(seq(settings, settings.boxColour));
  ansi.push_back(frame.vertical);
  plain.push_back(frame.vertical);
  for (const Segment& segment : segments) {
    ansi.append(seq(settings, segment.colour));
    ansi.append(segment.text);
    plain.append(segment.text);
  }
  ansi.append(seq(settings, settings.boxColour));
  ansi.push_back(frame.vertical);
  ansi.push_back('\n');
  plain.push_back(frame.vertical);
  plain.push_back('\n');
  pair.ansi.write(ansi);
  pair.plain.write(plain);
}

// One centred header line: the text in the title colour.
void writeCentredLine(BulletinPair& pair, const Settings& settings, const FrameChars& frame, std::string_view text) {
  if (text.size() > static_cast<std::size_t>(kInnerWidth)) text = text.substr(0, kInnerWidth);
  const Centring fill = centre(static_cast<int>(text.size()));
  std::string inner(static_cast<std::size_t>(fill.left), ' ');
  inner.append(text);
  inner.append(static_cast<std::size_t>(fill.right), ' ');
  writeFramedLine(pair, settings, frame, {{settings.titleColour, inner}});
}

// A full-width frame line: `left`, 55 horizontals, `right`.
void writeRule(BulletinPair& pair, const Settings& settings, const FrameChars& frame, char left, char right) {
  std::string plain(kIndent);
  plain.push_back(left);
  plain.append(static_cast<std::size_t>(kInnerWidth), frame.horizontal);
  plain.push_back(right);
  plain.push_back('\n');

  std::string ansi(kIndent);
  ansi.append(seq(settings, settings.boxColour));
  ansi.append(plain, kIndent.size());
  pair.ansi.write(ansi);
  pair.plain.write(plain);
}

// The 11-character value column of a row.
std::string valueText(const TimeZoneRule& zone, int32_t value, ValueFormat format) {
  char text[32];
  const auto asUnsigned = static_cast<unsigned long>(static_cast<uint32_t>(value));
  switch (format) {
    case ValueFormat::kKilobytes:
      std::snprintf(text, sizeof(text), "%10luK", asUnsigned);
      break;
    case ValueFormat::kCallTime:
      if (value == 0) {
        std::snprintf(text, sizeof(text), "%-11s", "Never");
      } else {
        const LocalDateTime local = secondsToLocal(zone, static_cast<uint32_t>(value));
        std::snprintf(text, sizeof(text), "%02d-%02d %02d:%02d", local.month, local.day, local.hour, local.minute);
      }
      break;
    case ValueFormat::kCount:
      std::snprintf(text, sizeof(text), " %10lu", asUnsigned);
      break;
    case ValueFormat::kDate:
      if (value == 0) {
        std::snprintf(text, sizeof(text), "%11s", "");
      } else {
        // Unsigned, so that no value of the table is wider than its 11 columns.
        std::snprintf(text, sizeof(text), "   %02lu-%02lu-%02lu", asUnsigned / 100 % 100, asUnsigned % 100,
                      asUnsigned / 10000 % 100);
      }
      break;
  }
  return text;
}

// A row's two columns: the name column (six columns of rank, the name padded
// to its 35 and a blank) in the name colour, the 11-column value and two
// blanks in the value colour. `shown` is a name as shownRowName gives it, or
// a label of this program's own.
void writeTwoColumns(BulletinPair& pair, const Settings& settings, std::string_view rankText, std::string_view shown,
                     std::string_view value) {
  const FrameChars frame = frameChars(settings.boxStyle);
  std::string nameColumn(rankText);
  nameColumn.append(shown);
  nameColumn.append(static_cast<std::size_t>(kNameWidth) - shown.size(), ' ');
  nameColumn.push_back(' ');

  std::string valueColumn(value);
  valueColumn.append("  ");
  writeFramedLine(pair, settings, frame, {{settings.nameColour, nameColumn}, {settings.valueColour, valueColumn}});
  pair.ansi.write(kReset);
}

// The chart's columns: 24 bars of two, centred in the 55 as a text of 48.
constexpr int kChartRows = 8;
constexpr int kBarWidth = 2;
constexpr int kChartWidth = 24 * kBarWidth;

// A line of the chart's width in one colour, centred in the field.
void writeChartLine(BulletinPair& pair, const Settings& settings, const TextColour& colour, std::string_view chart) {
  const FrameChars frame = frameChars(settings.boxStyle);
  const Centring fill = centre(kChartWidth);
  std::string inner(static_cast<std::size_t>(fill.left), ' ');
  inner.append(chart);
  inner.append(static_cast<std::size_t>(kInnerWidth - fill.left) - chart.size(), ' ');
  writeFramedLine(pair, settings, frame, {{colour, inner}});
  pair.ansi.write(kReset);
}

}  // namespace

std::string shownRowName(const RankEntry& entry, ValueFormat format) {
  std::string_view name = entry.nameView();
  if (!rowFilled(entry) && format != ValueFormat::kCallTime) name = "Nobody";
  // A name without its NUL in the 36 bytes would be one too wide.
  if (name.size() > static_cast<std::size_t>(kNameWidth)) name = name.substr(0, kNameWidth);
  // Names come from callers: no control byte of theirs reaches the reader.
  return shownText(name);
}

void writeBulletinHeader(BulletinPair& pair, const Settings& settings, std::string_view title) {
  const FrameChars frame = frameChars(settings.boxStyle);
  if (settings.clearScreen) {
    pair.ansi.write(kClear);
    pair.plain.write("\x0C");  // the BBS's clear-screen code in plain text
  }
  pair.ansi.write(kReset);
  writeRule(pair, settings, frame, frame.topLeft, frame.topRight);
  pair.ansi.write(kReset);
  writeCentredLine(pair, settings, frame, settings.bbsName.view());
  pair.ansi.write(kReset);
  writeCentredLine(pair, settings, frame, title);
  pair.ansi.write(kReset);
  writeRule(pair, settings, frame, frame.leftTee, frame.rightTee);
  pair.ansi.write(kReset);
}

void writeBulletinRow(BulletinPair& pair, const Settings& settings, const TimeZoneRule& zone, const RankEntry& entry,
                      ValueFormat format, int rank) {
  const std::string value = valueText(zone, entry.value, format);
  const std::string shown = shownRowName(entry, format);
  // "  %2d. " then the name padded to its column, one blank, the value.
  char rankText[16];
  std::snprintf(rankText, sizeof(rankText), "  %2d. ", rank);
  writeTwoColumns(pair, settings, rankText, shown, value);
}

void writeBulletinLabelRow(BulletinPair& pair, const Settings& settings, std::string_view label,
                           std::optional<uint32_t> count) {
  char value[32];
  if (count) {
    std::snprintf(value, sizeof(value), " %10lu", static_cast<unsigned long>(*count));
  } else {
    std::snprintf(value, sizeof(value), "%11s", "-");
  }
  writeTwoColumns(pair, settings, "      ", label, value);
}

int barHalves(uint16_t minutes, uint16_t busiest) {
  if (minutes == 0 || busiest == 0) return 0;
  const uint32_t halves = (uint32_t{minutes} * (2 * kChartRows) + busiest / 2) / busiest;
  return halves == 0 ? 1 : static_cast<int>(halves);
}

void writeHoursChart(BulletinPair& pair, const Settings& settings, const std::array<uint16_t, 24>& minutes,
                     std::string_view startDate) {
  uint16_t busiest = 0;
  for (const uint16_t m : minutes) busiest = m > busiest ? m : busiest;
  int halves[24];
  for (std::size_t hour = 0; hour < minutes.size(); ++hour) halves[hour] = barHalves(minutes[hour], busiest);
  for (int row = 0; row < kChartRows; ++row) {
    // The halves a bar must reach for this row's lower and upper half.
    const int lower = 2 * (kChartRows - 1 - row) + 1;
    std::string line;
    for (const int h : halves) {
      const char block = h > lower ? kFullBlock : h == lower ? kLowerHalfBlock : ' ';
      line.append(static_cast<std::size_t>(kBarWidth), block);
    }
    writeChartLine(pair, settings, settings.valueColour, line);
  }
  // The hours under the first column of their bars.
  std::string scale(static_cast<std::size_t>(kChartWidth), ' ');
  for (const int hour : {0, 6, 12, 18, 23}) {
    const std::string text = std::to_string(hour);
    scale.replace(static_cast<std::size_t>(hour * kBarWidth), text.size(), text);
  }
  writeChartLine(pair, settings, settings.nameColour, scale);
  const FrameChars frame = frameChars(settings.boxStyle);
  std::string since("since ");
  since.append(shownText(startDate));
  const Centring fill = centre(static_cast<int>(since.size()));
  std::string inner(static_cast<std::size_t>(fill.left), ' ');
  inner.append(since);
  inner.append(static_cast<std::size_t>(fill.right), ' ');
  writeFramedLine(pair, settings, frame, {{settings.nameColour, inner}});
  pair.ansi.write(kReset);
}

void writeBulletinFooter(BulletinPair& pair, const Settings& settings) {
  const FrameChars frame = frameChars(settings.boxStyle);
  writeRule(pair, settings, frame, frame.bottomLeft, frame.bottomRight);
  pair.ansi.write("\n");
  pair.plain.write("\n");
  pair.ansi.write(kReset);
  if (!settings.pauseEnabled) return;

  // The prompt ends with 0x01 and no line end: the BBS waits for ENTER there.
  const std::string prompt = shortColourSequence(settings.pausePromptColour);
  std::string line(prompt);
  line.append("Press [");
  line.append(shortColourSequence(settings.pauseKeyColour));
  line.append("ENTER");
  line.append(prompt);
  line.append("] to continue...\x01");
  pair.ansi.write(line);
  pair.plain.write("Press [ENTER] to continue...\x01");
}

}  // namespace kelno
