#include "config/colours.h"

#include <cstdio>

#include "run/ascii.h"

namespace kelno {

const unsigned char boxCorners[4 * kBoxStyleCount] = {
    0xC9, 0xBB, 0xC8, 0xBC,  // double
    0xDA, 0xBF, 0xC0, 0xD9,  // single
    0xD5, 0xB8, 0xD4, 0xBE,  // double horizontal, single vertical
    0xD6, 0xB7, 0xD3, 0xBD,  // single horizontal, double vertical
    0x20, 0x20, 0x20, 0x20,  // blank
};
const unsigned char boxTees[2 * kBoxStyleCount] = {
    0xCC, 0xB9, 0xC3, 0xB4, 0xC6, 0xB5, 0xC7, 0xB6, 0x20, 0x20,
};
const unsigned char boxVerticals[kBoxStyleCount] = {0xBA, 0xB3, 0xB3, 0xBA, 0x20};
const unsigned char boxHorizontals[kBoxStyleCount] = {0xCD, 0xC4, 0xCD, 0xC4, 0x20};

namespace {

struct ColourName {
  std::string_view name;
  int16_t code;
};

constexpr ColourName kForeground[16] = {
    {"black", 30},  {"blue", 34},   {"green", 32},  {"cyan", 36},     {"red", 31},      {"magenta", 35},
    {"brown", 33},  {"grey", 37},   {"dgrey", 30},  {"lblue", 34},    {"lgreen", 32},   {"lcyan", 36},
    {"lred", 31},   {"lmagenta", 35}, {"yellow", 33}, {"white", 37},
};

constexpr ColourName kBackground[8] = {
    {"black", 40}, {"blue", 44}, {"green", 42}, {"cyan", 46},
    {"red", 41},   {"magenta", 45}, {"brown", 43}, {"grey", 47},
};

// The index of the first entry of which `name` is a case-insensitive prefix.
template <std::size_t N>
int findColour(const ColourName (&table)[N], std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (name.size() <= table[i].name.size() && equalIgnoreCase(table[i].name.substr(0, name.size()), name)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

FrameChars frameChars(int style) {
  const int s = (style >= 0 && style < kBoxStyleCount) ? style : 0;
  const auto c = [](unsigned char b) { return static_cast<char>(b); };
  return FrameChars{c(boxCorners[4 * s]),     c(boxCorners[4 * s + 1]), c(boxCorners[4 * s + 2]),
                    c(boxCorners[4 * s + 3]), c(boxTees[2 * s]),        c(boxTees[2 * s + 1]),
                    c(boxVerticals[s]),       c(boxHorizontals[s])};
}

void lookupForeground(std::string_view name, TextColour& colour) {
  const int i = findColour(kForeground, name);
  if (i < 0) return;
  colour.code = kForeground[i].code;
  colour.intensity = i > 7 ? 1 : 0;
}

void lookupBackground(std::string_view name, TextColour& colour) {
  const int i = findColour(kBackground, name);
  if (i < 0) return;
  colour.code = kBackground[i].code;
  colour.intensity = 0;
}

void parsePauseColours(std::string_view value, TextColour& prompt, TextColour& key) {
  const std::size_t comma = value.find(',');
  if (comma == std::string_view::npos) {
    lookupForeground(value, prompt);
    return;
  }
  lookupForeground(value.substr(0, comma), prompt);
  lookupForeground(value.substr(comma + 1), key);
}

std::string colourSequence(const TextColour& foreground, const TextColour& background) {
  char text[64];
  const int n = std::snprintf(text, sizeof(text), "\033[%d;%d;%d;%dm", background.intensity,
                              foreground.intensity, foreground.code, background.code);
  return std::string(text, static_cast<std::size_t>(n));
}

std::string shortColourSequence(const TextColour& colour) {
  char text[32];
  const int n = std::snprintf(text, sizeof(text), "\033[%d;%dm", colour.intensity, colour.code);
  return std::string(text, static_cast<std::size_t>(n));
}

}  // namespace kelno
