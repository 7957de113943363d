// Fixtures shared by the tests: a temporary directory, a platform double
// over real files with read faults on demand, byte builders and a readable
// byte comparison.
#pragma once

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <signal.h>
#endif

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_platform.h"
#include "platform/exit_code.h"
#include "platform/printf_format.h"
#include "rank/rank_table.h"

namespace kelno::test {

// A fresh directory under the system's temp directory, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Host path of `relative` (slashes) inside the directory, in the form the
  // platform shows (on Windows: backslashes).
  std::string file(std::string_view relative) const;
  void write(std::string_view relative, std::string_view bytes) const;  // makes parent dirs
  void makeDir(std::string_view relative) const;
  std::optional<std::string> read(std::string_view relative) const;
  bool exists(std::string_view relative) const;
  // Sets the file's modification time to the given host-local time.
  void setModified(std::string_view relative, int year, int month, int day, int hour, int minute, int second = 0) const;
  // Every entry of the tree by relative path: a file's bytes, "<directory>"
  // for a directory, "<other>" for anything else.
  std::map<std::string, std::string> snapshot() const;
  // The names of the entries of directory `relative` ("" for the top) that
  // are not directories themselves: its files, links and whatever else.
  std::set<std::string> fileNames(std::string_view relative = "") const;

 private:
  std::string path_;
};

// Whether taking a file's permissions away keeps this process from reading
// it: not for root, and not on Windows, where they only make it read-only.
bool permissionsStopThisProcess();

// Makes a symbolic link at `link` to `target`; false where the host makes
// none (a Windows user without the right, Wine), and the test then leaves
// links out.
bool makeLink(const std::string& target, const std::string& link);

// What tells one file from another on the host (an inode on POSIX, a file
// index on Windows): a file renamed over another changes it. 0 if missing.
uint64_t fileIdentity(const std::string& path);

// The host platform's reason for a failure POSIX names by `error` (ENOENT,
// ENOTDIR, EISDIR, EACCES): its strerror text there, the Windows text of the
// matching Win32 error on Windows.
std::string hostReason(int error);

// `text` as this host says it of files in `dir`: each "@/a/b" (up to the
// next ':', ',' or ')') becomes dir.file("a/b"), and the POSIX reasons "No
// such file or directory" and "Not a directory" the host's own (hostReason).
std::string onHost(std::string text, const TempDir& dir);

// Sets the modification time of the entry at `path` (a file, a directory,
// a link itself rather than its target) to `seconds` before now.
void setAge(const std::string& path, long long seconds);

// A stop signal sent to this process alone and held back until a wait for a
// watched file takes it: SIGTERM on POSIX, blocked while this lives. Windows
// has no such event for one process (a console's control events go to every
// program on the console, and Wine gives tests no console): there sent() is
// false and the test is skipped.
class HeldStop {
 public:
  HeldStop();
  ~HeldStop();
  HeldStop(const HeldStop&) = delete;
  HeldStop& operator=(const HeldStop&) = delete;

  bool sent() const { return sent_; }
  // Whether it still waits to be taken.
  bool pending() const;

 private:
  bool sent_ = false;
#if !defined(_WIN32)
  sigset_t saved_{};  // the signal mask before
#endif
};

// What goes wrong with a file opened for reading (see FakePlatform::faultReads),
// and how often it was read.
struct ReadFaults {
  std::optional<uint64_t> failReadsAfter;  // a read that asks for bytes past this offset fails
  bool failStatus = false;                 // status() of the open file fails
  uint64_t extraSize = 0;                  // added to the size that status() reports
  int reads = 0;                           // read() calls so far, failed ones included

  static ReadFaults readsFailAfter(uint64_t offset) {
    ReadFaults f;
    f.failReadsAfter = offset;
    return f;
  }
  static ReadFaults statusFails() {
    ReadFaults f;
    f.failStatus = true;
    return f;
  }
  static ReadFaults sizeGrownBy(uint64_t bytes) {
    ReadFaults f;
    f.extraSize = bytes;
    return f;
  }
};

// The real platform with the process-wide parts replaced: the environment is
// a map, the console is captured, today and the free space are fixed, sleeps
// only count, and another run's lock, a create, a write, a close, a full disk,
// a rename or the reads of a file can be made up. Files stay real. It
// derives from the real platform rather than forwarding to one, so that the
// real platform's own calls take what it replaces: the drive map is read from
// its environment, and each open pushes out its console.
class FakePlatform : public HostPlatform {
 public:
  explicit FakePlatform(const std::string& workingDirectory) : HostPlatform(workingDirectory) {}

#if defined(_WIN32)
  // Only the drives a test maps, and C: (the Windows host's own drives would
  // show up in a check's report), unless told to use the host's drives.
  std::optional<std::string> driveRootOf(char letter, std::optional<std::string> mapped) override {
    if (!mapped && letter != 'C' && !hostDrives_) return std::nullopt;
    return HostPlatform::driveRootOf(letter, std::move(mapped));
  }
#endif
  // A drive letter without a variable is the host's drive of that letter, as
  // on the real platform (on Windows; on POSIX there is no other way).
  void useHostDrives() { hostDrives_ = true; }
  void writeConsole(std::string_view bytes) override { console_.append(bytes); }
  void writeError(std::string_view line) override { errors_.append(line); }
  void clearScreen() override { ++clears_; }
  bool flushConsole() override;
  bool consoleIsTerminal() override { return terminal_; }
  // The fake clock: each reading moves it on by the step (0 by default).
  uint64_t monotonicMilliseconds() override { return clock_ += clockStep_; }
  LocalDate today() override { return today_; }
  HostClock hostClock() override { return hostClock_; }
  std::optional<std::string> environment(const char* name) override;
  std::optional<uint64_t> freeKilobytes(int drive) override;
  // The room set for the path's host directory, else the drives' room.
  std::optional<uint64_t> freeKilobytesOf(std::string_view path) override;
  LockResult tryLockHistoryDirectory() override;
  LockResult tryLockDirectoriesOf(const std::vector<std::string>& paths) override;
  LockResult probeDirectoryLocks(const std::vector<std::string>& paths) override;
  void sleepMilliseconds(int milliseconds) override { slept_ += milliseconds; }
  std::unique_ptr<ReadFile> openRead(std::string_view path, FileError* error) override;
  std::unique_ptr<ReadFile> openReadNoLink(std::string_view path, FileError* error) override;
  bool replaceFile(std::string_view from, std::string_view to) override;
  // Fails, with nothing renamed, when a rename onto either target would.
  bool replaceFilePair(std::string_view from, std::string_view to, std::string_view secondFrom,
                       std::string_view secondTo) override;
  std::unique_ptr<WriteFile> createTemporaryFile(std::string_view target, std::string* path) override;
  std::string directoryWriteFault(std::string_view path) override;

  void setEnv(const std::string& name, const std::string& value) { env_[name] = value; }
  void unsetEnv(const std::string& name) { env_.erase(name); }
  void setToday(int year, int month, int day) { today_ = LocalDate{year, month, day}; }
  void setHostClock(int64_t utcSeconds, int64_t secondsEast) { hostClock_ = HostClock{utcSeconds, secondsEast}; }
  // Makes the console count as a terminal (it is not one by default).
  void setTerminal(bool terminal) { terminal_ = terminal; }
  void setClockStep(uint64_t milliseconds) { clockStep_ = milliseconds; }
  void setFreeKilobytes(uint64_t k) { free_ = k; }
  // Host directory `directory` (no final slash) is on a file system of its
  // own with `k` kilobytes free.
  void setFreeKilobytesOf(const std::string& directory, uint64_t k) { freeOf_[directory] = k; }
  // Another run holds the history directory for the next `attempts` tries
  // to lock it; -1 for good.
  void holdLockElsewhere(int attempts) { lockHeldFor_ = attempts; }
  // The same for the bulletin directories' locks (tryLockDirectoriesOf).
  void holdDirectoryLockElsewhere(int attempts) { directoryLockHeldFor_ = attempts; }
  // No lock can be had here: every lock and probe finds none, for `reason`.
  void haveNoLocks(const std::string& reason) { noLocks_ = reason; }
  void failRenames() { failRenames_ = true; }
  // Every console flush reports a failure, as on a closed or full stdout.
  void failFlushes() { failFlush_ = true; }
  // Makes a rename onto a path that ends with `suffix` (ignoring case) fail.
  void failRenameTo(std::string suffix) { failRenameSuffix_ = std::move(suffix); }
  // Suffixes match ignoring case, against the target of
  // createTemporaryFile. Makes creating such files fail.
  void failCreate(std::string suffix) { failCreateSuffix_ = std::move(suffix); }
  // Host directory `directory` (no final slash) is on a read-only disk: a
  // file cannot be created in it, and its write fault says so.
  void mountReadOnly(std::string directory) { readOnlyDirectory_ = std::move(directory); }
  // Files opened for reading from now on whose path ends with `suffix`
  // (ignoring case) go wrong as `faults` says; one suffix at a time.
  void faultReads(std::string suffix, ReadFaults faults = {});
  // The faults in force, with the reads counted so far.
  const ReadFaults& readFaults() const { return readFaults_; }
  // Makes the `n`th write (from 1) to each such file fail, and every write
  // to it after that.
  void failWrite(std::string suffix, int n) {
    failWriteSuffix_ = std::move(suffix);
    failWriteAt_ = n;
  }
  // Makes the close of each such file fail.
  void failClose(std::string suffix) { failCloseSuffix_ = std::move(suffix); }
  // A disk with room for `bytes` more in the files created from now on: a
  // write that does not fit fails, as on a full disk.
  void setDiskSpace(uint64_t bytes) { diskSpace_ = bytes; }

  const std::string& console() const { return console_; }
  // What went to standard error.
  const std::string& errors() const { return errors_; }
  void clearConsole() {
    console_.clear();
    errors_.clear();
    flushedTo_ = 0;
  }
  int clears() const { return clears_; }
  // Drive numbers (1 = A) whose free space was asked for.
  const std::vector<int>& freeSpaceQueries() const { return freeQueries_; }
  int lockAttempts() const { return lockAttempts_; }
  int directoryLockAttempts() const { return directoryLockAttempts_; }
  int sleptMilliseconds() const { return slept_; }
  // Each openRead: the path, and whether the console had been pushed out
  // up to its last byte when the file was opened.
  struct Open {
    std::string path;
    bool consoleFlushed;
  };
  const std::vector<Open>& opens() const { return opens_; }
  // How many creates, writes, closes and renames the faults above made fail.
  int injectedFaults() const { return injected_; }

 private:
  std::unique_ptr<WriteFile> faulty(std::unique_ptr<WriteFile> file, std::string_view path);
  bool onReadOnlyDisk(std::string_view path);
  // An open file as the faults say, its open recorded.
  std::unique_ptr<ReadFile> watched(std::unique_ptr<ReadFile> file, std::string_view path);

  std::map<std::string, std::string> env_;
  std::string console_;
  std::string errors_;
  std::size_t flushedTo_ = 0;
  int clears_ = 0;
  bool terminal_ = false;
  uint64_t clock_ = 0;
  uint64_t clockStep_ = 0;
  LocalDate today_{2026, 12, 22};
  // 2026-12-22 12:00 UTC on a host at UTC, as the fixtures' TZ=GMT0.
  HostClock hostClock_{1797940800, 0};
  uint64_t free_ = 1024 * 1024;
  std::vector<int> freeQueries_;
  std::map<std::string, uint64_t> freeOf_;
  int lockHeldFor_ = 0;
  int lockAttempts_ = 0;
  int directoryLockHeldFor_ = 0;
  int directoryLockAttempts_ = 0;
  std::string noLocks_;
  int slept_ = 0;
  std::vector<Open> opens_;
  bool failRenames_ = false;
  bool failFlush_ = false;
  std::string failRenameSuffix_;
  std::string failCreateSuffix_;
  std::string readOnlyDirectory_;
  std::string readFaultSuffix_;
  ReadFaults readFaults_;
  std::string failWriteSuffix_;
  int failWriteAt_ = 0;
  std::string failCloseSuffix_;
  std::optional<uint64_t> diskSpace_;
  int injected_ = 0;
  bool hostDrives_ = false;
};

// A file whose bytes go to `*bytes`, for the writers' tests without a disk.
std::unique_ptr<WriteFile> stringFile(std::string* bytes);

// Shows both sides escaped (\xNN for bytes outside printable ASCII) around
// the first difference.
::testing::AssertionResult sameBytes(std::string_view expected, std::string_view actual);
#define EXPECT_BYTES(expected, actual) EXPECT_TRUE(::kelno::test::sameBytes((expected), (actual)))

// printf-style text (up to 255 bytes); also keeps g++ 12's false -Wrestrict
// away from "literal" + std::string.
std::string text(const char* format, ...) KELNO_PRINTF_FORMAT(1, 2);

// "name=value" per slot (the first `count`), one line each, for readable
// table comparisons.
std::string tableRows(const RankTable& table, int count = kRankSlots);

// The exit code of the run abort that `action` throws, or none.
std::optional<ExitCode> abortCode(const std::function<void()>& action);

// A record of `size` zero bytes with helpers to put fields at offsets.
class RecordBuilder {
 public:
  explicit RecordBuilder(std::size_t size) : bytes_(size, '\0') {}
  RecordBuilder& setByte(std::size_t offset, uint8_t value);
  RecordBuilder& set16(std::size_t offset, uint16_t value);
  RecordBuilder& set32(std::size_t offset, uint32_t value);
  // A length byte, then the characters.
  RecordBuilder& setText(std::size_t offset, std::string_view text);
  const std::string& bytes() const { return bytes_; }
  const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(bytes_.data()); }

 private:
  std::string bytes_;
};

}  // namespace kelno::test
