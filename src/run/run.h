// The whole program, as one function over a platform, so that a test can run
// it in-process against a temporary directory.
#pragma once

#include <string>
#include <vector>

#include "run/platform.h"

namespace kelno {

inline constexpr const char* kBanner = "KELNO v2.50";

// Runs KELNO once with the command-line arguments after the program name and
// returns the exit code: 0 done, 1 configuration or free-space fault, 5 a BBS
// file that cannot be opened or read.
int runKelno(Platform& platform, const std::vector<std::string>& args);

}  // namespace kelno
