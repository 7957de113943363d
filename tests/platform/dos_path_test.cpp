#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelno {
namespace {

TEST(DosPath, SplitsDrivesAndBothSeparators) {
  struct Case {
    const char* path;
    bool valid;
    char drive;
    bool rooted;
    std::vector<std::string> components;
  } cases[] = {
      {"C:\\RA\\USERS.BBS", true, 'C', true, {"RA", "USERS.BBS"}},
      {"d:\\x", true, 'D', true, {"x"}},
      {"E:a", true, 'E', true, {"a"}},
      {"\\RA\\X", true, 0, true, {"RA", "X"}},
      {"/srv/bbs/", true, 0, true, {"srv", "bbs"}},
      {"RA\\TXT/a.ans", true, 0, false, {"RA", "TXT", "a.ans"}},
      {"C:\\RA\\D:TOP.ans", false, 0, false, {}},
      {"A:B:", false, 0, false, {}},
      {"1:x", false, 0, false, {}},
      {"", false, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::optional<DosPath> p = parseDosPath(c.path);
    ASSERT_EQ(c.valid, p.has_value());
    if (!p) continue;
    EXPECT_EQ(c.drive, p->drive);
    EXPECT_EQ(c.rooted, p->rooted);
    EXPECT_EQ(c.components, p->components);
  }
}

TEST(DosPath, DirectoryPartAsWritten) {
  struct Case {
    const char* path;
    const char* directory;
  } cases[] = {
      {"C:\\RA\\TXT\\TOP.ans", "C:\\RA\\TXT\\"},
      {"RA/TXT/TOP.ans", "RA/TXT/"},
      {"TXT\\", "TXT\\"},
      {"D:TOP.ans", "D:"},
      {"kelno.dat", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.directory, dosDirectoryPart(c.path));
  }
}

}  // namespace
}  // namespace kelno
