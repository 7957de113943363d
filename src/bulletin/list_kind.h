// The eight lists. The number (1-8) is the row kind of the bulletin writer;
// the title index is the number minus 1.
#pragma once

#include <array>
#include <string_view>

#include "rank/rank_table.h"

namespace kelno {

enum class ListKind : int {
  kDownloadsK = 1,
  kUploadsK = 2,
  kCalls = 3,
  kPosters = 4,
  kLastTen = 5,
  kFiles = 6,
  kDownloadsF = 7,
  kUploadsF = 8,
};
inline constexpr int kListKindCount = 8;

// 0-7, for arrays indexed by kind (the title index).
inline constexpr int listIndex(ListKind kind) { return static_cast<int>(kind) - 1; }

inline constexpr std::array<ListKind, kListKindCount> kAllListKinds = {
    ListKind::kDownloadsK, ListKind::kUploadsK,   ListKind::kCalls,     ListKind::kPosters,
    ListKind::kLastTen,    ListKind::kFiles,      ListKind::kDownloadsF, ListKind::kUploadsF};

// "Top Ten Downloaders (K)" ... " Last Ten Callers" (with its leading blank).
std::string_view listTitle(ListKind kind);
// The configuration keyword that enables the list: "DownloadsK", "LastTen" ...
std::string_view listKeyword(ListKind kind);

// One table per list, indexed by listIndex().
using ListTables = std::array<RankTable, kListKindCount>;
inline RankTable& tableOf(ListTables& tables, ListKind kind) { return tables[listIndex(kind)]; }

}  // namespace kelno
