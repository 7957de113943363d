// KELNO.CFG: one keyword per line, ';' comment lines.
#pragma once

#include <string_view>

#include "config/config_warnings.h"
#include "config/settings.h"
#include "platform/console.h"
#include "platform/exit_code.h"
#include "platform/platform.h"

namespace kelno {

// Parses the file at `path` into `settings`, which must hold its defaults
// with currentDrive set and outputDrive 0, and returns once it is parsed and
// complete. A fault, or a file that cannot be opened, is reported and ends
// the run with kConfigFault; `settings` then hold what the lines before it
// set. A LastTen line is a fault unless the LASTCALL.BBS path fits its field
// (`lastCallPathFits`). `warnings`, when given, collects the warnings on the
// lines read (line numbers from 1); it changes nothing else.
void parseConfigFile(Platform& platform, Console& console, std::string_view path, bool lastCallPathFits,
                     Settings& settings, ConfigWarnings* warnings = nullptr);

// The drive an output keyword's value names: its first character when the
// second is a colon, else `currentDrive`.
char outputDriveOf(std::string_view outputName, char currentDrive);

}  // namespace kelno
