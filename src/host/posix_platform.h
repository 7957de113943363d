// The platform of this host. DOS paths become host paths as HostPathResolver
// says (the drive map KELNO_DRIVE_<L>, names found whatever their letter
// case on disk), files are opened relative to the directories it keeps open,
// and the console shows CP437 as Unicode on a UTF-8 terminal. SIGTERM, SIGINT
// and SIGHUP end the process with 128 plus the signal's number, once its live
// temporary files are removed; while it waits for a watched file, they only
// end the wait, and under a watch SIGHUP asks for a run (posix_stops).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "host/directory_locks.h"
#include "host/file_books.h"
#include "host/host_paths.h"
#include "platform/platform.h"

namespace kelno {

// The resolver's host, and the lock walk's, is the platform itself: its
// environment() is the one the drive map is read from, for Platform and
// HostSystem alike (a test's double that replaces it replaces both).
class PosixPlatform : public Platform, private DirectoryLockHost {
 public:
  // `workingDirectory` is the host directory that relative paths and the
  // current drive are taken from; empty means the process's own. Standard
  // input, output and error are opened on /dev/null if they are closed.
  explicit PosixPlatform(std::string workingDirectory = {});
  ~PosixPlatform() override;

  void writeConsole(std::string_view bytes) override;
  void clearScreen() override;
  bool flushConsole() override;
  bool consoleIsTerminal() override { return consoleIsTerminal_; }
  void writeError(std::string_view line) override;
  uint64_t monotonicMilliseconds() override;

  int currentDrive() override { return paths_.currentDrive(); }
  LocalDate today() override;
  HostClock hostClock() override;
  std::optional<std::string> environment(const char* name) override;
  bool environmentIgnoresCase() override { return false; }
  std::optional<uint64_t> freeKilobytes(int drive) override;
  std::optional<uint64_t> freeKilobytesOf(std::string_view path) override;
  bool changeDirectory(std::string_view directory, std::string* reason) override;

  LockResult tryLockHistoryDirectory() override { return lockWalk_.lockHistoryDirectory(); }
  LockResult tryLockDirectoriesOf(const std::vector<std::string>& paths) override {
    return lockWalk_.lockDirectoriesOf(paths);
  }
  LockResult probeDirectoryLocks(const std::vector<std::string>& paths) override { return lockWalk_.probe(paths); }
  void releaseDirectoryLocks() override;
  void sleepMilliseconds(int milliseconds) override;
  bool watchFile(std::string_view path, std::string* reason) override;
  WatchEvent waitForChange(int quietMilliseconds, std::string* reason) override;
  void holdStopsOncePlaced() override;
  void takeHangUpAsRun() override;

  FileError fileStatus(std::string_view path, FileStatus* out) override;
  std::unique_ptr<ReadFile> openRead(std::string_view path, FileError* error) override;
  std::unique_ptr<ReadFile> openReadNoLink(std::string_view path, FileError* error) override;
  std::unique_ptr<WriteFile> createTemporaryFile(std::string_view target, std::string* path) override;
  bool replaceFile(std::string_view from, std::string_view to) override;
  bool replaceFilePair(std::string_view from, std::string_view to, std::string_view secondFrom,
                       std::string_view secondTo) override;
  bool removeFile(std::string_view path) override;
  std::vector<std::string> leftoverTemporaries(std::string_view path) override;
  bool syncDirectoryOf(std::string_view path) override;
  std::string directoryWriteFault(std::string_view path) override;
  void keepFile(std::string_view) override {}  // the file holds its bytes: nothing to do
  PathDescription describePath(std::string_view path) override;
  std::optional<std::string> dosPathOfHostDirectory(std::string_view hostDirectory, std::string* reason) override;
  FileFailure lastFailure() override { return failure_; }

  // The host directory that drive `letter` (upper case) stands for, if any.
  std::optional<std::string> driveRoot(char letter) { return paths_.driveRoot(letter); }
  // The host path of a DOS path (see HostPathResolver::hostPath).
  std::optional<std::string> hostPath(std::string_view dosPath) { return paths_.hostPath(dosPath); }
  // How many times a directory's entries have been read (see
  // HostPathResolver::listingsRead).
  uint64_t listingsRead() const { return paths_.listingsRead(); }

 protected:
  // Keeps, as the last failure, that a file written for DOS path `path`
  // failed for `reason` (a write, a sync or its close).
  void noteWriteFailure(std::string_view path, const char* reason) { noteFailure(path, paths_.hostPath(path), reason); }

 private:
  std::string realDirectory(const std::string& path) override;
  std::optional<DirectoryStamp> directoryStamp(const std::string& directory) override;
  bool listDirectory(const std::string& directory, DirectoryNames& names, DirectoryStamp* stamp,
                     std::unique_ptr<OpenDirectory>* open) override;
  // A mapped drive's root as it is; C: without a variable is "/".
  std::optional<std::string> driveRootOf(char letter, std::optional<std::string> mapped) override;
  int64_t clockSeconds() override;

  void writeOut(std::string_view bytes);
  // Keeps what a failed status, open, create or rename of `path` found; false.
  bool noteFailure(std::string_view path, const std::optional<std::string>& hostPath, const char* reason);
  // openRead with `flags` added to the open's (O_NOFOLLOW).
  std::unique_ptr<ReadFile> openReadWith(std::string_view path, FileError* error, int flags);
  // The lock is the directory's own flock.
  LockResult lockDirectoryAt(const std::string& directory, bool probe) override;
  bool directoryExists(const std::string& path) override;
  // Whether the directory open as `fd` is one this platform holds locked.
  bool holdsLockOn(int fd) const;
  // The next name of this run's own for a temporary file: an 8.3 name.
  std::string nextTemporaryName();

  // The host's single wait of the watch, for waitForQuietChange.
  class DirectoryWait;
  // Watches the directory of watchedPath_ as it resolves now.
  bool addWatch(std::string* reason);

  HostPathResolver paths_;
  DirectoryLocks lockWalk_{*this, paths_};
  FileBooks books_;                    // the stop table and paths_, told of each file made, placed, removed
  bool followsProcess_ = false;        // the working directory is the process's own
  bool holdsStopsOncePlaced_ = false;  // this platform's watch asked for it, until it goes
  bool takesHangUp_ = false;           // this platform's watch took SIGHUP as a run, until it goes
  int watchFd_ = -1;                   // inotify, on the watched file's directory
  int watchDescriptor_ = -1;           // that directory's watch in it
  std::string watchedPath_;            // the watched file's DOS path
  std::string watchedDirectory_;       // the host directory watched, with its final slash
  dev_t watchedDevice_ = 0;            // and which directory that was
  ino_t watchedInode_ = 0;
  std::string watchedName_;  // the watched file's name there
  std::string consoleBuffer_;
  bool consoleIsTerminal_ = false;
  bool consoleUtf8_ = false;
  bool consoleFailed_ = false;
  std::vector<int> lockFds_;        // the directories locked, each while open
  uint64_t temporarySequence_ = 0;  // the next temporary name, per run its own
  FileFailure failure_;
};

}  // namespace kelno
