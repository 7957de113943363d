// A laid-out bulletin as text for a UTF-8 terminal: glyphs in UTF-8, colours
// as SGR sequences normalised to one full sequence per change of colour.
#pragma once

#include <string>
#include <string_view>

#include "bulletin/bulletin_screen.h"

namespace kelno::tools {

// The sequence for a style: ESC[0;3F;4Bm, or ESC[0;1;9F;4Bm for a bright
// foreground (SGR 1 plus the bright colour itself, since many terminals show
// SGR 1 as a bold font only).
std::string terminalSgr(const CellStyle& style);

// The screen's rows, each ended by ESC[0m and a line feed, so the terminal is
// back at its own colours after every row. Marker cells are shown in reverse
// video, clear-screen and pause rows as a labelled rule. Without `colour`
// (output to a file or a pipe, or NO_COLOR) the same text without a code.
std::string renderForTerminal(const Screen& screen, bool colour = true);

// A heading line with the file's name, then the rendered bulletin.
std::string renderFileForTerminal(std::string_view name, std::string_view bytes, bool colour = true);

// Whether to write colour codes: only to a terminal, and not when NO_COLOR
// is set to anything but the empty text (`noColor` null when it is not set).
bool wantsColour(bool terminal, const char* noColor);

}  // namespace kelno::tools
