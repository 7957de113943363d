#include "config/colours.h"
namespace kelno {
const unsigned char boxCorners[4 * kBoxStyleCount] = {};
const unsigned char boxTees[2 * kBoxStyleCount] = {};
const unsigned char boxVerticals[kBoxStyleCount] = {};
const unsigned char boxHorizontals[kBoxStyleCount] = {};
FrameChars frameChars(int) { return {}; }
void lookupForeground(std::string_view, TextColour&) {}
void lookupBackground(std::string_view, TextColour&) {}
void parsePauseColours(std::string_view, TextColour&, TextColour&) {}
std::string colourSequence(const TextColour&, const TextColour&) { return {}; }
std::string shortColourSequence(const TextColour&) { return {}; }
}  // namespace kelno
