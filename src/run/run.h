// The whole program, as one function over a platform, so that a test can run
// it in-process against a temporary directory: the options, then the board
// run (board_run.h) or its check.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exit_code.h"
#include "platform/platform.h"
#include "run/board_run.h"  // the run it makes, for its callers: the banner, the state

namespace kelno {

inline constexpr std::string_view kDefaultConfigFileName = "KELNO.CFG";

// Makes another platform of the same host, not following the process's
// working directory but starting from it: the preview directory's.
using PlatformMaker = std::unique_ptr<Platform> (*)();

// Runs KELNO once with the command-line arguments after the program name and
// returns the exit code. Without `makePlatform`, --preview cannot be had.
ExitCode runKelno(Platform& platform, const std::vector<std::string>& args, PlatformMaker makePlatform = nullptr);

}  // namespace kelno
