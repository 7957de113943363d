// What every host's platform promises (platform.h), tried on the one this
// build is for: the same cases on POSIX and on Windows. What only one host
// has is in that host's own tests (posix_platform_test, windows_platform_test).
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/host_platform.h"
#include "support/test_support.h"

namespace kelno {
namespace {

namespace fs = std::filesystem;
using test::FakePlatform;
using test::TempDir;

// The double over cwd/, with drive D: the directory drive_d/.
class PlatformContract : public ::testing::Test {
 protected:
  PlatformContract() : platform(dir.file("cwd")) {
    dir.makeDir("cwd");
    dir.makeDir("drive_d/BBS");
    platform.setEnv("KELNO_DRIVE_D", dir.file("drive_d"));
  }
  // The host path a DOS path leads to, in the form the host shows.
  std::string shown(const std::string& dosPath) { return platform.describePath(dosPath).hostPath; }

  TempDir dir;
  FakePlatform platform;
};

TEST_F(PlatformContract, StatusAndOpenTellMissingFromFailed) {
  dir.write("cwd/a.bin", std::string(10, 'z'));
  dir.makeDir("cwd/adir");
  FileStatus st;
  EXPECT_EQ(FileError::kNone, platform.fileStatus("A.BIN", &st));
  EXPECT_EQ(10u, st.size);
  EXPECT_TRUE(st.regular);
  EXPECT_EQ(FileError::kMissing, platform.fileStatus("B.BIN", &st));
  EXPECT_EQ(FileError::kMissing, platform.fileStatus("Q:\\A.BIN", &st));

  struct Case {
    const char* path;
    FileError error;
  } cases[] = {
      {"nothing", FileError::kMissing},
      {"NODIR\\NONE.BBS", FileError::kMissing},
      {"Q:\\A.BIN", FileError::kMissing},
      {"ADIR", FileError::kFailed},  // DOS cannot open a directory as a file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FileError error = FileError::kNone;
    EXPECT_FALSE(platform.openRead(c.path, &error));
    EXPECT_EQ(c.error, error);
  }
  if (test::permissionsStopThisProcess()) {
    fs::permissions(dir.file("cwd/a.bin"), fs::perms::none);
    FileError error = FileError::kNone;
    EXPECT_FALSE(platform.openRead("a.bin", &error));
    EXPECT_EQ(FileError::kFailed, error);
  }
}

// What the BBS appends while a file is read lies past its end.
TEST_F(PlatformContract, ReadsStopAtTheSizeAtOpen) {
  dir.write("cwd/grows.bin", "0123456789");
  FileError error = FileError::kFailed;
  auto file = platform.openRead("GROWS.BIN", &error);
  ASSERT_TRUE(file) << platform.lastFailure().reason;
  EXPECT_EQ(FileError::kNone, error);
  std::ofstream(dir.file("cwd/grows.bin"), std::ios::binary | std::ios::app) << "appended after the open";
  char buffer[64] = {};
  EXPECT_EQ(10, file->read(buffer, sizeof(buffer)));
  EXPECT_EQ(0, file->read(buffer, sizeof(buffer)));
  FileStatus st;
  ASSERT_TRUE(file->status(&st));
  EXPECT_EQ(10u, st.size);
  ASSERT_TRUE(file->seek(8));
  EXPECT_EQ(2, file->read(buffer, sizeof(buffer)));
  EXPECT_EQ("89", std::string(buffer, 2));
}

// A winter and a summer date: each in the zone of that date, not of now.
TEST_F(PlatformContract, ModificationTimeIsHostLocalTimeOfThatDate) {
  dir.write("cwd/LASTCALL.BBS", "x");
  const LocalDateTime dates[] = {{2026, 12, 21, 23, 50, 0}, {2026, 7, 4, 12, 5, 30}};
  for (const LocalDateTime& local : dates) {
    SCOPED_TRACE(local.month);
    dir.setModified("cwd/LASTCALL.BBS", local.year, local.month, local.day, local.hour, local.minute, local.second);
    FileStatus st;
    ASSERT_EQ(FileError::kNone, platform.fileStatus("lastcall.bbs", &st));
    EXPECT_TRUE(st.regular);
    EXPECT_EQ(local.year, st.modified.year);
    EXPECT_EQ(local.month, st.modified.month);
    EXPECT_EQ(local.day, st.modified.day);
    EXPECT_EQ(local.hour, st.modified.hour);
    EXPECT_EQ(local.minute, st.modified.minute);
    EXPECT_EQ(local.second, st.modified.second);
  }
}

TEST_F(PlatformContract, TheProgramsOwnFilesAreNeverOpenedThroughALink) {
  dir.write("cwd/real.dat", "history");
  dir.write("drive_d/BBS/USERS.BBS", "users");
  if (!test::makeLink(dir.file("cwd/real.dat"), dir.file("cwd/linked.dat"))) {
    GTEST_SKIP() << "no symbolic link can be made here (under Wine one is no reparse point)";
  }
  ASSERT_TRUE(test::makeLink(dir.file("cwd/none.dat"), dir.file("cwd/dangling.dat")));
  ASSERT_TRUE(test::makeLink(dir.file("drive_d/BBS"), dir.file("cwd/linkdir")));
  struct Case {
    const char* path;
    FileError followed;  // openRead
    FileError unlinked;  // openReadNoLink
  } cases[] = {
      {"REAL.DAT", FileError::kNone, FileError::kNone},
      {"LINKED.DAT", FileError::kNone, FileError::kFailed},
      {"DANGLING.DAT", FileError::kMissing, FileError::kFailed},
      {"NONE.DAT", FileError::kMissing, FileError::kMissing},
      // Only the name itself: a linked directory on the way is followed.
      {"LINKDIR\\USERS.BBS", FileError::kNone, FileError::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FileError error = FileError::kNone;
    EXPECT_EQ(c.followed == FileError::kNone, platform.openRead(c.path, &error) != nullptr);
    EXPECT_EQ(c.followed, error);
    error = FileError::kNone;
    EXPECT_EQ(c.unlinked == FileError::kNone, platform.openReadNoLink(c.path, &error) != nullptr);
    EXPECT_EQ(c.unlinked, error);
  }
}

TEST_F(PlatformContract, TemporaryFilesAreNewFilesOfTheirOwnBesideTheirTarget) {
  dir.write("drive_d/BBS/TOPCALL.ANS", "old");
  std::set<std::string> names;
  for (const char* target : {"d:\\bbs\\topcall.ans", "D:\\BBS\\NEW.ASC", "D:BBS/NEW.ASC"}) {
    SCOPED_TRACE(target);
    std::string path;
    auto file = platform.createTemporaryFile(target, &path);
    ASSERT_TRUE(file);
    // The target's directory as written, then an 8.3 name of this run's own.
    const std::string directory = std::string(target).substr(0, std::string(target).find_last_of("\\/") + 1);
    ASSERT_EQ(directory.size() + 12, path.size()) << path;
    EXPECT_EQ(directory + "KELNO", path.substr(0, directory.size() + 5));
    EXPECT_EQ(".$$$", path.substr(path.size() - 4));
    const std::string name = path.substr(directory.size());
    EXPECT_TRUE(names.insert(name).second) << "name used twice: " << path;
    ASSERT_TRUE(file->write("new") && file->sync() && file->close());
    EXPECT_EQ(dir.file("drive_d/BBS/" + name), shown(path));
    EXPECT_EQ("new", dir.read("drive_d/BBS/" + name).value_or(""));
  }
  EXPECT_EQ("old", dir.read("drive_d/BBS/TOPCALL.ANS").value_or(""));

  // Nothing is made where no file can be: no directory, no name, no drive.
  const auto before = dir.snapshot();
  for (const char* target : {"D:\\NODIR\\X.ANS", "D:\\BBS\\D:X.ANS", "D:\\BBS\\", "D:", "Q:\\X.ANS"}) {
    SCOPED_TRACE(target);
    std::string path;
    EXPECT_FALSE(platform.createTemporaryFile(target, &path));
  }
  EXPECT_EQ(before, dir.snapshot());

  EXPECT_TRUE(platform.syncDirectoryOf("D:\\BBS\\TOPCALL.ANS"));
  EXPECT_TRUE(platform.syncDirectoryOf("kelno.dat"));
  EXPECT_FALSE(platform.syncDirectoryOf("D:\\NODIR\\X"));
}

// A file replaced keeps its name on the disk, in whatever letter case the
// DOS path gives it.
TEST_F(PlatformContract, ReplacingReplacesAnEntryOfOtherCaseOrKeepsTheName) {
  const auto replace = [&](const char* target, const char* bytes) {
    std::string temporary;
    auto file = platform.createTemporaryFile(target, &temporary);
    if (!file || !file->write(bytes) || !file->close()) return false;
    return platform.replaceFile(temporary, target);
  };
  dir.write("drive_d/BBS/TOPCALL.ANS", "old");
  ASSERT_TRUE(replace("D:\\BBS\\topcall.ans", "new"));
  EXPECT_EQ("new", dir.read("drive_d/BBS/TOPCALL.ANS").value_or(""));
  EXPECT_EQ(std::set<std::string>{"TOPCALL.ANS"}, dir.fileNames("drive_d/BBS"));

  ASSERT_TRUE(replace("D:\\BBS\\Fresh.Asc", ""));
  EXPECT_EQ((std::set<std::string>{"Fresh.Asc", "TOPCALL.ANS"}), dir.fileNames("drive_d/BBS"));
  EXPECT_FALSE(replace("D:\\NODIR\\X.ANS", ""));
  EXPECT_FALSE(replace("D:\\BBS\\D:X.ANS", ""));
  EXPECT_EQ((std::set<std::string>{"Fresh.Asc", "TOPCALL.ANS"}), dir.fileNames("drive_d/BBS"));
}

// Both or neither: a second half that cannot be placed puts the first's old
// file back (or none, where there was none), and the new one at its
// temporary name.
TEST_F(PlatformContract, APairIsPlacedWholeOrNotAtAll) {
  const struct Case {
    const char* label;
    const char* oldAnsi;  // nullptr: no old file
    bool directoryAtAsc;
    bool secondGone;  // the second temporary file is gone before the pair
    bool placed;
  } cases[] = {
      {"both old files replaced", "old ansi", false, false, true},
      {"no old files", nullptr, false, false, true},
      {"a directory at the .asc name", "old ansi", true, false, false},
      {"the second half fails after the first moved", "old ansi", false, true, false},
      {"the second half fails, no old file", nullptr, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(dir.file("drive_d/BBS"));
    dir.makeDir("drive_d/BBS");
    if (c.oldAnsi) dir.write("drive_d/BBS/TOP.ANS", c.oldAnsi);
    if (c.directoryAtAsc) dir.makeDir("drive_d/BBS/TOP.ASC");
    if (c.oldAnsi && !c.directoryAtAsc) dir.write("drive_d/BBS/TOP.ASC", "old plain");
    std::string ansi, plain;
    auto first = platform.createTemporaryFile("D:\\BBS\\TOP.ANS", &ansi);
    auto second = platform.createTemporaryFile("D:\\BBS\\TOP.ASC", &plain);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->write("new ansi") && first->close() && second->write("new plain") && second->close());
    if (c.secondGone) {
      ASSERT_TRUE(platform.removeFile(plain));
    }
    EXPECT_EQ(c.placed, platform.replaceFilePair(ansi, "D:\\BBS\\top.ans", plain, "D:\\BBS\\top.asc"));
    const std::string ansiName = ansi.substr(7);
    if (c.placed) {
      EXPECT_EQ("new ansi", dir.read("drive_d/BBS/TOP.ANS").value_or("<none>"));
      EXPECT_EQ("new plain", dir.read("drive_d/BBS/TOP.ASC").value_or("<none>"));
      EXPECT_EQ((std::set<std::string>{"TOP.ANS", "TOP.ASC"}), dir.fileNames("drive_d/BBS"));  // the old ones gone
    } else {
      EXPECT_EQ(c.oldAnsi ? std::optional<std::string>(c.oldAnsi) : std::nullopt, dir.read("drive_d/BBS/TOP.ANS"));
      EXPECT_EQ("new ansi", dir.read("drive_d/BBS/" + ansiName).value_or("<none>"));
      EXPECT_FALSE(platform.lastFailure().reason.empty());
      EXPECT_TRUE(platform.removeFile(ansi));
      if (!c.secondGone) {
        EXPECT_TRUE(platform.removeFile(plain));
      }
      std::set<std::string> left = dir.fileNames("drive_d/BBS");
      left.erase("TOP.ANS");
      left.erase("TOP.ASC");
      EXPECT_EQ(std::set<std::string>{}, left);  // nothing set aside is left
    }
  }
}

// Left over: plain files under a name of the temporary form exactly,
// unchanged for over an hour; in the directory of the path asked about.
// A file of two names (a hard link, which every host here makes) is another
// file's bytes under the program's name: never read as its own, never
// removed, never swept.
TEST_F(PlatformContract, AFileOfTwoNamesIsNoneOfTheProgramsOwn) {
  dir.write("cwd/first.dat", "another file's bytes");
  fs::create_hard_link(dir.file("cwd/first.dat"), dir.file("cwd/kelno.dat"));
  dir.write("drive_d/BBS/KELNO1AB.$$$", "another file's bytes");
  fs::create_hard_link(dir.file("drive_d/BBS/KELNO1AB.$$$"), dir.file("drive_d/BBS/SECOND"));
  test::setAge(dir.file("drive_d/BBS/KELNO1AB.$$$"), 2 * 60 * 60);
  dir.write("drive_d/BBS/KELNO1AC.$$$", "a plain temporary");

  FileError error = FileError::kNone;
  EXPECT_EQ(nullptr, platform.openReadNoLink("kelno.dat", &error));
  EXPECT_EQ(FileError::kFailed, error);
  EXPECT_NE(std::string::npos, platform.lastFailure().reason.find("more than one name"))
      << platform.lastFailure().reason;
  EXPECT_NE(nullptr, platform.openRead("kelno.dat", &error));  // a BBS's file may be one

  EXPECT_EQ(std::vector<std::string>{}, platform.leftoverTemporaries("D:\\BBS\\X"));
  EXPECT_FALSE(platform.removeFile("D:\\BBS\\KELNO1AB.$$$"));
  EXPECT_TRUE(platform.removeFile("D:\\BBS\\KELNO1AC.$$$"));
  EXPECT_EQ("another file's bytes", dir.read("drive_d/BBS/KELNO1AB.$$$").value_or("<gone>"));
  EXPECT_EQ("another file's bytes", dir.read("drive_d/BBS/SECOND").value_or("<gone>"));
  EXPECT_FALSE(dir.exists("drive_d/BBS/KELNO1AC.$$$"));
}

TEST_F(PlatformContract, LeftoverTemporariesAreOldPlainFilesOfTheTemporaryNameForm) {
  const long long hour = 60 * 60;
  // clang-format off
  const struct {
    const char* name;
    long long age;
  } files[] = {
      {"KELNO1AB.$$$", 2 * hour},  {"KELNOZZZ.$$$", hour + 60}, {"KELNO1AC.$$$", hour - 60},
      {"kelno1ad.$$$", 2 * hour},  {"KELNO1A.$$$", 2 * hour},   {"KELNO1a_.$$$", 2 * hour},
      {"KELNO1AB.$$", 2 * hour},   {"XKELNO1A.$$$", 2 * hour},  {"KELNO1AB.$$$.bak", 2 * hour},
  };
  // clang-format on
  for (const auto& file : files) {
    dir.write(std::string("drive_d/BBS/") + file.name, "x");
    test::setAge(dir.file(std::string("drive_d/BBS/") + file.name), file.age);
  }
  dir.makeDir("drive_d/BBS/KELNODIR.$$$");
  test::setAge(dir.file("drive_d/BBS/KELNODIR.$$$"), 2 * hour);
  // A link of the form, where the host makes one, is no file of a run's.
  if (test::makeLink("KELNO1AB.$$$", dir.file("drive_d/BBS/KELNOLNK.$$$"))) {
    test::setAge(dir.file("drive_d/BBS/KELNOLNK.$$$"), 2 * hour);
  }

  EXPECT_EQ((std::vector<std::string>{"D:\\BBS\\KELNO1AB.$$$", "D:\\BBS\\KELNOZZZ.$$$"}),
            platform.leftoverTemporaries("D:\\BBS\\TOP.ANS"));
  EXPECT_EQ(std::vector<std::string>{}, platform.leftoverTemporaries("kelno.dat"));
  EXPECT_EQ(std::vector<std::string>{}, platform.leftoverTemporaries("D:\\NODIR\\X"));
  for (const std::string& leftover : platform.leftoverTemporaries("D:\\BBS\\X")) {
    EXPECT_TRUE(platform.removeFile(leftover));
  }
  EXPECT_FALSE(dir.exists("drive_d/BBS/KELNOZZZ.$$$"));
  EXPECT_TRUE(dir.exists("drive_d/BBS/KELNO1AC.$$$"));
}

// The locks of different platforms in this one process stand for different
// runs; a lock leaves nothing on the disk.
TEST_F(PlatformContract, OneHolderOfTheHistoryDirectoryLockAtATime) {
  dir.makeDir("other");
  auto first = std::make_unique<HostPlatform>(dir.file("cwd"));
  HostPlatform second(dir.file("cwd"));
  HostPlatform elsewhere(dir.file("other"));
  EXPECT_EQ(LockState::kTaken, first->tryLockHistoryDirectory().state);
  EXPECT_EQ(LockState::kTaken, first->tryLockHistoryDirectory().state);  // its own lock
  EXPECT_EQ(LockState::kHeld, second.tryLockHistoryDirectory().state);
  EXPECT_EQ(LockState::kTaken, elsewhere.tryLockHistoryDirectory().state);
  // A probe takes nothing, and finds the lock held by another run now.
  const LockResult probed = second.probeDirectoryLocks({});
  EXPECT_EQ(LockState::kHeld, probed.state);
  EXPECT_NE(std::string::npos, probed.reason.find("cwd")) << probed.reason;
  EXPECT_EQ(LockState::kTaken, elsewhere.probeDirectoryLocks({}).state);
  first.reset();  // the run ends: its lock goes with it
  EXPECT_EQ(LockState::kTaken, second.tryLockHistoryDirectory().state);
  // No lock file: the directory holds only what was there.
  EXPECT_TRUE(fs::is_empty(dir.file("cwd")));
}

TEST_F(PlatformContract, DirectoryLocksAreTakenInTheOrderOfTheirHostPathsEachOnce) {
  dir.makeDir("cwd/A");
  dir.makeDir("cwd/B");
  auto history = std::make_unique<HostPlatform>(dir.file("cwd"));
  auto holder = std::make_unique<HostPlatform>(dir.file("cwd"));
  HostPlatform run(dir.file("cwd"));
  // The history directory, locked already, is not locked twice (a second
  // lock of this platform's own would find the first one held), by any
  // spelling of it.
  EXPECT_EQ(LockState::kTaken, history->tryLockHistoryDirectory().state);
  EXPECT_EQ(LockState::kTaken, history->tryLockDirectoriesOf({"kelno.dat", "TOPCALL.ANS", ".\\X", "A\\..\\Y"}).state);
  EXPECT_EQ(LockState::kHeld, run.tryLockDirectoriesOf({"TOPCALL.ANS"}).state);
  history.reset();

  // Another run holds A. A run that writes into B and A takes A first, so
  // it waits holding nothing of B, and a third run may have B meanwhile.
  EXPECT_EQ(LockState::kTaken, holder->tryLockDirectoriesOf({"A\\X"}).state);
  EXPECT_EQ(LockState::kHeld, run.tryLockDirectoriesOf({"B\\X", "A\\X"}).state);
  {
    HostPlatform third(dir.file("cwd"));
    EXPECT_EQ(LockState::kTaken, third.tryLockDirectoriesOf({"b\\Y"}).state);
  }
  holder.reset();
  EXPECT_EQ(LockState::kTaken, run.tryLockDirectoriesOf({"B\\X", "A\\X"}).state);
  HostPlatform third(dir.file("cwd"));
  EXPECT_EQ(LockState::kHeld, third.tryLockDirectoriesOf({"B\\Y"}).state);
  EXPECT_EQ(LockState::kHeld, third.tryLockDirectoriesOf({"a\\Y"}).state);  // the same directory
  // Nothing is written where no directory stands: nothing to lock.
  dir.write("cwd/A/FILE", "");
  EXPECT_EQ(LockState::kTaken, third.tryLockDirectoriesOf({"NOSUCH\\X", "A\\FILE\\X"}).state);
  // A probe takes nothing, and names the first directory another run holds
  // in the run's order: the history directory, then the others by host path.
  const LockResult probed = third.probeDirectoryLocks({"B\\X", "A\\X", "kelno.dat"});
  EXPECT_EQ(LockState::kHeld, probed.state);
  std::string heldDirectory = probed.reason;
  while (heldDirectory.ends_with('/') || heldDirectory.ends_with('\\')) heldDirectory.pop_back();
  EXPECT_TRUE(heldDirectory.ends_with("A")) << probed.reason;
  EXPECT_EQ(LockState::kTaken, third.probeDirectoryLocks({"kelno.dat"}).state);
  EXPECT_EQ(LockState::kTaken, third.tryLockHistoryDirectory().state);
  // The end of one run of several gives every lock back.
  run.releaseDirectoryLocks();
  EXPECT_EQ(LockState::kTaken, third.tryLockDirectoriesOf({"A\\X", "B\\Y"}).state);
  // No lock file: the directories hold only what was there.
  EXPECT_EQ(std::set<std::string>{"FILE"}, dir.fileNames("cwd/A"));
  EXPECT_EQ(2, std::distance(fs::directory_iterator(dir.file("cwd")), {}));
}

TEST_F(PlatformContract, DescribesWhereADosPathLeadsAndWhatIsThere) {
  dir.write("drive_d/BBS/users.bbs", std::string(2032, 'u'));
  dir.write("cwd/locked.cfg", "x");
  fs::permissions(dir.file("cwd/locked.cfg"), fs::perms::none);
  const struct Case {
    const char* dosPath;
    std::string host;
    PathState state;
    uint64_t size;
  } cases[] = {
      {"D:\\BBS\\USERS.BBS", dir.file("drive_d/BBS/users.bbs"), PathState::kRegular, 2032},
      {"D:\\BBS", dir.file("drive_d/BBS"), PathState::kDirectory, 0},
      {"D:\\BBS\\FILES.RA", dir.file("drive_d/BBS/FILES.RA"), PathState::kMissing, 0},
      {"D:\\BBS\\USERS.BBS\\X", dir.file("drive_d/BBS/users.bbs/X"), PathState::kMissing, 0},
      {"locked.cfg", dir.file("cwd/locked.cfg"),
       test::permissionsStopThisProcess() ? PathState::kUnreadable : PathState::kRegular, 1},
      {"E:\\X", "", PathState::kNoHostPath, 0},
      {"D:\\A:B", "", PathState::kNoHostPath, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosPath);
    const PathDescription got = platform.describePath(c.dosPath);
    EXPECT_EQ(c.host, got.hostPath);
    EXPECT_EQ(static_cast<int>(c.state), static_cast<int>(got.state));
    EXPECT_EQ(c.size, got.size);
    EXPECT_EQ("", got.hostLookalike);
  }
  fs::permissions(dir.file("cwd/locked.cfg"), fs::perms::owner_read | fs::perms::owner_write);
}

// A host path given where a DOS path belongs: the DOS path it is read as
// lands elsewhere (on its drive, mapped to cwd/), and the file the host path
// names is told as the look-alike.
TEST_F(PlatformContract, NamesTheHostFileThatAHostPathWasMeantFor) {
  dir.write("drive_d/BBS/CONFIG.RA", "x");
  const std::string host = dir.file("drive_d/BBS/CONFIG.RA");
  // The drive the path names (Windows), else the current one (POSIX).
  const bool lettered = host.size() > 1 && host[1] == ':';
  const char letter = lettered ? static_cast<char>(host[0] & ~0x20) : static_cast<char>('A' + platform.currentDrive());
  const std::string variable = std::string("KELNO_DRIVE_") + letter;
  platform.setEnv(variable, dir.file("cwd"));
  // As the BBS's own configuration writes one on POSIX, with backslashes.
  const std::string raStyle = dir.file("drive_d/BBS") + "\\CONFIG.RA";
  for (const std::string& text : {host, raStyle}) {
    SCOPED_TRACE(text);
    const PathDescription got = platform.describePath(text);
    EXPECT_NE(host, got.hostPath);
    EXPECT_EQ(PathState::kMissing, got.state);
    EXPECT_EQ(host, got.hostLookalike);
  }
  // Where the host path is also what the DOS path becomes, it is no look-alike.
  platform.unsetEnv(variable);
  EXPECT_EQ("", platform.describePath(host).hostLookalike);
  EXPECT_EQ(PathState::kRegular, platform.describePath(host).state);
}

// Only a directory that stands and refuses this user has a write fault, and
// the try makes nothing. Root passes a directory's mode bits, as its run
// would; on Windows they do not keep anyone out.
TEST_F(PlatformContract, AWriteFaultOnlyWhereThisUserCannotCreateInTheDirectory) {
  dir.write("drive_d/BBS/users.bbs", "u");
  dir.makeDir("drive_d/SHUT");
  fs::permissions(dir.file("drive_d/SHUT"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const struct Case {
    const char* dosPath;
    std::string fault;
  } cases[] = {
      {"D:\\BBS\\TOPCALL.ANS", ""},
      {"D:\\BBS\\USERS.BBS", ""},
      {"TOPCALL.ANS", ""},
      {"D:\\GONE\\TOPCALL.ANS", ""},            // a missing directory is the check's own line
      {"D:\\BBS\\USERS.BBS\\TOPCALL.ANS", ""},  // so is a file where a directory should be
      {"E:\\TOPCALL.ANS", ""},
      {"D:\\SHUT\\TOPCALL.ANS",
       test::permissionsStopThisProcess() ? dir.file("drive_d/SHUT") + ": " + test::hostReason(EACCES) : ""},
  };
  const auto before = dir.snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosPath);
    EXPECT_EQ(c.fault, platform.directoryWriteFault(c.dosPath));
  }
  EXPECT_EQ(before, dir.snapshot());
  fs::permissions(dir.file("drive_d/SHUT"), fs::perms::owner_all);
}

// The watch is on the file's directory: a write, another file renamed over
// it, a file made anew under its name in any letter case each count.
TEST_F(PlatformContract, TheWatchSeesTheFileChangedOrMadeAnew) {
  dir.write("drive_d/BBS/LASTCALL.BBS", "old");
  std::string reason;
  EXPECT_FALSE(platform.watchFile("D:\\NONE\\LASTCALL.BBS", &reason));
  EXPECT_FALSE(reason.empty());
  ASSERT_TRUE(platform.watchFile("D:\\BBS\\LASTCALL.BBS", &reason)) << reason;
  // A watch that sees nothing would wait for good: the test ends instead.
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 600 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!done) {
      std::fputs("the watch saw no change\n", stderr);
      std::abort();
    }
  });
  const std::vector<std::function<void()>> changes = {
      [&] { std::ofstream(dir.file("drive_d/BBS/LASTCALL.BBS"), std::ios::binary | std::ios::app) << "more"; },
      [&] {
        dir.write("drive_d/BBS/NEW.TMP", "new file");
        fs::rename(dir.file("drive_d/BBS/NEW.TMP"), dir.file("drive_d/BBS/LASTCALL.BBS"));
      },
      [&] {
        fs::remove(dir.file("drive_d/BBS/LASTCALL.BBS"));
        dir.write("drive_d/BBS/lastcall.bbs", "made anew");
      },
  };
  for (const auto& change : changes) {
    change();
    EXPECT_EQ(WatchEvent::kChanged, platform.waitForChange(20, &reason)) << reason;
  }
  done = true;
  watchdog.join();
}

// A stop that comes while the run waits ends the wait, and is taken: it
// does not end the process. A change of another file in the directory does
// not end the wait first.
TEST_F(PlatformContract, AStopEndsTheWait) {
  dir.write("drive_d/BBS/LASTCALL.BBS", "old");
  std::string reason;
  ASSERT_TRUE(platform.watchFile("D:\\BBS\\LASTCALL.BBS", &reason)) << reason;
  dir.write("drive_d/BBS/OTHER.BBS", "not watched");
  const test::HeldStop stop;
  if (!stop.sent()) {
    GTEST_SKIP() << "no stop can be sent to this process alone here: a console's control event goes to every "
                    "program on the console, and Wine gives a test program none";
  }
  EXPECT_EQ(WatchEvent::kStopped, platform.waitForChange(20, &reason));
  EXPECT_FALSE(stop.pending());
}

// Each run of a watch finds its paths afresh: a directory replaced by a
// rename while it waited (a restore of the header files) is the one read
// after the wait, never the old one through what an earlier run kept.
TEST_F(PlatformContract, AfterAWaitPathsAreFoundAfresh) {
  dir.write("drive_d/BBS/LASTCALL.BBS", "old");
  dir.write("drive_d/HDR/FDB1.HDR", "old headers");
  const auto readAll = [&](const char* path) {
    std::unique_ptr<ReadFile> file = platform.openRead(path, nullptr);
    if (!file) return std::string("(none)");
    char buffer[64];
    const long long got = file->read(buffer, sizeof(buffer));
    return std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
  };
  EXPECT_EQ("old headers", readAll("D:\\HDR\\FDB1.HDR"));
  std::string reason;
  ASSERT_TRUE(platform.watchFile("D:\\BBS\\LASTCALL.BBS", &reason)) << reason;
  fs::rename(dir.file("drive_d/HDR"), dir.file("drive_d/HDR.OLD"));
  dir.write("drive_d/hdr/fdb1.hdr", "new headers");
  std::ofstream(dir.file("drive_d/BBS/LASTCALL.BBS"), std::ios::binary | std::ios::app) << "more";
  EXPECT_EQ(WatchEvent::kChanged, platform.waitForChange(20, &reason)) << reason;
  EXPECT_EQ("new headers", readAll("D:\\HDR\\FDB1.HDR"));
}

}  // namespace
}  // namespace kelno
