// CONFIG.RA, the BBS's own setup: where it keeps its users, bulletins and
// file base. Found through the RA variable, or in the current directory.
#pragma once

#include "bbsdata/bbs_paths.h"
#include "config/settings.h"
#include "platform/console.h"
#include "platform/platform.h"

namespace kelno {

// Fills `paths` from RA and the first 6331 bytes of CONFIG.RA. Ends the run
// with kBbsFileFault when CONFIG.RA cannot be opened or read, or a directory
// does not fit its field.
void readBbsSetup(Platform& platform, Console& console, BbsPaths& paths);

// Once the configuration tells the lists: ends the run with CONFIG.RA's read
// error when the file ends before the end of a field the run uses (the
// user directory always, the bulletin directory with any list on, the file
// base with the Files list). A shorter file that holds them all is taken.
void checkSetupFields(Console& console, const BbsPaths& paths, const Settings& settings);

}  // namespace kelno
