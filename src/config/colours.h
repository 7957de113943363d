// Colour names of the configuration file and the SGR numbers they stand for,
// and the five frame styles it can choose.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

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

// Sets `colour` from the first foreground (16 names) or background (8 names)
// entry of which `name` is a case-insensitive prefix; unchanged when none is.
void lookupForeground(std::string_view name, TextColour& colour);
void lookupBackground(std::string_view name, TextColour& colour);

// The colour that lookupForeground / lookupBackground would set, or none.
std::optional<TextColour> findForeground(std::string_view name);
std::optional<TextColour> findBackground(std::string_view name);

// A colour's name as the file writes it ("lred"); empty for a code that no
// name stands for.
std::string_view foregroundName(const TextColour& colour);
std::string_view backgroundName(const TextColour& colour);

// Every foreground's (16) or background's (8) name, in the table's order.
std::vector<std::string_view> colourNames(bool background);

// The "Pause" value: the text before the first comma names the prompt
// colour, the text after it the key colour (no comma: the key colour stays).
void parsePauseColours(std::string_view value, TextColour& prompt, TextColour& key);

}  // namespace kelno
