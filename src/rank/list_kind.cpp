/*
 * Holds the fixed table that gives each list its texts, value format and data source, with two
 * linear searches over it, one by kind and one by source. The rows stand in generation order,
 * which differs from the order of the ListKind numbers, so a row's position must not be used in
 * place of listIndex(): row 1 is DownloadsF, whose listIndex() is 6. Both searches hand out the
 * table's own rows, which last as long as the program and are not the caller's to free.
 */
#include "rank/list_kind.h"

namespace kelno {

// The kilobyte and file variants of the downloaders, and of the uploaders,
// share their error and missing-value texts. The LastTen title starts with a
// blank, which the centring keeps.
const std::array<ListInfo, kListKindCount> kLists = {{
    {ListKind::kDownloadsK, "DownloadsK", "Top Ten Downloaders (K)", "KELNO - selecting top downloaders by K...",
     "KELNO error writing top downloader file.", "KELNO abort - no downloader file specified", ValueFormat::kKilobytes,
     ValueSource::kUserKbDownloaded},
    {ListKind::kDownloadsF, "DownloadsF", "Top Ten Downloaders (Files)",
     "KELNO - selecting top downloaders by files...", "KELNO error writing top downloader file.",
     "KELNO abort - no downloader file specified", ValueFormat::kCount, ValueSource::kUserFilesDownloaded},
    {ListKind::kUploadsK, "UploadsK", "Top Ten Uploaders (K)", "KELNO - selecting top uploaders by K...",
     "KELNO error writing top uploader file.", "KELNO abort - no uploader file specified", ValueFormat::kKilobytes,
     ValueSource::kUserKbUploaded},
    {ListKind::kUploadsF, "UploadsF", "Top Ten Uploaders (Files)", "KELNO - selecting top uploaders by files...",
     "KELNO error writing top uploader file.", "KELNO abort - no uploader file specified", ValueFormat::kCount,
     ValueSource::kUserFilesUploaded},
    {ListKind::kCalls, "Calls", "Top Ten Callers", "KELNO - selecting top callers...",
     "KELNO error writing top caller file.", "KELNO abort - no caller file specified", ValueFormat::kCount,
     ValueSource::kUserCalls},
    {ListKind::kPosters, "Posters", "Top Ten Posters", "KELNO - selecting top posters...",
     "KELNO error writing top poster file.", "KELNO abort - no poster file specified", ValueFormat::kCount,
     ValueSource::kUserMessagesPosted},
    {ListKind::kLastTen, "LastTen", " Last Ten Callers", "KELNO - selecting last ten callers...",
     "KELNO error writing last ten caller file.", "KELNO abort - no last ten file specified", ValueFormat::kCallTime,
     ValueSource::kLastCallers},
    {ListKind::kFiles, "Files", "Top Ten Downloads", "KELNO - selecting top downloads...",
     "KELNO error writing top download file.", "KELNO abort - no files file specified", ValueFormat::kCount,
     ValueSource::kFileDownloads},
    {ListKind::kTotals, "Totals", "Board Totals", "KELNO - counting board totals...",
     "KELNO error writing board totals file.", "KELNO abort - no totals file specified", ValueFormat::kCount,
     ValueSource::kBoardTotals},
    {ListKind::kHours, "Hours", "Busiest Hours", "KELNO - charting busiest hours...",
     "KELNO error writing busiest hours file.", "KELNO abort - no hours file specified", ValueFormat::kCount,
     ValueSource::kTimeLog},
    {ListKind::kNewUsers, "NewUsers", "Newest Users", "KELNO - selecting newest users...",
     "KELNO error writing newest user file.", "KELNO abort - no new users file specified", ValueFormat::kDate,
     ValueSource::kUserFirstCall},
    {ListKind::kPostersMonth, "PostersMonth", "Top Posters This Month", "KELNO - selecting this month's posters...",
     "KELNO error writing monthly poster file.", "KELNO abort - no monthly poster file specified", ValueFormat::kCount,
     ValueSource::kMonthPosts},
}};

const ListInfo& listInfo(ListKind kind) {
  for (const ListInfo& list : kLists) {
    if (list.kind == kind) return list;
  }
  // If kListKindCount grows without a new row, the array's last element is zero-filled and matches
  // no kind, so the new kind would silently get the DownloadsK row.
  return kLists[0];  // every kind has its row; the list table test walks them
}

// Each source stands in exactly one row, so null means that its list is switched off. Were two
// rows to share a source, the later one would be found only while the earlier was disabled.
const ListInfo* enabledListFedBy(const std::array<bool, kListKindCount>& enabled, ValueSource source) {
  for (const ListInfo& list : kLists) {
    // The flag is looked up through the row's kind, not its position: Files is the eighth row, but
    // its flag is enabled[5].
    if (list.source == source && enabled[listIndex(list.kind)]) return &list;
  }
  return nullptr;
}

}  // namespace kelno
