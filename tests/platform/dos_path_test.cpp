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

TEST(DosPath, DotsAreResolvedInThePathAndStopAtTheRoot) {
  // DOS has no links: ".." takes off the component before it, whatever that
  // is, and goes nowhere from a drive's root. A relative path keeps the
  // levels it climbs above the current directory.
  struct Case {
    const char* path;
    char drive;
    bool rooted;
    std::size_t climb;
    std::vector<std::string> components;
  } cases[] = {
      {"C:\\..\\X", 'C', true, 0, {"X"}},
      {"C:\\..\\..\\..\\..\\TMP\\ESCAPED", 'C', true, 0, {"TMP", "ESCAPED"}},
      {"D:..\\..\\X", 'D', true, 0, {"X"}},                 // "L:x" starts at L's root
      {"D:\\NOSUCH\\..\\X", 'D', true, 0, {"X"}},           // a missing directory
      {"C:\\RA\\TXT\\..\\..\\..\\X", 'C', true, 0, {"X"}},  // past the root after a descent
      {"C:\\RA\\.\\TXT\\.", 'C', true, 0, {"RA", "TXT"}},
      {"C:\\..", 'C', true, 0, {}},
      {"\\..\\..\\RA\\X", 0, true, 0, {"RA", "X"}},  // the current drive's root
      {"/a/../../b", 0, true, 0, {"b"}},
      {"..\\..\\X", 0, false, 2, {"X"}},  // above the current directory
      {"A\\..\\..\\X", 0, false, 1, {"X"}},
      {"A\\B\\..\\X\\.", 0, false, 0, {"A", "X"}},
      {"..\\A\\..\\..", 0, false, 2, {}},
      {".", 0, false, 0, {}},                 // the current directory itself
      {"...\\X", 0, false, 0, {"...", "X"}},  // a name, not a step
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::optional<DosPath> p = parseDosPath(c.path);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(c.drive, p->drive);
    EXPECT_EQ(c.rooted, p->rooted);
    EXPECT_EQ(c.climb, p->climb);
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

TEST(DosPath, DeviceNamesWhateverFollowsTheirDot) {
  struct Case {
    const char* name;
    bool device;
  } cases[] = {
      {"CON", true},      {"con", true},    {"NUL.ANS", true},   {"Aux.Txt.Bak", true}, {"PRN:", true},
      {"COM1", true},     {"lpt9.x", true}, {"CON .X", true},    {"COM0", false},       {"COM10", false},
      {"CONSOLE", false}, {"LPT", false},   {"NULL.ANS", false}, {"XCON", false},       {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.device, isDosDeviceName(c.name)) << c.name;
  }
  // Of a path, only its last component counts, after either separator.
  EXPECT_TRUE(namesDosDevice("D:\\BBS\\TXT\\NUL.ANS"));
  EXPECT_TRUE(namesDosDevice("C:/BBS/con"));
  EXPECT_FALSE(namesDosDevice("C:\\CON\\TOPCALL.ANS"));
}

}  // namespace
}  // namespace kelno
