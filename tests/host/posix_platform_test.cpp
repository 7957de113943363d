#include "host/posix_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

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

TEST_F(PlatformFiles, ListingsSeeWhatAnotherProgramOrThePlatformMadeSince) {
  // The host's own listings and stamps under the resolver (its rules have
  // tests of their own): a change by another program shows in the
  // directory's stamp, one by the platform in the listing it keeps.
  const std::string d = dir.file("drive_d");
  dir.write("drive_d/BBS/Fdb1.hdr", "x");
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
      {"missing: as written", nullptr, "D:\\BBS\\FDB3.HDR", d + "/BBS/FDB3.HDR"},
      {"made since the listing, other case", "drive_d/BBS/fdb3.hdr", "D:\\BBS\\FDB3.HDR", d + "/BBS/fdb3.hdr"},
      {"the directory made since", "drive_d/Late/X.TXT", "D:\\LATE\\x.txt", d + "/Late/X.TXT"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.label);
    if (s.write) dir.write(s.write, "x");
    EXPECT_EQ(s.host, hostOf(s.dosPath));
  }

  // What the platform itself makes, renames or removes is known at once,
  // even where the directory's time stamp does not show the change: here
  // the stamp is set back to the one of the listing (which a miss reads
  // again first).
  dir.setModified("drive_d/BBS", 2021, 1, 2, 3, 4);
  EXPECT_EQ(d + "/BBS/NONE", hostOf("D:\\BBS\\NONE"));
  std::string made;
  ASSERT_TRUE(platform.createTemporaryFile("D:\\BBS\\New.Ans", &made));
  EXPECT_EQ(dir.file("drive_d/BBS/") + made.substr(7), hostOf(made.c_str()));
  ASSERT_TRUE(platform.replaceFile(made, "D:\\BBS\\New.Ans"));
  dir.setModified("drive_d/BBS", 2021, 1, 2, 3, 4);
  EXPECT_EQ(d + "/BBS/New.Ans", hostOf("D:\\BBS\\NEW.ANS"));
  ASSERT_TRUE(platform.replaceFile("D:\\BBS\\NEW.ANS", "D:\\BBS\\Moved.Ans"));
  EXPECT_EQ(d + "/BBS/Moved.Ans", hostOf("d:\\bbs\\moved.ans"));
  ASSERT_TRUE(platform.removeFile("D:\\BBS\\MOVED.ANS"));
  EXPECT_FALSE(dir.exists("drive_d/BBS/Moved.Ans"));
  EXPECT_FALSE(platform.removeFile("D:\\BBS\\MOVED.ANS"));
  EXPECT_EQ(d + "/BBS/NEW.ANS", hostOf("D:\\BBS\\NEW.ANS"));
}

TEST_F(PlatformFiles, ReplacingReplacesAnEntryOfOtherCaseOrKeepsTheName) {
  const auto replace = [&](const char* target, const char* bytes) {
    std::string temporary;
    auto file = platform.createTemporaryFile(target, &temporary);
    if (!file || !file->write(bytes) || !file->close()) return false;
    return platform.replaceFile(temporary, target);
  };
  dir.write("drive_d/BBS/TOPCALL.ANS", "old");
  ASSERT_TRUE(replace("D:\\BBS\\topcall.ans", "new"));
  EXPECT_EQ("new", dir.read("drive_d/BBS/TOPCALL.ANS").value_or(""));
  EXPECT_FALSE(dir.exists("drive_d/BBS/topcall.ans"));

  ASSERT_TRUE(replace("D:\\BBS\\Fresh.Asc", ""));
  EXPECT_TRUE(dir.exists("drive_d/BBS/Fresh.Asc"));
  EXPECT_FALSE(replace("D:\\NODIR\\X.ANS", ""));
  EXPECT_FALSE(replace("D:\\BBS\\D:X.ANS", ""));
}

TEST_F(PlatformFiles, TemporaryFilesAreNewFilesOfTheirOwnBesideTheirTarget) {
  dir.write("drive_d/BBS/TOPCALL.ANS", "old");
  chmod(dir.file("drive_d/BBS/TOPCALL.ANS").c_str(), 0640);
  std::set<std::string> paths;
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
    EXPECT_TRUE(paths.insert(path.substr(directory.size())).second) << "name used twice: " << path;
    ASSERT_TRUE(file->write("new"));
    ASSERT_TRUE(file->close());
    EXPECT_EQ(dir.file("drive_d/BBS/") + path.substr(directory.size()), hostOf(path.c_str()));
    EXPECT_EQ("new", dir.read("drive_d/BBS/" + path.substr(directory.size())).value_or(""));
  }
  EXPECT_EQ("old", dir.read("drive_d/BBS/TOPCALL.ANS").value_or(""));

  // The file that replaces another takes its permissions.
  std::string path;
  auto file = platform.createTemporaryFile("D:\\BBS\\TOPCALL.ANS", &path);
  ASSERT_TRUE(file);
  file->close();
  struct stat st {};
  ASSERT_EQ(0, stat(platform.hostPath(path).value_or("").c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 0777);
  ASSERT_TRUE(platform.replaceFile(path, "D:\\BBS\\topcall.ans"));
  EXPECT_EQ("", dir.read("drive_d/BBS/TOPCALL.ANS").value_or("<missing>"));
  EXPECT_FALSE(dir.exists("drive_d/BBS/topcall.ans"));

  const auto before = dir.snapshot();
  for (const char* target : {"D:\\NODIR\\X.ANS", "D:\\BBS\\D:X.ANS", "D:\\BBS\\", "D:", "Q:\\X.ANS"}) {
    SCOPED_TRACE(target);
    EXPECT_FALSE(platform.createTemporaryFile(target, &path));
  }
  EXPECT_EQ(before, dir.snapshot());

  EXPECT_TRUE(platform.syncDirectoryOf("D:\\BBS\\TOPCALL.ANS"));
  EXPECT_TRUE(platform.syncDirectoryOf("kelno.dat"));
  EXPECT_FALSE(platform.syncDirectoryOf("D:\\NODIR\\X"));
}

TEST_F(PlatformFiles, OneHolderOfTheHistoryDirectoryLockAtATime) {
  dir.makeDir("other");
  auto first = std::make_unique<PosixPlatform>(dir.file("cwd"));
  PosixPlatform second(dir.file("cwd"));
  PosixPlatform elsewhere(dir.file("other"));
  EXPECT_EQ(LockState::kTaken, first->tryLockHistoryDirectory().state);
  EXPECT_EQ(LockState::kTaken, first->tryLockHistoryDirectory().state);  // its own lock
  EXPECT_EQ(LockState::kHeld, second.tryLockHistoryDirectory().state);
  EXPECT_EQ(LockState::kTaken, elsewhere.tryLockHistoryDirectory().state);
  first.reset();  // the run ends: its lock goes with it
  EXPECT_EQ(LockState::kTaken, second.tryLockHistoryDirectory().state);
  // No lock file: the directory holds only what was there.
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("cwd")));
}

TEST_F(PlatformFiles, BulletinDirectoriesAreLockedInTheOrderOfTheirHostPathsEachOnce) {
  dir.makeDir("cwd/A");
  dir.makeDir("cwd/B");
  auto history = std::make_unique<PosixPlatform>(dir.file("cwd"));
  auto holder = std::make_unique<PosixPlatform>(dir.file("cwd"));
  PosixPlatform run(dir.file("cwd"));
  // The history directory, locked already, is not locked twice: a second
  // lock of this process's own would find the first one held.
  EXPECT_EQ(LockState::kTaken, history->tryLockHistoryDirectory().state);
  EXPECT_EQ(LockState::kTaken, history->tryLockDirectoriesOf({"kelno.dat", "TOPCALL.ANS", ".\\X"}).state);
  EXPECT_EQ(LockState::kHeld, run.tryLockDirectoriesOf({"TOPCALL.ANS"}).state);
  history.reset();

  // Another run holds A. A run that writes into B and A takes A first, so
  // it waits holding nothing of B, and a third run may have B meanwhile.
  EXPECT_EQ(LockState::kTaken, holder->tryLockDirectoriesOf({"A\\X"}).state);
  EXPECT_EQ(LockState::kHeld, run.tryLockDirectoriesOf({"B\\X", "A\\X"}).state);
  {
    PosixPlatform third(dir.file("cwd"));
    EXPECT_EQ(LockState::kTaken, third.tryLockDirectoriesOf({"b\\Y"}).state);
  }
  holder.reset();
  EXPECT_EQ(LockState::kTaken, run.tryLockDirectoriesOf({"B\\X", "A\\X"}).state);
  PosixPlatform third(dir.file("cwd"));
  EXPECT_EQ(LockState::kHeld, third.tryLockDirectoriesOf({"B\\Y"}).state);
  // Nothing is written where no directory stands: nothing to lock.
  dir.write("cwd/A/FILE", "");
  EXPECT_EQ(LockState::kTaken, third.tryLockDirectoriesOf({"NOSUCH\\X", "A\\FILE\\X"}).state);
  // A probe takes nothing and finds a lock to be had, held or not.
  EXPECT_EQ(LockState::kTaken, third.probeDirectoryLocks({"A\\X", "kelno.dat"}).state);
  EXPECT_EQ(LockState::kTaken, third.tryLockHistoryDirectory().state);
  // No lock file: the directories hold only what was there.
  EXPECT_EQ(std::set<std::string>{"FILE"}, dir.fileNames("cwd/A"));
  EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(dir.file("cwd")), {}));
}

// Sets the change time of `path` (not of a link's target) `seconds` back.
void ageBy(const std::string& path, time_t seconds) {
  const struct timespec then { std::time(nullptr) - seconds, 0 };
  const struct timespec times[2] = {then, then};
  ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW)) << path;
}

// A stop signal ends the process with 128 plus its number, once the files
// the platform created and neither renamed nor removed are gone.
TEST_F(PlatformFiles, AStopSignalRemovesTheLiveTemporariesAndEndsWith128PlusItsNumber) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempDir run;
    run.makeDir("TXT");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PosixPlatform platform(run.path());
      std::string ansi, plain, history, placed, removed;
      const bool made = platform.createTemporaryFile("TXT\\TOP.ANS", &ansi) &&
                        platform.createTemporaryFile("TXT\\TOP.ASC", &plain) &&
                        platform.createTemporaryFile("kelno.dat", &history) &&
                        platform.createTemporaryFile("TXT\\PLACED.ANS", &placed) &&
                        platform.createTemporaryFile("TXT\\GONE.ANS", &removed) &&
                        platform.replaceFile(placed, "TXT\\PLACED.ANS") && platform.removeFile(removed);
      if (made) raise(signal);
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(128 + signal, WEXITSTATUS(status));
    EXPECT_EQ(std::set<std::string>{}, run.fileNames());
    EXPECT_EQ(std::set<std::string>{"PLACED.ANS"}, run.fileNames("TXT"));
  }
}

// Under a watch, a stop that comes once a file is placed is held: the next
// temporary file ends the run by it (its live temporaries removed), the
// wait takes it and ends with kStopped, and the platform's end ends the
// process by it as the stop would have then.
TEST(PosixPlatform, UnderAWatchAStopAfterAPlacedFileWaitsForTheNextFileOrTheWait) {
  enum class Then { kCreate, kWait, kEnd };
  const struct {
    const char* label;
    Then then;
    int code;  // the child's exit code: 128 + SIGTERM, or 0 after a wait that took it
  } cases[] = {{"a new temporary", Then::kCreate, 143}, {"the wait", Then::kWait, 0}, {"the end", Then::kEnd, 143}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir run;
    run.write("BBS/LASTCALL.BBS", "calls");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      {
        PosixPlatform platform(run.path());
        platform.holdStopsOncePlaced();
        std::string live, placed, reason;
        if (!platform.createTemporaryFile("LIVE.DAT", &live) || !platform.createTemporaryFile("TOP.ANS", &placed) ||
            !platform.replaceFile(placed, "TOP.ANS") || !platform.watchFile("BBS\\LASTCALL.BBS", &reason)) {
          _exit(1);
        }
        raise(SIGTERM);  // held
        if (c.then == Then::kCreate) {
          std::string next;
          platform.createTemporaryFile("NEXT.ANS", &next);
          _exit(2);
        }
        if (c.then == Then::kWait) _exit(platform.waitForChange(10, &reason) == WatchEvent::kStopped ? 0 : 3);
      }
      _exit(4);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(c.code, WEXITSTATUS(status));
    // A stop that ended the process removed the live temporary first.
    if (c.then != Then::kWait) {
      EXPECT_EQ(std::set<std::string>{"TOP.ANS"}, run.fileNames());
    }
  }
}

// Left over: plain files under a name of the temporary form exactly,
// unchanged for over an hour; in the directory of the path asked about.
TEST_F(PlatformFiles, LeftoverTemporariesAreOldPlainFilesOfTheTemporaryNameForm) {
  const time_t hour = 60 * 60;
  // clang-format off
  const struct {
    const char* name;
    time_t age;
  } files[] = {
      {"KELNO1AB.$$$", 2 * hour},  {"KELNOZZZ.$$$", hour + 60}, {"KELNO1AC.$$$", hour - 60},
      {"kelno1ab.$$$", 2 * hour},  {"KELNO1A.$$$", 2 * hour},   {"KELNO1a_.$$$", 2 * hour},
      {"KELNO1AB.$$", 2 * hour},   {"XKELNO1A.$$$", 2 * hour},  {"KELNO1AB.$$$.bak", 2 * hour},
  };
  // clang-format on
  for (const auto& file : files) {
    dir.write(std::string("drive_d/BBS/") + file.name, "x");
    ageBy(dir.file(std::string("drive_d/BBS/") + file.name), file.age);
  }
  dir.makeDir("drive_d/BBS/KELNODIR.$$$");
  ageBy(dir.file("drive_d/BBS/KELNODIR.$$$"), 2 * hour);
  std::filesystem::create_symlink("KELNO1AB.$$$", dir.file("drive_d/BBS/KELNOLNK.$$$"));
  ageBy(dir.file("drive_d/BBS/KELNOLNK.$$$"), 2 * hour);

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

TEST_F(PlatformFiles, OnlyRegularFilesOpenAndReadsStopAtTheSizeAtOpen) {
  dir.write("cwd/grows.bin", "0123456789");
  FileError error = FileError::kFailed;
  auto file = platform.openRead("GROWS.BIN", &error);
  ASSERT_TRUE(file);
  EXPECT_EQ(FileError::kNone, error);
  {
    std::ofstream more(dir.file("cwd/grows.bin"), std::ios::binary | std::ios::app);
    more << "appended after the open";
  }
  char buffer[64] = {};
  EXPECT_EQ(10, file->read(buffer, sizeof(buffer)));
  EXPECT_EQ(0, file->read(buffer, sizeof(buffer)));
  FileStatus st;
  ASSERT_TRUE(file->status(&st));
  EXPECT_EQ(10u, st.size);
  ASSERT_TRUE(file->seek(8));
  EXPECT_EQ(2, file->read(buffer, sizeof(buffer)));
  EXPECT_EQ("89", std::string(buffer, 2));

  // Devices, sockets and directories are files that cannot be opened. (A
  // FIFO is tried on the real program, where a hang cannot stop the tests.)
  std::filesystem::create_symlink("/dev/zero", dir.file("cwd/zero.lnk"));
  std::filesystem::create_symlink("/dev/null", dir.file("cwd/null.lnk"));
  dir.makeDir("cwd/adir");
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir.file("cwd/sock");
  ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(0, bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
  for (const char* name : {"ZERO.LNK", "NULL.LNK", "ADIR", "SOCK"}) {
    SCOPED_TRACE(name);
    error = FileError::kNone;
    EXPECT_FALSE(platform.openRead(name, &error));
    EXPECT_EQ(FileError::kFailed, error);
  }
  close(sock);
}

TEST(PosixPlatform, ClosedStandardDescriptorsAreOpenedOnDevNull) {
  struct stat devNull {};
  ASSERT_EQ(0, stat("/dev/null", &devNull));
  for (const std::vector<int>& closed : {std::vector<int>{1}, std::vector<int>{0, 1, 2}, std::vector<int>{0, 2}}) {
    SCOPED_TRACE(closed.size());
    const pid_t pid = fork();
    if (pid == 0) {
      for (const int fd : closed) close(fd);
      PosixPlatform platform;
      bool ok = true;
      for (const int fd : closed) {
        struct stat st {};
        ok = ok && fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == devNull.st_rdev;
      }
      // The three are taken: the next open gets a number of its own.
      ok = ok && open("/dev/null", O_RDONLY) > 2;
      _exit(ok ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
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

TEST_F(PlatformFiles, TheProgramsOwnFilesAreNeverOpenedThroughALink) {
  dir.write("cwd/real.dat", "history");
  dir.write("drive_d/BBS/USERS.BBS", "users");
  std::filesystem::create_symlink(dir.file("cwd/real.dat"), dir.file("cwd/linked.dat"));
  std::filesystem::create_symlink(dir.file("cwd/none.dat"), dir.file("cwd/dangling.dat"));
  std::filesystem::create_symlink(dir.file("drive_d/BBS"), dir.file("cwd/linkdir"));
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

TEST_F(PlatformFiles, DescribesWhereADosPathLeadsAndWhatIsThere) {
  dir.write("drive_d/BBS/users.bbs", std::string(2032, 'u'));
  dir.write("cwd/locked.cfg", "x");
  mkfifo(dir.file("drive_d/BBS/LASTCALL.BBS").c_str(), 0600);
  const bool root = geteuid() == 0;  // root reads everything
  chmod(dir.file("cwd/locked.cfg").c_str(), 0);
  const std::string d = dir.file("drive_d");
  struct Case {
    const char* dosPath;
    std::string host;
    PathState state;
    uint64_t size;
  } cases[] = {
      {"D:\\BBS\\USERS.BBS", d + "/BBS/users.bbs", PathState::kRegular, 2032},
      {"D:\\BBS", d + "/BBS", PathState::kDirectory, 0},
      {"D:\\BBS\\LASTCALL.BBS", d + "/BBS/LASTCALL.BBS", PathState::kOther, 0},  // a FIFO: never opened
      {"D:\\BBS\\FILES.RA", d + "/BBS/FILES.RA", PathState::kMissing, 0},
      {"D:\\BBS\\USERS.BBS\\X", d + "/BBS/users.bbs/X", PathState::kMissing, 0},
      {"locked.cfg", dir.file("cwd") + "/locked.cfg", root ? PathState::kRegular : PathState::kUnreadable, 1},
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
}

// Only a directory that stands and refuses this user has a write fault; root
// passes a directory's mode bits, as its run would.
TEST_F(PlatformFiles, AWriteFaultOnlyWhereThisUserCannotCreateInTheDirectory) {
  dir.write("drive_d/BBS/users.bbs", "u");
  dir.makeDir("drive_d/SHUT");
  chmod(dir.file("drive_d/SHUT").c_str(), 0555);
  const bool root = geteuid() == 0;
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
      {"D:\\SHUT\\TOPCALL.ANS", root ? "" : dir.file("drive_d/SHUT") + ": Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosPath);
    EXPECT_EQ(c.fault, platform.directoryWriteFault(c.dosPath));
  }
  chmod(dir.file("drive_d/SHUT").c_str(), 0755);
}

TEST_F(PlatformFiles, NamesTheHostFileThatAHostPathWasMeantFor) {
  // KELNO_DRIVE_C is the BBS's own tree; a host path on the command line
  // becomes a path inside it.
  platform.setEnv("KELNO_DRIVE_C", dir.file("cwd"));
  dir.write("drive_d/BBS/CONFIG.RA", "x");
  const std::string host = dir.file("drive_d/BBS/CONFIG.RA");
  const std::string raStyle = dir.file("drive_d/BBS") + "\\CONFIG.RA";
  for (const std::string& text : {host, raStyle}) {
    SCOPED_TRACE(text);
    const PathDescription got = platform.describePath(text);
    EXPECT_EQ(dir.file("cwd") + host, got.hostPath);
    EXPECT_EQ(PathState::kMissing, got.state);
    EXPECT_EQ(host, got.hostLookalike);
  }
  // Where the host path is also what the DOS path becomes, it is no look-alike.
  platform.unsetEnv("KELNO_DRIVE_C");
  EXPECT_EQ("", platform.describePath(host).hostLookalike);
  EXPECT_EQ(PathState::kRegular, platform.describePath(host).state);
}

// The watch is on the file's directory: a write, a file made anew under the
// name (another's renamed over it, in any letter case) each count; other
// names do not. A stop signal held back meanwhile ends the wait and is taken.
TEST(PosixPlatform, WatchSeesTheFileChangedOrMadeAnewAndAStopSignal) {
  TempDir dir;
  dir.write("BBS/LASTCALL.BBS", "old");
  FakePlatform platform(dir.path());
  platform.setEnv("KELNO_DRIVE_C", dir.path());
  std::string reason;
  EXPECT_FALSE(platform.watchFile("C:\\NONE\\LASTCALL.BBS", &reason));
  EXPECT_NE(std::string::npos, reason.find("No such file or directory")) << reason;
  ASSERT_TRUE(platform.watchFile("C:\\BBS\\LASTCALL.BBS", &reason)) << reason;

  const std::vector<std::function<void()>> changes = {
      [&] { std::ofstream(dir.file("BBS/LASTCALL.BBS"), std::ios::app) << "more"; },
      [&] {
        dir.write("BBS/NEW.TMP", "new");
        std::filesystem::rename(dir.file("BBS/NEW.TMP"), dir.file("BBS/LASTCALL.BBS"));
      },
      [&] {
        std::filesystem::remove(dir.file("BBS/LASTCALL.BBS"));
        dir.write("BBS/lastcall.bbs", "made anew");
      },
  };
  for (const auto& change : changes) {
    change();
    EXPECT_EQ(WatchEvent::kChanged, platform.waitForChange(20, &reason)) << reason;
  }

  dir.write("BBS/OTHER.BBS", "not watched");
  sigset_t term, saved;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &term, &saved);
  raise(SIGTERM);
  EXPECT_EQ(WatchEvent::kStopped, platform.waitForChange(20, &reason));
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGTERM));
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

}  // namespace
}  // namespace kelno
