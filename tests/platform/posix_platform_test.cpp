#include "platform/posix_platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/test_support.h"

namespace kelno {
namespace {

using test::FakePlatform;
using test::TempDir;

class PlatformFiles : public ::testing::Test {
 protected:
  PlatformFiles() : platform(dir.file("cwd")) {
    dir.makeDir("cwd");
    dir.makeDir("drive_d/BBS");
    platform.setEnv("KELNO_DRIVE_D", dir.file("drive_d"));
  }
  std::string hostOf(const char* dosPath) { return platform.hostPath(dosPath).value_or("<none>"); }

  TempDir dir;
  FakePlatform platform;
};

TEST_F(PlatformFiles, TranslatesDosPathsToHostPaths) {
  dir.write("drive_d/BBS/users.bbs", "x");
  dir.write("cwd/Sub/Config.Ra", "x");
  const std::string d = dir.file("drive_d");
  const std::string cwd = dir.file("cwd");
  struct Case {
    const char* dosPath;
    std::string host;
  } cases[] = {
      {"D:\\BBS\\USERS.BBS", d + "/BBS/users.bbs"},     // found in other case
      {"d:/bbs/Users.Bbs", d + "/BBS/users.bbs"},       // lower-case drive, slashes
      {"D:BBS\\NEW.TXT", d + "/BBS/NEW.TXT"},           // missing: kept as written
      {"SUB\\CONFIG.RA", cwd + "/Sub/Config.Ra"},       // relative to the current directory
      {"E:\\X", "<none>"},                              // unmapped drive
      {"D:\\BBS\\D:TOP", "<none>"},                     // colon inside
      {"C:\\etc", "/etc"},                              // C: is the root by default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosPath);
    EXPECT_EQ(c.host, hostOf(c.dosPath));
  }
}

TEST_F(PlatformFiles, KeptListingsStillFindEveryEntryAsItIsNow) {
  const std::string d = dir.file("drive_d");
  dir.write("drive_d/BBS/Fdb1.hdr", "x");
  dir.write("drive_d/BBS/fdb2.hdr", "x");
  dir.write("drive_d/BBS/FDB2.HDR", "x");
  // Long unchanged, so only a new time stamp tells that they changed.
  dir.setModified("drive_d", 2020, 1, 2, 3, 4);
  dir.setModified("drive_d/BBS", 2020, 1, 2, 3, 4);
  struct Step {
    const char* label;
    const char* write;  // made by another program before the lookup, if set
    const char* dosPath;
    std::string host;
  } steps[] = {
      {"other case", nullptr, "D:\\BBS\\FDB1.HDR", d + "/BBS/Fdb1.hdr"},
      {"two cases: the one as written", nullptr, "D:\\BBS\\fdb2.hdr", d + "/BBS/fdb2.hdr"},
      {"two cases: the other as written", nullptr, "D:\\BBS\\FDB2.HDR", d + "/BBS/FDB2.HDR"},
      {"two cases, a third asked: the smallest", nullptr, "D:\\BBS\\Fdb2.Hdr", d + "/BBS/FDB2.HDR"},
      {"missing: as written", nullptr, "D:\\BBS\\FDB3.HDR", d + "/BBS/FDB3.HDR"},
      {"made since the listing, other case", "drive_d/BBS/fdb3.hdr", "D:\\BBS\\FDB3.HDR", d + "/BBS/fdb3.hdr"},
      {"a directory not there yet", nullptr, "D:\\LATE\\x.txt", d + "/LATE/x.txt"},
      {"the directory made since", "drive_d/Late/X.TXT", "D:\\LATE\\x.txt", d + "/Late/X.TXT"},
      {"the next file of that directory", "drive_d/Late/y.txt", "D:\\LATE\\Y.TXT", d + "/Late/y.txt"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.label);
    if (s.write) dir.write(s.write, "x");
    EXPECT_EQ(s.host, hostOf(s.dosPath));
  }

  // What the platform itself makes or renames is found at once, even where
  // the directory's time stamp does not show the change: here the stamp is
  // set back to the one of the listing (which a miss reads again first).
  dir.setModified("drive_d/BBS", 2021, 1, 2, 3, 4);
  EXPECT_EQ(d + "/BBS/NONE", hostOf("D:\\BBS\\NONE"));
  auto made = platform.createFile("D:\\BBS\\New.Ans");
  ASSERT_TRUE(made);
  made->close();
  dir.setModified("drive_d/BBS", 2021, 1, 2, 3, 4);
  EXPECT_EQ(d + "/BBS/New.Ans", hostOf("D:\\BBS\\NEW.ANS"));
  ASSERT_TRUE(platform.replaceFile("D:\\BBS\\NEW.ANS", "D:\\BBS\\Moved.Ans"));
  EXPECT_EQ(d + "/BBS/Moved.Ans", hostOf("d:\\bbs\\moved.ans"));
  EXPECT_EQ(d + "/BBS/NEW.ANS", hostOf("D:\\BBS\\NEW.ANS"));

  // Another drive map: the same DOS directory is another host directory.
  dir.write("drive_e/bbs/Fdb1.Hdr", "x");
  platform.setEnv("KELNO_DRIVE_D", dir.file("drive_e"));
  EXPECT_EQ(dir.file("drive_e") + "/bbs/Fdb1.Hdr", hostOf("D:\\BBS\\FDB1.HDR"));
}

TEST_F(PlatformFiles, CurrentDriveIsTheDeepestMappedDriveHoldingTheDirectory) {
  EXPECT_EQ(2, platform.currentDrive());  // only C: ("/") holds it
  platform.setEnv("KELNO_DRIVE_F", dir.path());
  EXPECT_EQ(5, platform.currentDrive());
  platform.setEnv("KELNO_DRIVE_G", dir.file("cwd"));
  EXPECT_EQ(6, platform.currentDrive());
  // A rooted path without a drive starts at the current drive's root.
  dir.write("cwd/RA/X.BBS", "x");
  EXPECT_EQ(dir.file("cwd") + "/RA/X.BBS", hostOf("\\ra\\x.bbs"));
}

TEST_F(PlatformFiles, CreatingReplacesAnEntryOfOtherCaseOrKeepsTheName) {
  dir.write("drive_d/BBS/TOPCALL.ANS", "old");
  auto file = platform.createFile("D:\\BBS\\topcall.ans");
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->write("new"));
  ASSERT_TRUE(file->close());
  EXPECT_EQ("new", dir.read("drive_d/BBS/TOPCALL.ANS").value_or(""));
  EXPECT_FALSE(dir.exists("drive_d/BBS/topcall.ans"));

  auto fresh = platform.createFile("D:\\BBS\\Fresh.Asc");
  ASSERT_TRUE(fresh);
  fresh->close();
  EXPECT_TRUE(dir.exists("drive_d/BBS/Fresh.Asc"));
  EXPECT_FALSE(platform.createFile("D:\\NODIR\\X.ANS"));
  EXPECT_FALSE(platform.createFile("D:\\BBS\\D:X.ANS"));
}

TEST_F(PlatformFiles, StatusAndOpenTellMissingFromFailed) {
  dir.write("cwd/a.bin", std::string(10, 'z'));
  FileStatus st;
  EXPECT_EQ(FileError::kNone, platform.fileStatus("A.BIN", &st));
  EXPECT_EQ(10u, st.size);
  EXPECT_TRUE(st.regular);
  EXPECT_EQ(FileError::kMissing, platform.fileStatus("B.BIN", &st));
  EXPECT_EQ(FileError::kMissing, platform.fileStatus("Q:\\A.BIN", &st));

  FileError error = FileError::kNone;
  EXPECT_FALSE(platform.openRead("nothing", &error));
  EXPECT_EQ(FileError::kMissing, error);
  dir.makeDir("cwd/adir");
  EXPECT_FALSE(platform.openRead("ADIR", &error));  // DOS cannot open a directory as a file
  EXPECT_EQ(FileError::kFailed, error);
  if (geteuid() != 0) {  // root reads everything
    chmod(dir.file("cwd/a.bin").c_str(), 0);
    EXPECT_FALSE(platform.openRead("a.bin", &error));
    EXPECT_EQ(FileError::kFailed, error);
  }
}

TEST_F(PlatformFiles, ModificationTimeIsHostLocalTime) {
  dir.write("cwd/LASTCALL.BBS", "x");
  dir.setModified("cwd/LASTCALL.BBS", 2026, 12, 21, 23, 50);
  FileStatus st;
  ASSERT_EQ(FileError::kNone, platform.fileStatus("lastcall.bbs", &st));
  EXPECT_EQ(2026, st.modified.year);
  EXPECT_EQ(12, st.modified.month);
  EXPECT_EQ(21, st.modified.day);
  EXPECT_EQ(23, st.modified.hour);
  EXPECT_EQ(50, st.modified.minute);
}

}  // namespace
}  // namespace kelno
