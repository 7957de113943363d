// The fuzzers' platform, in the default build: what the fuzz targets take
// from it (DOS paths found as DOS finds them, missing kept apart from failed,
// reads that fail at an offset, files replaced whole) holds between fuzz runs.
#include "memory_platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/replacement_file.h"

namespace kelno::fuzz {
namespace {

TEST(MemoryPlatform, FindsAFileByItsDosPathInAnyCase) {
  struct Case {
    const char* lookedUp;
    bool found;
  };
  const Case cases[] = {
      {"C:\\BBS\\USERS.BBS", true},   {"c:\\bbs\\users.bbs", true}, {"\\BBS\\USERS.BBS", true},
      {"BBS\\USERS.BBS", true},       {"C:/BBS//USERS.BBS", true},  {"D:\\BBS\\USERS.BBS", false},
      {"C:\\BBS:\\USERS.BBS", false}, {"C:\\BBS\\USERS", false},
  };
  MemoryPlatform platform;
  platform.setFile("C:\\Bbs\\Users.bbs", "bytes");
  for (const Case& c : cases) {
    FileError error = FileError::kFailed;
    EXPECT_EQ(c.found, platform.openRead(c.lookedUp, &error) != nullptr) << c.lookedUp;
    EXPECT_EQ(c.found ? FileError::kNone : FileError::kMissing, error) << c.lookedUp;
  }
}

TEST(MemoryPlatform, ADirectoryIsThereButCannotBeRead) {
  MemoryPlatform platform;
  platform.setDirectory("C:\\BBS\\CONFIG.RA");
  FileError error = FileError::kNone;
  EXPECT_EQ(nullptr, platform.openRead("C:\\BBS\\CONFIG.RA", &error));
  EXPECT_EQ(FileError::kFailed, error);
  FileStatus status;
  ASSERT_EQ(FileError::kNone, platform.fileStatus("C:\\BBS\\CONFIG.RA", &status));
  EXPECT_FALSE(status.regular);
  EXPECT_EQ(PathState::kDirectory, platform.describePath("C:\\BBS\\CONFIG.RA").state);
}

TEST(MemoryPlatform, ReadsFailFromTheOffsetOn) {
  MemoryPlatform platform;
  platform.setFile("FILES.RA", "0123456789");
  platform.failReadsFrom("FILES.RA", 6);
  FileError error;
  const auto file = platform.openRead("FILES.RA", &error);
  ASSERT_NE(nullptr, file);
  char buffer[16];
  EXPECT_EQ(4, file->read(buffer, 4));
  EXPECT_EQ(-1, file->read(buffer, 4));  // it would cross the offset: fails whole
  EXPECT_EQ(2, file->read(buffer, 2));
  EXPECT_EQ(-1, file->read(buffer, 1));
}

// A pair is placed whole or not at all, and no temporary file stays behind.
TEST(MemoryPlatform, ReplacesAPairWholeOrNotAtAll) {
  for (const bool secondBlocked : {false, true}) {
    MemoryPlatform platform;
    platform.setFile("C:\\TOP.ANS", "old");
    if (secondBlocked) platform.setDirectory("C:\\TOP.ASC");
    {
      ReplacementFile ansi(platform, "C:\\TOP.ANS", ReplacementFile::Kind::kText);
      ReplacementFile plain(platform, "C:\\TOP.ASC", ReplacementFile::Kind::kText);
      ASSERT_TRUE(ansi.created() && plain.created());
      ASSERT_TRUE(ansi.file().write("new\n") && plain.file().write("plain\n"));
      ASSERT_TRUE(ansi.closeContents(false) && plain.closeContents(false));
      EXPECT_EQ(!secondBlocked, installPair(ansi, plain));
    }
    ASSERT_NE(nullptr, platform.file("C:\\TOP.ANS"));
    if (secondBlocked) {
      EXPECT_EQ("old", *platform.file("C:\\TOP.ANS"));
      EXPECT_EQ(std::vector<std::string>{"C:\\TOP.ANS"}, platform.filePaths());
    } else {
      EXPECT_EQ("new\r\n", *platform.file("C:\\TOP.ANS"));
      EXPECT_EQ((std::vector<std::string>{"C:\\TOP.ANS", "C:\\TOP.ASC"}), platform.filePaths());
    }
  }
}

}  // namespace
}  // namespace kelno::fuzz
