// The whole program, as one function over a platform, so that a test can run
// it in-process against a temporary directory.
#pragma once

#include <string>
#include <vector>

#include "bbsdata/bbs_paths.h"
#include "config/settings.h"
#include "platform/console.h"
#include "platform/exit_code.h"
#include "platform/local_time.h"
#include "platform/platform.h"
#include "rank/list_kind.h"

namespace kelno {

inline constexpr const char* kBanner = "KELNO v2.50";

// Runs KELNO once with the command-line arguments after the program name and
// returns the exit code.
ExitCode runKelno(Platform& platform, const std::vector<std::string>& args);

// Writes every enabled list in the order of kLists. LastTen's history steps
// come right before its bulletins and decide whether they are written. False
// when the bulletins of at least one list could not be written.
bool generateLists(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                   const TimeZoneRule& zone, ListTables& tables);

}  // namespace kelno
