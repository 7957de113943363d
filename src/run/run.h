// The whole program, as one function over a platform, so that a test can run
// it in-process against a temporary directory: the options, then the board
// run (board_run.h) or its check.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/exit_code.h"
#include "platform/platform.h"
#include "run/board_run.h"  // the run it makes, for its callers: the banner, the state

namespace kelno {

inline constexpr std::string_view kDefaultConfigFileName = "KELNO.CFG";

// Runs KELNO once with the command-line arguments after the program name and
// returns the exit code.
ExitCode runKelno(Platform& platform, const std::vector<std::string>& args);

}  // namespace kelno
