// KELNO.CFG: one keyword per line, ';' comment lines.
#pragma once

#include <string_view>

#include "config/bbs_paths.h"
#include "config/settings.h"
#include "run/console.h"
#include "run/platform.h"

namespace kelno {

inline constexpr int kConfigKeywordCount = 22;

// Parses the file at `path` into `settings`, which must hold its defaults
// with currentDrive set and outputDrive 0. Returns 0 when parsed and
// complete, 2 after a reported fault, -1 when the file cannot be opened
// (also reported). `paths.systemDir` gives the LASTCALL.BBS path.
int parseConfigFile(Platform& platform, Console& console, std::string_view path, const BbsPaths& paths,
                    Settings& settings);

// The index 0-21 of the keyword equal to `word` ignoring ASCII case, or -1.
int findKeyword(std::string_view word);

// Fixes outputDrive from an output keyword's value: its first character when
// the second is a colon, else currentDrive.
void noteOutputDrive(std::string_view value, Settings& settings);

}  // namespace kelno
