// Writing every enabled list, in the fixed order, as its bulletin pair.
#pragma once

#include "bulletin/list_kind.h"
#include "config/bbs_paths.h"
#include "config/settings.h"
#include "run/console.h"
#include "run/local_time.h"
#include "run/platform.h"

namespace kelno {

// The generation order: DownloadsK, DownloadsF, UploadsK, UploadsF, Calls,
// Posters, LastTen, Files.
extern const ListKind kGenerationOrder[kListKindCount];

// Writes the enabled lists; for LastTen it first brings kelno.dat up to date.
// A bulletin pair that cannot be created is reported and skipped. Throws
// RunAbort(kExitConfigFault) when kelno.dat cannot be read or saved.
void generateLists(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                   const TimeZoneRule& zone, ListTables& tables);

// Writes one list's bulletin pair from its table (sorted first).
void generateList(Platform& platform, Console& console, const Settings& settings, const BbsPaths& paths,
                  const TimeZoneRule& zone, ListKind kind, RankTable& table);

}  // namespace kelno
