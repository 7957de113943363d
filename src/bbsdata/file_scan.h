// FILES.RA and the file areas' header files: the most downloaded files.
#pragma once

#include "bbsdata/bbs_paths.h"
#include "config/settings.h"
#include "rank/rank_table.h"
#include "platform/console.h"
#include "platform/platform.h"

namespace kelno {

// Walks FILES.RA within LastArea and offers every eligible file of every named
// area to `files`. Ends the run with kBbsFileFault when FILES.RA or a named
// area's header file cannot be opened.
void scanFileAreas(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                   RankTable& files);

// Reads area `area`'s header file and offers its eligible files to `files`.
// Ends the run with kBbsFileFault when the file cannot be opened.
void scanAreaHeader(Platform& platform, Console& console, const BbsPaths& paths, unsigned area,
                    RankTable& files, RankFill& filesPlaced);

}  // namespace kelno
