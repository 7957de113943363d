// KELNO.CFG for a sample BBS: every list enabled under a DOS 8.3 name, the
// board's name and sysop, colours, frame, clear screen and pause prompt.
#pragma once

#include <string>

#include "samplebbs/sample_board.h"

namespace kelno::tools {

// The output names of the eight lists in a sample KELNO.CFG.
struct SampleOutputName {
  const char* keyword;
  const char* name;
};
inline constexpr SampleOutputName kSampleOutputNames[] = {
    {"DownloadsK", "TOPDLK"}, {"DownloadsF", "TOPDLF"}, {"UploadsK", "TOPULK"},  {"UploadsF", "TOPULF"},
    {"Calls", "TOPCALL"},     {"Posters", "TOPPOST"},   {"LastTen", "LASTTEN"}, {"Files", "TOPFILES"},
};

// The file's text with CR LF line ends, as a DOS editor saves it.
std::string sampleConfigText(const SampleBoard& board, const SampleOptions& options);

}  // namespace kelno::tools
