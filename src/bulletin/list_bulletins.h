// One list's two bulletins, written from its table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bbsdata/bbs_paths.h"
#include "config/settings.h"
#include "platform/console.h"
#include "platform/fixed_text.h"
#include "platform/local_time.h"
#include "platform/platform.h"
#include "rank/list_kind.h"

namespace kelno {

// One list's two bulletins: bulletinDir + the list's output name + ".ans"
// and ".asc", whole, and whether both fit the 128-byte name field. A pair
// that does not fit is never created, like a bad path; its messages show
// the whole names.
struct BulletinNames {
  std::string ansi;
  std::string plain;
  bool fit = false;
};

// The bulletins of each list by listIndex; the pair of a list that is not
// enabled is empty.
using ListBulletins = std::array<BulletinNames, kListKindCount>;

BulletinNames bulletinNames(const BbsPaths& paths, const Settings& settings, ListKind kind);
ListBulletins bulletinsOfEnabledLists(const BbsPaths& paths, const Settings& settings);

// Prints the list's progress text, sorts its table and replaces the list's
// pair `names` in the bulletin directory, both together. A pair that
// cannot be written is reported with the list's error text and returns
// false; the old pair is then left as it was.
bool writeListBulletins(Platform& platform, Console& console, const Settings& settings, const TimeZoneRule& zone,
                        const ListInfo& list, const BulletinNames& names, RankTable& table);

// One row of the Totals list: its label and its count, none when its file
// is missing.
struct TotalsRow {
  std::string_view label;
  std::optional<uint32_t> count;
};
inline constexpr std::size_t kTotalsRows = 5;

// The Totals list's pair: its five rows, then the frame closes.
bool writeTotalsBulletins(Platform& platform, Console& console, const Settings& settings, const ListInfo& list,
                          const BulletinNames& names, const std::array<TotalsRow, kTotalsRows>& rows);

// The Hours list's pair: the chart of `minutes` per hour since `startDate`.
bool writeHoursBulletins(Platform& platform, Console& console, const Settings& settings, const ListInfo& list,
                         const BulletinNames& names, const std::array<uint16_t, 24>& minutes,
                         std::string_view startDate);

}  // namespace kelno
