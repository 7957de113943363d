// CONFIG.RA, the BBS's own setup: where it keeps its users, bulletins and
// file base. Found through the RA variable, or in the current directory.
#pragma once

#include "bbsdata/bbs_paths.h"
#include "platform/console.h"
#include "platform/platform.h"

namespace kelno {

// Fills `paths` from RA and the first 6331 bytes of CONFIG.RA. Ends the run
// with kBbsFileFault when CONFIG.RA cannot be opened or read, or a directory
// does not fit its field.
void readBbsSetup(Platform& platform, Console& console, BbsPaths& paths);

}  // namespace kelno
