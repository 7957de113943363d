#include "rank/list_kind.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kelno {
namespace {

// The whole table, row by row, in generation order: the texts are the ones
// the BBS's callers and the sysop see.
TEST(ListKind, TheTableOfTheEightLists) {
  struct Row {
    ListKind kind;
    int number;
    const char* keyword;
    const char* title;
    const char* progress;
    const char* error;
    const char* missing;
    ValueFormat format;
    ValueSource source;
  } expected[] = {
      {ListKind::kDownloadsK, 1, "DownloadsK", "Top Ten Downloaders (K)", "KELNO - selecting top downloaders by K...",
       "KELNO error writing top downloader file.", "KELNO abort - no downloader file specified",
       ValueFormat::kKilobytes, ValueSource::kUserKbDownloaded},
      {ListKind::kDownloadsF, 7, "DownloadsF", "Top Ten Downloaders (Files)",
       "KELNO - selecting top downloaders by files...", "KELNO error writing top downloader file.",
       "KELNO abort - no downloader file specified", ValueFormat::kCount, ValueSource::kUserFilesDownloaded},
      {ListKind::kUploadsK, 2, "UploadsK", "Top Ten Uploaders (K)", "KELNO - selecting top uploaders by K...",
       "KELNO error writing top uploader file.", "KELNO abort - no uploader file specified",
       ValueFormat::kKilobytes, ValueSource::kUserKbUploaded},
      {ListKind::kUploadsF, 8, "UploadsF", "Top Ten Uploaders (Files)", "KELNO - selecting top uploaders by files...",
       "KELNO error writing top uploader file.", "KELNO abort - no uploader file specified", ValueFormat::kCount,
       ValueSource::kUserFilesUploaded},
      {ListKind::kCalls, 3, "Calls", "Top Ten Callers", "KELNO - selecting top callers...",
       "KELNO error writing top caller file.", "KELNO abort - no caller file specified", ValueFormat::kCount,
       ValueSource::kUserCalls},
      {ListKind::kPosters, 4, "Posters", "Top Ten Posters", "KELNO - selecting top posters...",
       "KELNO error writing top poster file.", "KELNO abort - no poster file specified", ValueFormat::kCount,
       ValueSource::kUserMessagesPosted},
      {ListKind::kLastTen, 5, "LastTen", " Last Ten Callers", "KELNO - selecting last ten callers...",
       "KELNO error writing last ten caller file.", "KELNO abort - no last ten file specified",
       ValueFormat::kCallTime, ValueSource::kLastCallers},
      {ListKind::kFiles, 6, "Files", "Top Ten Downloads", "KELNO - selecting top downloads...",
       "KELNO error writing top download file.", "KELNO abort - no files file specified", ValueFormat::kCount,
       ValueSource::kFileDownloads},
  };
  ASSERT_EQ(std::size(expected), kLists.size());
  std::set<int> indexes;
  for (std::size_t i = 0; i < kLists.size(); ++i) {
    const Row& row = expected[i];
    const ListInfo& list = kLists[i];
    SCOPED_TRACE(row.keyword);
    EXPECT_EQ(row.kind, list.kind);
    EXPECT_EQ(row.number, static_cast<int>(list.kind));
    EXPECT_EQ(row.keyword, list.keyword);
    EXPECT_EQ(row.title, list.title);
    EXPECT_EQ(row.progress, list.progress);
    EXPECT_EQ(row.error, list.error);
    EXPECT_EQ(row.missing, list.missingValue);
    EXPECT_EQ(row.format, list.format);
    EXPECT_EQ(row.source, list.source);
    EXPECT_EQ(&list, &listInfo(list.kind));
    // Titles are centred in an odd field: each has an odd length.
    EXPECT_EQ(1u, list.title.size() % 2);
    indexes.insert(listIndex(list.kind));
  }
  // Every per-list array slot belongs to exactly one row.
  EXPECT_EQ((std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}), indexes);
}

TEST(ListKind, TheUserScanFeedsSixLists) {
  int fed = 0;
  for (const ListInfo& list : kLists) fed += fedByUserScan(list.source) ? 1 : 0;
  EXPECT_EQ(6, fed);
  EXPECT_FALSE(fedByUserScan(ValueSource::kLastCallers));
  EXPECT_FALSE(fedByUserScan(ValueSource::kFileDownloads));
}

TEST(ListKind, EnabledListFedByASource) {
  std::array<bool, kListKindCount> enabled{};
  EXPECT_EQ(nullptr, enabledListFedBy(enabled, ValueSource::kFileDownloads));
  enabled[listIndex(ListKind::kDownloadsK)] = true;
  enabled[listIndex(ListKind::kDownloadsF)] = true;
  EXPECT_EQ(nullptr, enabledListFedBy(enabled, ValueSource::kLastCallers));
  EXPECT_EQ(&listInfo(ListKind::kDownloadsF), enabledListFedBy(enabled, ValueSource::kUserFilesDownloaded));
  enabled[listIndex(ListKind::kFiles)] = true;
  EXPECT_EQ(&listInfo(ListKind::kFiles), enabledListFedBy(enabled, ValueSource::kFileDownloads));
}

}  // namespace
}  // namespace kelno
