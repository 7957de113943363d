// A replacement file leaves the old file or the new one, never a part of
// either and never its temporary file: it is discarded unless installed, and
// a pair is installed both or neither. Over the host's real files; what the
// new file takes of the old one (mode, owner) is each host's own.
#include "platform/replacement_file.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/test_support.h"

namespace kelno {
namespace {

using test::FakePlatform;
using test::TempDir;

class ReplacementFiles : public ::testing::Test {
 protected:
  ReplacementFiles() : platform(dir.path()) {
    dir.write("TXT/TOP.ANS", "old ansi");
    dir.write("TXT/TOP.ASC", "old plain");
  }
  std::set<std::string> names() const { return dir.fileNames("TXT"); }

  TempDir dir;
  FakePlatform platform;
};

TEST_F(ReplacementFiles, InstalledItReplacesTheTargetAndTextLinesEndInCrLf) {
  {
    ReplacementFile file(platform, "TXT\\TOP.ANS", ReplacementFile::Kind::kText);
    ASSERT_TRUE(file.created());
    EXPECT_EQ(3u, names().size());  // its temporary file beside the target
    ASSERT_TRUE(file.file().write("one\ntwo\n"));
    ASSERT_TRUE(file.closeContents(true));
    EXPECT_EQ("old ansi", dir.read("TXT/TOP.ANS").value_or(""));  // untouched until installed
    ASSERT_TRUE(file.install());
  }
  EXPECT_EQ("one\r\ntwo\r\n", dir.read("TXT/TOP.ANS").value_or(""));
  EXPECT_EQ((std::set<std::string>{"TOP.ANS", "TOP.ASC"}), names());
}

// Whatever ends its way before the rename (a scope left early, a failed
// write or close, a rename that fails) leaves the target as it was and no
// temporary file.
TEST_F(ReplacementFiles, NotInstalledItIsDiscardedAndTheTargetKept) {
  const struct Case {
    const char* label;
    const char* writeFault;  // a suffix whose writes fail
    const char* closeFault;
    const char* renameFault;
    bool finish;
    bool install;
  } cases[] = {
      {"destroyed unfinished", nullptr, nullptr, nullptr, false, false},
      {"destroyed finished", nullptr, nullptr, nullptr, true, false},
      {"installed unfinished", nullptr, nullptr, nullptr, false, true},
      {"a write failed", ".ANS", nullptr, nullptr, true, true},
      {"the close failed", nullptr, ".ANS", nullptr, true, true},
      {"the rename failed", nullptr, nullptr, ".ANS", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakePlatform platform(dir.path());
    if (c.writeFault) platform.failWrite(c.writeFault, 1);
    if (c.closeFault) platform.failClose(c.closeFault);
    if (c.renameFault) platform.failRenameTo(c.renameFault);
    {
      ReplacementFile file(platform, "TXT\\TOP.ANS", ReplacementFile::Kind::kBinary);
      ASSERT_TRUE(file.created());
      file.file().write("new ansi");
      const bool finished = c.finish && file.closeContents(false);
      EXPECT_EQ(c.finish && !c.writeFault && !c.closeFault, finished);
      if (c.install) {
        EXPECT_FALSE(file.install());
        EXPECT_EQ((std::set<std::string>{"TOP.ANS", "TOP.ASC"}), names());  // removed at once
      }
    }
    EXPECT_EQ("old ansi", dir.read("TXT/TOP.ANS").value_or(""));
    EXPECT_EQ((std::set<std::string>{"TOP.ANS", "TOP.ASC"}), names());
  }
}

TEST_F(ReplacementFiles, APairIsInstalledBothOrNeither) {
  const struct Case {
    const char* label;
    const char* createFault;  // a target suffix whose temporary file cannot be made
    const char* renameFault;
    bool finishSecond;
    bool placed;
  } cases[] = {
      {"both", nullptr, nullptr, true, true},
      {"the second not finished", nullptr, nullptr, false, false},
      {"the second not created", ".ASC", nullptr, true, false},
      {"the second's rename fails", nullptr, ".ASC", true, false},
      {"the first's rename fails", nullptr, ".ANS", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    dir.write("TXT/TOP.ANS", "old ansi");
    dir.write("TXT/TOP.ASC", "old plain");
    FakePlatform platform(dir.path());
    if (c.createFault) platform.failCreate(c.createFault);
    if (c.renameFault) platform.failRenameTo(c.renameFault);
    ReplacementFile ansi(platform, "TXT\\TOP.ANS", ReplacementFile::Kind::kBinary);
    ReplacementFile plain(platform, "TXT\\TOP.ASC", ReplacementFile::Kind::kBinary);
    ASSERT_TRUE(ansi.created());
    ASSERT_TRUE(ansi.file().write("new ansi") && ansi.closeContents(false));
    if (plain.created()) {
      ASSERT_TRUE(plain.file().write("new plain"));
      if (c.finishSecond) {
        ASSERT_TRUE(plain.closeContents(false));
      }
    }
    EXPECT_EQ(c.placed, installPair(ansi, plain));
    // Neither temporary file is left, placed or not, before either is destroyed.
    EXPECT_EQ((std::set<std::string>{"TOP.ANS", "TOP.ASC"}), names());
    EXPECT_EQ(c.placed ? "new ansi" : "old ansi", dir.read("TXT/TOP.ANS").value_or(""));
    EXPECT_EQ(c.placed ? "new plain" : "old plain", dir.read("TXT/TOP.ASC").value_or(""));
  }
}

// A link at the target is replaced by the new file; the file it led to is
// never written.
TEST_F(ReplacementFiles, ALinkAtTheTargetIsReplacedNotFollowed) {
  dir.write("elsewhere/TOP.ANS", "linked");
  if (!test::makeLink(dir.file("elsewhere/TOP.ANS"), dir.file("TXT/LINKED.ANS"))) {
    GTEST_SKIP() << "no symbolic link can be made here (under Wine one is no reparse point)";
  }
  ReplacementFile file(platform, "TXT\\LINKED.ANS", ReplacementFile::Kind::kBinary);
  ASSERT_TRUE(file.created() && file.file().write("new") && file.closeContents(false));
  ASSERT_TRUE(file.install());
  EXPECT_EQ("linked", dir.read("elsewhere/TOP.ANS").value_or(""));
  EXPECT_EQ("new", dir.read("TXT/LINKED.ANS").value_or(""));
  EXPECT_NE(test::fileIdentity(dir.file("elsewhere/TOP.ANS")), test::fileIdentity(dir.file("TXT/LINKED.ANS")));
}

}  // namespace
}  // namespace kelno
