/*
 * Checks the number, index, title and keyword of each list kind against one row of a table; the
 * index is the number less one, so kCalls, number 3, sits at index 2.
 */
#include "bulletin/list_kind.h"

#include <gtest/gtest.h>

namespace kelno {
namespace {

TEST(ListKind, NumbersTitlesAndKeywords) {
  struct Case {
    ListKind kind;
    int number;
    const char* title;
    const char* keyword;
  } cases[] = {
      {ListKind::kDownloadsK, 1, "Top Ten Downloaders (K)", "DownloadsK"},
      {ListKind::kUploadsK, 2, "Top Ten Uploaders (K)", "UploadsK"},
      {ListKind::kCalls, 3, "Top Ten Callers", "Calls"},
      {ListKind::kPosters, 4, "Top Ten Posters", "Posters"},
      {ListKind::kLastTen, 5, " Last Ten Callers", "LastTen"},
      {ListKind::kFiles, 6, "Top Ten Downloads", "Files"},
      {ListKind::kDownloadsF, 7, "Top Ten Downloaders (Files)", "DownloadsF"},
      {ListKind::kUploadsF, 8, "Top Ten Uploaders (Files)", "UploadsF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    EXPECT_EQ(c.number, static_cast<int>(c.kind));
    EXPECT_EQ(c.number - 1, listIndex(c.kind));
    // The round trip through listIndex fails if kAllListKinds is not in number order, which the
    // other checks would not notice.
    EXPECT_EQ(c.kind, kAllListKinds[listIndex(c.kind)]);
    EXPECT_EQ(c.title, listTitle(c.kind));
    EXPECT_EQ(c.keyword, listKeyword(c.kind));
  }
}

}  // namespace
}  // namespace kelno
