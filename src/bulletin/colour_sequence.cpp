/*
 * Formats colours as ANSI escape strings for the bulletin text.
 */
#include "bulletin/colour_sequence.h"

#include <cstdio>

namespace kelno {

std::string colourSequence(const TextColour& foreground, const TextColour& background) {
  // At most 50 characters: four ints of up to 11 and six fixed ones.
  char text[64];
  // Intensities precede the codes because SGR 0 would reset colours already set.
  const int n = std::snprintf(text, sizeof(text), "\033[%d;%d;%d;%dm", background.intensity, foreground.intensity,
                              foreground.code, background.code);
  return std::string(text, static_cast<std::size_t>(n));
}

std::string shortColourSequence(const TextColour& colour) {
  char text[32];
  const int n = std::snprintf(text, sizeof(text), "\033[%d;%dm", colour.intensity, colour.code);
  return std::string(text, static_cast<std::size_t>(n));
}

}  // namespace kelno
