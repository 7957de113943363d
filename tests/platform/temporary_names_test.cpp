#include "platform/temporary_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kelno {
namespace {

// The series runs through every 8.3 name of the form once before it comes
// round again, and a later run knows each of them, and nothing else, as one.
TEST(TemporaryNames, TheSeriesGivesEveryNameOnceAndOnlyItsNamesCount) {
  EXPECT_EQ("KELNO000.$$$", temporaryName(0));
  EXPECT_EQ("KELNOZ00.$$$", temporaryName(35));
  EXPECT_EQ("KELNO010.$$$", temporaryName(36));
  EXPECT_EQ("KELNOZZZ.$$$", temporaryName(46655));
  EXPECT_EQ(temporaryName(0), temporaryName(46656));
  std::set<std::string> names;
  for (uint64_t n = 0; n < 46656; ++n) {
    const std::string name = temporaryName(n);
    EXPECT_TRUE(isTemporaryName(name)) << name;
    names.insert(name);
  }
  EXPECT_EQ(46656u, names.size());

  for (const char* other : {"KELNOaaa.$$$", "KELNOAA.$$$", "KELNOAAAA.$$$", "KELNOAAA.$$$.keep", "KELNOA-A.$$$",
                            "kelnoAAA.$$$", "KELNOAAA.$$", "XELNOAAA.$$$", ""}) {
    EXPECT_FALSE(isTemporaryName(other)) << other;
  }
}

}  // namespace
}  // namespace kelno
