/*
 * Checks how DOS path text is split into drive, root and components, and how the POSIX platform
 * turns such paths into host files that it finds, creates, opens and reads. The file tests share a
 * fixture with a temporary directory: its cwd part serves as the current directory and drive_d
 * stands behind D:. One side of a check goes through the platform by DOS name and the other
 * straight to the host file, so a wrong mapping shows as a difference between the two.
 */
#include "run/posix_platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "run/dos_path.h"
#include "support/test_support.h"

namespace kelno {
namespace {

using test::FakePlatform;
using test::TempDir;

TEST(DosPath, SplitsDrivesAndBothSeparators) {
  // Drive 0 means that the text names none. A drive makes the path rooted even without a separator
  // after it, as in "E:a", and a second colon anywhere makes the whole path invalid.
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
    // The assertion above has already stopped on a mismatch, so this skips just the rows meant to
    // be refused; their other columns are not compared.
    if (!p) continue;
    EXPECT_EQ(c.drive, p->drive);
    EXPECT_EQ(c.rooted, p->rooted);
    EXPECT_EQ(c.components, p->components);
  }
}

class PlatformFiles : public ::testing::Test {
 protected:
  PlatformFiles() : platform(dir.file("cwd")) {
    dir.makeDir("cwd");
    dir.makeDir("drive_d/BBS");
    platform.setEnv("KELNO_DRIVE_D", dir.file("drive_d"));
  }
  std::string hostOf(const char* dosPath) { return platform.hostPath(dosPath).value_or("<none>"); }

  // Must stay declared before platform, whose initializer asks it for the path of cwd.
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

TEST_F(PlatformFiles, CurrentDriveIsTheDeepestMappedDriveHoldingTheDirectory) {
  // Drives count from 0 for A here: 2 is C, 5 is F and 6 is G. D: does not qualify, because
  // drive_d lies beside cwd and not above it.
  EXPECT_EQ(2, platform.currentDrive());  // only C: ("/") holds it
  platform.setEnv("KELNO_DRIVE_F", dir.path());
  EXPECT_EQ(5, platform.currentDrive());
  platform.setEnv("KELNO_DRIVE_G", dir.file("cwd"));
  EXPECT_EQ(6, platform.currentDrive());
  // A rooted path without a drive starts at the current drive's root.
  dir.write("cwd/RA/X.BBS", "x");
  // G: is now the current drive and its root is cwd itself, so the path starts there; with F: it
  // would start one directory higher.
  EXPECT_EQ(dir.file("cwd") + "/RA/X.BBS", hostOf("\\ra\\x.bbs"));
}

TEST_F(PlatformFiles, CreatingReplacesAnEntryOfOtherCaseOrKeepsTheName) {
  dir.write("drive_d/BBS/TOPCALL.ANS", "old");
  auto file = platform.createFile("D:\\BBS\\topcall.ans");
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->write("new"));
  ASSERT_TRUE(file->close());
  // The new content must land under the old spelling, as a second entry differing only in case
  // would leave two host files for one DOS name.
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
  // A drive without a mapping counts as missing, not as a failure.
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
  // At ten to midnight, a zone shift applied on one side only would change the hour and perhaps
  // the day too.
  dir.setModified("cwd/LASTCALL.BBS", 2026, 12, 21, 23, 50);
  FileStatus st;
  ASSERT_EQ(FileError::kNone, platform.fileStatus("lastcall.bbs", &st));
  EXPECT_EQ(2026, st.modified.year);
  EXPECT_EQ(12, st.modified.month);
  EXPECT_EQ(21, st.modified.day);
  EXPECT_EQ(23, st.modified.hour);
  EXPECT_EQ(50, st.modified.minute);
}

TEST_F(PlatformFiles, TextFilesStoreCrLfAndReadAsDosTextMode) {
  auto out = createTextFile(platform, "T.TXT");
  ASSERT_TRUE(out);
  out->write("a\nb\n\nc");
  ASSERT_TRUE(out->close());
  EXPECT_EQ("a\r\nb\r\n\r\nc", dir.read("cwd/T.TXT").value_or(""));

  // The limit of 4 counts the LF but not the CRs: "two", two CRs and LF come back as the four
  // characters "two\n". Ten x's split into 4, 4 and 2 plus the LF, and the 0x1A byte ends the
  // text, so "after" gives "afte" and "r".
  dir.write("cwd/IN.TXT", "one\r\ntwo\r\r\n" + std::string(10, 'x') + "\nafter\x1Ahidden\n");
  TextReader reader(platform.openRead("IN.TXT", nullptr));
  std::string line;
  std::vector<std::string> lines;
  while (reader.readLine(line, 4)) lines.push_back(line);
  EXPECT_EQ((std::vector<std::string>{"one\n", "two\n", "xxxx", "xxxx", "xx\n", "afte", "r"}), lines);
}

TEST_F(PlatformFiles, RecordReaderGivesWholeRecordsInBlocks) {
  std::string bytes;
  for (int i = 0; i < 7; ++i) bytes += std::string(3, static_cast<char>('a' + i));
  bytes += "zz";  // a trailing part shorter than a record
  dir.write("cwd/R.DAT", bytes);
  // The block size must not show in the result: seven records of 3 bytes and 2 bytes left over, 23
  // in all, whichever size is used.
  for (const std::size_t block : {1u, 2u, 3u, 100u}) {
    SCOPED_TRACE(block);
    auto file = platform.openRead("R.DAT", nullptr);
    ASSERT_TRUE(file);
    RecordReader reader(*file, 3, block);
    const uint8_t* record = nullptr;
    std::string seen;
    while (reader.next(&record) == RecordReader::Result::kRecord) seen.push_back(static_cast<char>(record[0]));
    EXPECT_EQ("abcdefg", seen);
    EXPECT_EQ(2u, reader.trailingBytes());
  }
  auto file = platform.openRead("R.DAT", nullptr);
  RecordReader limited(*file, 3, 4);
  // Five is below the seven whole records in the file and no multiple of the block size 4, so the
  // reader has to stop inside a block.
  limited.limitRecords(5);
  const uint8_t* record = nullptr;
  int n = 0;
  while (limited.next(&record) == RecordReader::Result::kRecord) ++n;
  EXPECT_EQ(5, n);
}

}  // namespace
}  // namespace kelno
