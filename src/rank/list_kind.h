// The lists, described once: everything that differs from list to list is
// one row of kLists, in the order the lists are generated: the eight top-ten
// lists, then the board's totals, its busiest hours, the newest users and
// this month's posters.
#pragma once

#include <array>
#include <string_view>

#include "rank/rank_table.h"

namespace kelno {

// The number (1-12) indexes the per-list settings and tables (listIndex()).
enum class ListKind : int {
  kDownloadsK = 1,
  kUploadsK = 2,
  kCalls = 3,
  kPosters = 4,
  kLastTen = 5,
  kFiles = 6,
  kDownloadsF = 7,
  kUploadsF = 8,
  kTotals = 9,
  kHours = 10,
  kNewUsers = 11,
  kPostersMonth = 12,
};
inline constexpr int kListKindCount = 12;

// 0-11, for arrays indexed by kind.
inline constexpr int listIndex(ListKind kind) { return static_cast<int>(kind) - 1; }

// How a row shows its value in the 11-column value field.
enum class ValueFormat {
  kKilobytes,  // "%10luK"
  kCount,      // " %10lu"
  kCallTime,   // "MM-DD HH:MM" in local time, "Never" for 0
  kDate,       // a date kept as YYYYMMDD, "MM-DD-YY" right-aligned; empty for 0
};

// How a list's table ranks its values: call times as unsigned stamps.
inline constexpr RankOrder rankOrderOf(ValueFormat format) {
  return format == ValueFormat::kCallTime ? RankOrder::kUnsigned : RankOrder::kSigned;
}

// What feeds a list's table: a field of the user record, the last callers,
// or the file areas' download counts; or, for the lists after the eight, the
// board's counts, TIMELOG.BBS, the users' first calls and the Hudson message
// base's headers.
enum class ValueSource {
  kUserKbDownloaded,
  kUserFilesDownloaded,
  kUserKbUploaded,
  kUserFilesUploaded,
  kUserCalls,
  kUserMessagesPosted,
  kLastCallers,
  kFileDownloads,
  kBoardTotals,
  kTimeLog,
  kUserFirstCall,
  kMonthPosts,
};

// The six counters of the user record, offered to their tables together.
inline constexpr bool fedByUserScan(ValueSource source) {
  return source == ValueSource::kUserKbDownloaded || source == ValueSource::kUserFilesDownloaded ||
         source == ValueSource::kUserKbUploaded || source == ValueSource::kUserFilesUploaded ||
         source == ValueSource::kUserCalls || source == ValueSource::kUserMessagesPosted;
}

struct ListInfo {
  ListKind kind;
  std::string_view keyword;       // the configuration keyword that enables it
  std::string_view title;         // the bulletin's title line
  std::string_view progress;      // console text while it is made
  std::string_view error;         // console text when its bulletins cannot be written
  std::string_view missingValue;  // console text for its keyword without a value
  ValueFormat format;
  ValueSource source;
};

// The lists in generation order. The console texts carry no framing.
extern const std::array<ListInfo, kListKindCount> kLists;

// The row of `kind`.
const ListInfo& listInfo(ListKind kind);

// The first list in kLists fed by `source` whose flag in `enabled` (indexed
// by listIndex()) is set; null when there is none.
const ListInfo* enabledListFedBy(const std::array<bool, kListKindCount>& enabled, ValueSource source);

// One table per list, indexed by listIndex().
using ListTables = std::array<RankTable, kListKindCount>;
inline RankTable& tableOf(ListTables& tables, ListKind kind) { return tables[listIndex(kind)]; }

}  // namespace kelno
