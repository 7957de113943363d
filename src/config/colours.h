// Colour names of the configuration file, the SGR numbers they stand for, the
// five frame styles with their CP437 characters, and the colour sequences
// that the ANSI bulletins carry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelno {

struct TextColour {
  int16_t code = 37;      // SGR 30-37 foreground, 40-47 background
  int16_t intensity = 0;  // 0 normal, 1 bright (SGR 1)
};

enum BoxStyle : int16_t {
  kBoxDouble = 0,
  kBoxSingle = 1,
  kBoxDoubleHorizontal = 2,
  kBoxDoubleVertical = 3,
  kBoxBlank = 4,
};
inline constexpr int kBoxStyleCount = 5;

// Frame characters by style: corners in the order top-left, top-right,
// bottom-left, bottom-right (group of style s at 4*s); T-pieces left, right
// (pair of style s at 2*s); one vertical and one horizontal per style.
extern const unsigned char boxCorners[4 * kBoxStyleCount];
extern const unsigned char boxTees[2 * kBoxStyleCount];
extern const unsigned char boxVerticals[kBoxStyleCount];
extern const unsigned char boxHorizontals[kBoxStyleCount];

// The frame characters of one style; a style outside 0-4 is taken as 0.
struct FrameChars {
  char topLeft, topRight, bottomLeft, bottomRight, leftTee, rightTee, vertical, horizontal;
};
FrameChars frameChars(int style);

// Sets `colour` from the first foreground (16 names) or background (8 names)
// entry of which `name` is a case-insensitive prefix; unchanged when none is.
void lookupForeground(std::string_view name, TextColour& colour);
void lookupBackground(std::string_view name, TextColour& colour);

// The "Pause" value: the text before the first comma names the prompt
// colour, the text after it the key colour (no comma: the key colour stays).
void parsePauseColours(std::string_view value, TextColour& prompt, TextColour& key);

// ESC [ bgIntensity ; fgIntensity ; fgCode ; bgCode m
std::string colourSequence(const TextColour& foreground, const TextColour& background);
// ESC [ intensity ; code m (the pause prompt's short form)
std::string shortColourSequence(const TextColour& colour);

}  // namespace kelno
