/*
 * Turns colour names, whole or shortened, into SGR codes and back again by way of two fixed
 * tables. findColour supplies an index that the find functions turn into a TextColour; the lookup
 * functions store it only on a match, so the caller's colour survives an unknown name. Position in
 * the foreground table carries meaning: entries 8 to 15 are the bright ones.
 */
#include "config/colours.h"

#include <iterator>

#include "platform/ascii.h"

namespace kelno {

namespace {

struct ColourName {
  std::string_view name;
  int16_t code;
};

// clang-format off
constexpr ColourName kForeground[16] = {
    {"black", 30},  {"blue", 34},   {"green", 32},  {"cyan", 36},     {"red", 31},      {"magenta", 35},
    {"brown", 33},  {"grey", 37},   {"dgrey", 30},  {"lblue", 34},    {"lgreen", 32},   {"lcyan", 36},
    {"lred", 31},   {"lmagenta", 35}, {"yellow", 33}, {"white", 37},
};

constexpr ColourName kBackground[8] = {
    {"black", 40}, {"blue", 44}, {"green", 42}, {"cyan", 46},
    {"red", 41},   {"magenta", 45}, {"brown", 43}, {"grey", 47},
};
// clang-format on

// The index of the first entry of which `name` is a case-insensitive prefix.
template <std::size_t N>
int findColour(const ColourName (&table)[N], std::string_view name) {
  // Table order decides an ambiguous prefix: "gr" gives green, not grey, and "bl" gives black, not
  // blue. An empty name is a prefix of the first entry and so gives black.
  for (std::size_t i = 0; i < N; ++i) {
    if (name.size() <= table[i].name.size() && equalIgnoreCase(table[i].name.substr(0, name.size()), name)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

std::vector<std::string_view> colourNames(bool background) {
  std::vector<std::string_view> names;
  if (background) {
    for (const ColourName& entry : kBackground) names.push_back(entry.name);
  } else {
    for (const ColourName& entry : kForeground) names.push_back(entry.name);
  }
  return names;
}

std::optional<TextColour> findForeground(std::string_view name) {
  const int i = findColour(kForeground, name);
  if (i < 0) return std::nullopt;
  // The bright names reuse the codes of the normal ones, so the index supplies the difference:
  // "lred" is entry 12 and gives code 31 with intensity 1.
  return TextColour{kForeground[i].code, static_cast<int16_t>(i > 7 ? 1 : 0)};
}

std::optional<TextColour> findBackground(std::string_view name) {
  const int i = findColour(kBackground, name);
  if (i < 0) return std::nullopt;
  return TextColour{kBackground[i].code, 0};
}

void lookupForeground(std::string_view name, TextColour& colour) {
  if (const std::optional<TextColour> found = findForeground(name)) colour = *found;
}

void lookupBackground(std::string_view name, TextColour& colour) {
  if (const std::optional<TextColour> found = findBackground(name)) colour = *found;
}

std::string_view foregroundName(const TextColour& colour) {
  for (std::size_t i = 0; i < std::size(kForeground); ++i) {
    if (kForeground[i].code == colour.code && (i > 7 ? 1 : 0) == colour.intensity) return kForeground[i].name;
  }
  return {};
}

std::string_view backgroundName(const TextColour& colour) {
  for (const ColourName& entry : kBackground) {
    if (entry.code == colour.code && colour.intensity == 0) return entry.name;
  }
  return {};
}

void parsePauseColours(std::string_view value, TextColour& prompt, TextColour& key) {
  const std::size_t comma = value.find(',');
  if (comma == std::string_view::npos) {
    lookupForeground(value, prompt);
    return;
  }
  lookupForeground(value.substr(0, comma), prompt);
  // Only the first comma splits, and nothing is trimmed: "yellow, red" looks up " red", which
  // matches no name, so the key colour stays.
  lookupForeground(value.substr(comma + 1), key);
}

}  // namespace kelno
