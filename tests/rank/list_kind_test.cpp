#include "rank/list_kind.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/ascii.h"

namespace kelno {
namespace {

bool isKilobyteSource(ValueSource source) {
  return source == ValueSource::kUserKbDownloaded || source == ValueSource::kUserKbUploaded;
}

bool isFileCountSource(ValueSource source) {
  return source == ValueSource::kUserFilesDownloaded || source == ValueSource::kUserFilesUploaded;
}

// The kilobyte and the file form of one count: downloaded, or uploaded.
bool formsOfOneCount(ValueSource a, ValueSource b) {
  const auto is = [&](ValueSource x, ValueSource y) { return (a == x && b == y) || (a == y && b == x); };
  return is(ValueSource::kUserKbDownloaded, ValueSource::kUserFilesDownloaded) ||
         is(ValueSource::kUserKbUploaded, ValueSource::kUserFilesUploaded);
}

TEST(ListKind, EveryKindHasOneRowInGenerationOrder) {
  // The order the bulletins are made in, which is not the order of the
  // numbers: the file forms come beside their kilobyte forms.
  // The lists after the eight follow them, in the order of their numbers.
  const ListKind order[] = {ListKind::kDownloadsK, ListKind::kDownloadsF, ListKind::kUploadsK, ListKind::kUploadsF,
                            ListKind::kCalls,      ListKind::kPosters,    ListKind::kLastTen,  ListKind::kFiles,
                            ListKind::kTotals,     ListKind::kHours,      ListKind::kNewUsers, ListKind::kPostersMonth};
  ASSERT_EQ(std::size(order), kLists.size());
  std::set<int> indexes;
  for (std::size_t i = 0; i < kLists.size(); ++i) {
    const ListInfo& list = kLists[i];
    SCOPED_TRACE(list.keyword);
    EXPECT_EQ(order[i], list.kind);
    EXPECT_EQ(&list, &listInfo(list.kind));
    indexes.insert(listIndex(list.kind));
  }
  // Every per-list array slot belongs to exactly one row.
  EXPECT_EQ((std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), indexes);
}

TEST(ListKind, KeywordsAreDistinctWholeWords) {
  // A configuration line's keyword ends at a blank and is compared ignoring
  // case: a keyword with white space could never be given, and two equal
  // but for case would be one.
  for (std::size_t i = 0; i < kLists.size(); ++i) {
    const std::string_view keyword = kLists[i].keyword;
    SCOPED_TRACE(keyword);
    EXPECT_FALSE(keyword.empty());
    for (const char c : keyword) EXPECT_FALSE(isDosSpace(static_cast<unsigned char>(c)));
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(equalIgnoreCase(keyword, kLists[j].keyword)) << kLists[j].keyword;
  }
}

TEST(ListKind, EachListsSourceAndFormatAgree) {
  std::set<ValueSource> userSources;
  for (const ListInfo& list : kLists) {
    SCOPED_TRACE(list.keyword);
    // LastTen is fed by the last callers, Files by the file areas, every
    // other list by a field of the user record of its own.
    EXPECT_EQ(list.kind == ListKind::kLastTen, list.source == ValueSource::kLastCallers);
    EXPECT_EQ(list.kind == ListKind::kFiles, list.source == ValueSource::kFileDownloads);
    if (fedByUserScan(list.source)) {
      EXPECT_TRUE(userSources.insert(list.source).second);
    }
    // Call times for the callers, kilobytes for the kilobyte counts, plain
    // counts for the rest; the title says which of a count's two forms a
    // list shows.
    EXPECT_EQ(list.format == ValueFormat::kCallTime, list.source == ValueSource::kLastCallers);
    EXPECT_EQ(list.format == ValueFormat::kKilobytes, isKilobyteSource(list.source));
    EXPECT_EQ(list.title.find("(K)") != std::string_view::npos, list.format == ValueFormat::kKilobytes);
    EXPECT_EQ(list.title.find("(Files)") != std::string_view::npos, isFileCountSource(list.source));
  }
  EXPECT_EQ(6u, userSources.size());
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

TEST(ListKind, TextsAreUnframedAndSharedOnlyByTheTwoFormsOfACount) {
  for (std::size_t i = 0; i < kLists.size(); ++i) {
    const ListInfo& list = kLists[i];
    SCOPED_TRACE(list.keyword);
    // The console framing (line breaks, the bell, the 0xFE bullet) is the
    // caller's.
    for (const std::string_view console : {list.progress, list.error, list.missingValue}) {
      EXPECT_EQ(0u, console.find("KELNO ")) << console;
      EXPECT_EQ(std::string_view::npos, console.find_first_of("\n\r\a\xFE")) << console;
    }
    // The eight's titles are centred in an odd field: each has an odd
    // length. The later lists' titles are as sysops know them; the centring
    // puts an even one half a column to the left.
    if (static_cast<int>(list.kind) <= 8) {
      EXPECT_EQ(1u, list.title.size() % 2);
    }
    for (std::size_t j = 0; j < i; ++j) {
      const ListInfo& other = kLists[j];
      SCOPED_TRACE(other.keyword);
      EXPECT_NE(list.title, other.title);
      EXPECT_NE(list.progress, other.progress);
      const bool shared = formsOfOneCount(list.source, other.source);
      EXPECT_EQ(shared, list.error == other.error);
      EXPECT_EQ(shared, list.missingValue == other.missingValue);
    }
  }
}

}  // namespace
}  // namespace kelno
