// The command line of kelno-samplebbs: options, help, and the run.
#pragma once

#include <string>
#include <vector>

#include "samplebbs/sample_board.h"

namespace kelno::tools {

struct SampleCommand {
  SampleOptions options;
  std::string dir;
  std::string cfgDir;  // empty: DIR/RA
  bool appendCall = false;
  bool help = false;
};

// Parses the arguments (the program name left out); options.now starts as
// `now` unless --now gives another. False with a message in `error`.
bool parseSampleCommand(const std::vector<std::string>& args, const LocalDateTime& now, SampleCommand* command,
                        std::string* error);

// The --help text.
const char* sampleHelpText();

// The shell lines that run KELNO on a board written into `dir` with its
// KELNO.CFG in `configDir` (both from the root), and that check it.
std::string kelnoCommandLines(const std::string& dir, const std::string& configDir);

// Runs the command line: writes the board or appends a call. Returns the exit
// code (0 done, 1 a fault, 2 a usage error); `out` and `err` get the texts for
// standard output and standard error.
int runSampleCommand(const std::vector<std::string>& args, const LocalDateTime& now, std::string* out,
                     std::string* err);

}  // namespace kelno::tools
