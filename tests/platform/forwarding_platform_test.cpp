/*
 * Makes calls on a wrapper and reads their effect in the platform it was built over, so a call
 * that stopped in the wrapper would show. The long test runs one fake platform and one directory
 * through a fixed order of steps: a file is created, renamed, read and removed, and later steps
 * count on what earlier ones left. The second test stacks the wrapper on a dry run, which sits on
 * the fake.
 */
#include "platform/forwarding_platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <string>
#include <vector>

#include "platform/dry_run_platform.h"
#include "support/test_support.h"

namespace kelno {
namespace {

TEST(ForwardingPlatform, EveryCallReachesThePlatformBelow) {
  test::TempDir dir;
  test::FakePlatform below(dir.path());
  ForwardingPlatform platform(below);

  platform.writeConsole("seen");
  platform.clearScreen();
  EXPECT_EQ("seen", below.console());
  EXPECT_EQ(1, below.clears());
  below.failFlushes();
  EXPECT_FALSE(platform.flushConsole());
  below.setTerminal(true);
  EXPECT_TRUE(platform.consoleIsTerminal());
  below.setClockStep(40);
  EXPECT_EQ(40u, platform.monotonicMilliseconds());

  below.setEnv("KELNO_DRIVE_D", dir.path());
  below.setToday(1994, 3, 4);
  below.setFreeKilobytes(77);
  // Drives count from 0 here, A: being 0, so D: gives 3.
  EXPECT_EQ(3, platform.currentDrive());  // D: holds the directory
  EXPECT_EQ(1994, platform.today().year);
  below.setHostClock(86400, 3600);
  EXPECT_EQ(86400, platform.hostClock().utcSeconds);
  EXPECT_EQ(3600, platform.hostClock().secondsEast);
  EXPECT_EQ(dir.path(), platform.environment("KELNO_DRIVE_D").value_or(""));
  EXPECT_EQ(77u, platform.freeKilobytes(4).value_or(0));
  // The recorded argument shows that 4 arrived unchanged, which the answer of 77 alone would not.
  EXPECT_EQ(std::vector<int>{4}, below.freeSpaceQueries());

  // Held for one attempt only: the first call finds the lock held and the second takes it, so a
  // wrapper that tried twice per call would fail here.
  below.holdLockElsewhere(1);
  EXPECT_EQ(LockState::kHeld, platform.tryLockHistoryDirectory().state);
  EXPECT_EQ(LockState::kTaken, platform.tryLockHistoryDirectory().state);
  below.holdDirectoryLockElsewhere(1);
  EXPECT_EQ(LockState::kHeld, platform.tryLockDirectoriesOf({"D:\\cwd\\X"}).state);
  EXPECT_EQ(LockState::kTaken, platform.tryLockDirectoriesOf({"D:\\cwd\\X"}).state);
  EXPECT_EQ(2, below.directoryLockAttempts());
  below.haveNoLocks("no locks");
  EXPECT_EQ("no locks", platform.probeDirectoryLocks({}).reason);
  platform.sleepMilliseconds(7);
  EXPECT_EQ(7, below.sleptMilliseconds());

  std::string temporary;
  auto file = platform.createTemporaryFile("OUT.TXT", &temporary);
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->write("bytes") && file->close());
  EXPECT_TRUE(platform.replaceFile(temporary, "OUT.TXT"));
  EXPECT_TRUE(platform.syncDirectoryOf("OUT.TXT"));
  FileStatus status;
  ASSERT_EQ(FileError::kNone, platform.fileStatus("out.txt", &status));
  EXPECT_EQ(5u, status.size);
  FileError error = FileError::kFailed;
  auto read = platform.openRead("OUT.TXT", &error);
  ASSERT_TRUE(read);
  char buffer[8] = {};
  EXPECT_EQ(5, read->read(buffer, sizeof(buffer)));
  EXPECT_EQ(1u, below.opens().size());
  // This reader dies with the statement, so only `read` still holds the file open before the
  // removal below.
  ASSERT_TRUE(platform.openReadNoLink("OUT.TXT", &error));
  EXPECT_EQ(2u, below.opens().size());
  EXPECT_EQ(PathState::kRegular, platform.describePath("OUT.TXT").state);
  below.mountReadOnly(dir.path());
  EXPECT_EQ(dir.path() + ": Read-only file system", platform.directoryWriteFault("OUT.TXT"));
  EXPECT_FALSE(platform.createTemporaryFile("OUT.TXT", &temporary));
  below.mountReadOnly("");
  read.reset();  // Windows removes a file that is open only once it is closed
  EXPECT_TRUE(platform.removeFile("OUT.TXT"));
  EXPECT_FALSE(dir.exists("OUT.TXT"));

  platform.writeError("error line\n");
  EXPECT_EQ("error line\n", below.errors());
  std::string reason;
  // OUT.TXT was removed above: a watch can be set on a name that has no file yet.
  EXPECT_TRUE(platform.watchFile("OUT.TXT", &reason)) << reason;
  dir.makeDir("SUB");
  EXPECT_TRUE(platform.changeDirectory("SUB", &reason)) << reason;
  // A relative name now resolves under SUB. Both sides are normalized so that only the place
  // counts, not how the path is spelled.
  EXPECT_EQ(std::filesystem::path(dir.file("SUB/OUT.TXT")).lexically_normal(),
            std::filesystem::path(below.hostPath("OUT.TXT").value_or("")).lexically_normal());
  EXPECT_FALSE(platform.changeDirectory("NONE", &reason));
  EXPECT_EQ(test::hostReason(ENOENT), reason);
}

// A write the run leaves out reaches a check's platform through a wrapper.
TEST(ForwardingPlatform, AKeptFileReachesTheCheck) {
  test::TempDir dir;
  test::FakePlatform host(dir.path());
  DryRunPlatform dry(host);
  ForwardingPlatform platform(dry);
  platform.keepFile("KELNO.DAT");
  // The record is read from the dry run, the layer just below the wrapper.
  const std::vector<DryRunPlatform::Touch> touches = dry.touches();
  ASSERT_EQ(1u, touches.size());
  EXPECT_EQ("KELNO.DAT", touches.front().path);
  EXPECT_TRUE(touches.front().use == DryRunPlatform::Use::kWrite);
  EXPECT_TRUE(touches.front().kept);
}

}  // namespace
}  // namespace kelno
