// The board on the web: kelno.json and kelno.html, written by a run beside
// the bulletins into each web directory it is given, from the same tables.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "bbsdata/time_log.h"
#include "bulletin/list_bulletins.h"
#include "config/settings.h"
#include "platform/console.h"
#include "platform/local_time.h"
#include "platform/platform.h"
#include "rank/list_kind.h"

namespace kelno {

// What the web files are made of: the run's lists as its bulletins were.
struct WebLists {
  std::string_view banner;  // "KELNO v2.50"
  const Settings& settings;
  const TimeZoneRule& zone;
  const ListTables& tables;
  const std::array<bool, kListKindCount>& ranked;  // each list whose table is sorted for its bulletins
  const std::vector<std::string>& areaNames;       // the Files list's areas, by its entries' tags
  // Totals and Hours have no table: their rows and their log, read for the
  // run (each list's ranked flag: its turn came).
  std::array<TotalsRow, kTotalsRows> totals{};
  const TimeLog* timeLog = nullptr;
};

inline constexpr std::string_view kWebJsonName = "kelno.json";
inline constexpr std::string_view kWebPageName = "kelno.html";

// The two files of one web directory, by DOS path.
struct WebFileNames {
  std::string json;
  std::string page;
};

// The files in the directory of DOS path `directory`.
WebFileNames webFileNames(std::string_view directory);

// Replaces the two files of `names`, each as a whole, from the ranked
// lists of `lists`. A file that cannot be written is reported on a line of
// its own, naming it; false then.
bool writeWebFiles(Platform& platform, Console& console, const WebLists& lists, const WebFileNames& names);

// The board's page from the ranked lists, made at `made`.
std::string boardPageOf(const WebLists& lists, const HostClock& made);
// kelno.json from the ranked lists, made at `made`.
std::string boardJsonOf(const WebLists& lists, const HostClock& made);

}  // namespace kelno
