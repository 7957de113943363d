// The SGR colour sequences that the ANSI bulletins carry.
#pragma once

#include <string>

#include "config/colours.h"

namespace kelno {

// ESC [ bgIntensity ; fgIntensity ; fgCode ; bgCode m
std::string colourSequence(const TextColour& foreground, const TextColour& background);
// ESC [ intensity ; code m (the pause prompt's short form)
std::string shortColourSequence(const TextColour& colour);

}  // namespace kelno
