// kelno.dat, the LastTen table carried from run to run, and its merge with
// LASTCALL.BBS.
#pragma once

#include <string_view>

#include "config/settings.h"
#include "rank/rank_table.h"
#include "run/console.h"
#include "run/local_time.h"
#include "run/platform.h"

namespace kelno {

inline constexpr std::string_view kHistoryFileName = "kelno.dat";

enum class HistoryLoad { kLoaded, kMissing, kFailed };

// Fills all eleven slots from kelno.dat. kMissing: no such file, and the table
// is eleven "Nobody" entries of value 0. kFailed: it exists but cannot be
// read; the table is left as it was. A short file fills what it reaches.
HistoryLoad loadHistory(Platform& platform, RankTable& table);

// Adds the calls of LASTCALL.BBS (at settings.lastCallPath) with the date of
// `fileDate`: every record when `historyMissing`, else only the last one
// unless it is already the call in slot 0.
void mergeLastCallers(Platform& platform, const Settings& settings, const TimeZoneRule& zone,
                      const LocalDateTime& fileDate, bool historyMissing, RankTable& table);

// Writes the table to kelno.dat by way of a new file renamed over the old one,
// so a failed save leaves the previous history whole. False on any failure.
bool saveHistory(Platform& platform, const RankTable& table);

}  // namespace kelno
