// KELNO.CFG for a sample BBS: every list enabled under a DOS 8.3 name, the
// board's name and sysop, colours, frame, clear screen and pause prompt.
#pragma once

#include <string>
#include <string_view>

#include "samplebbs/sample_board.h"

namespace kelno::tools {

// The DOS 8.3 output name a sample KELNO.CFG gives a list, by its keyword:
// TOPDLK, TOPCALL, LASTTEN ...; a list without one of its own gets its
// keyword cut to eight letters.
std::string sampleOutputName(std::string_view keyword);

// The file's text with CR LF line ends, as a DOS editor saves it.
std::string sampleConfigText(const SampleBoard& board, const SampleOptions& options);

}  // namespace kelno::tools
