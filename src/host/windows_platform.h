// The platform of a Windows host, with the wide-character Win32 calls. DOS
// paths become host paths as HostPathResolver says (KELNO_DRIVE_<L>, and a
// letter without one is the Windows drive of that letter when it exists).
//
// Its host paths take the three forms of windows_paths.h: the resolver's
// inside, the wide one at each Win32 call, the shown one in messages.
//
// Ctrl-C and Ctrl-Break end the process with 130, a closed console window,
// a logoff or a shutdown with 129 (as SIGINT and SIGHUP on POSIX), once its
// live temporary files are removed; while it waits for a watched file,
// they only end the wait (windows_stops).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/directory_locks.h"
#include "host/file_books.h"
#include "host/host_paths.h"
#include "host/windows_stops.h"
#include "platform/platform.h"

namespace kelno {

// The resolver's host, and the lock walk's, is the platform itself, as on
// POSIX: its environment() is the one the drive map is read from.
class WindowsPlatform : public Platform, private DirectoryLockHost {
 public:
  // `workingDirectory` is the host directory that relative paths and the
  // current drive are taken from; empty means the process's own.
  explicit WindowsPlatform(std::string workingDirectory = {});
  ~WindowsPlatform() override;
  WindowsPlatform(const WindowsPlatform&) = delete;
  WindowsPlatform& operator=(const WindowsPlatform&) = delete;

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
  bool environmentIgnoresCase() override { return true; }  // as Windows looks names up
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
  void takeHangUpAsRun() override {}  // Windows has no hang-up that a run could be asked by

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
  // The host path of a DOS path (see HostPathResolver::hostPath), in the
  // resolver's form (UTF-8, forward slashes).
  std::optional<std::string> hostPath(std::string_view dosPath) { return paths_.hostPath(dosPath); }
  // How many times a directory's entries have been read (see
  // HostPathResolver::listingsRead).
  uint64_t listingsRead() const { return paths_.listingsRead(); }

 protected:
  // Keeps, as the last failure, that a file written for DOS path `path`
  // failed for `reason` (a write, a flush or its close).
  void noteWriteFailure(std::string_view path, const char* reason) { noteFailure(path, paths_.hostPath(path), reason); }
  // A mapped drive's root as a full path; a letter without a variable is
  // the Windows drive of that letter, where one exists.
  std::optional<std::string> driveRootOf(char letter, std::optional<std::string> mapped) override;

 private:
  std::string realDirectory(const std::string& path) override;
  std::optional<DirectoryStamp> directoryStamp(const std::string& directory) override;
  bool listDirectory(const std::string& directory, DirectoryNames& names, DirectoryStamp* stamp,
                     std::unique_ptr<OpenDirectory>* open) override;
  std::optional<std::string> hostName(std::string_view dosName) override;
  int64_t clockSeconds() override;

  // Keeps what a failed status, open, create or rename of `path` found; false.
  bool noteFailure(std::string_view path, const std::optional<std::string>& hostPath, const std::string& reason);
  // noteFailure with the reason of Win32 error `error`.
  bool noteError(std::string_view path, const std::optional<std::string>& hostPath, unsigned long error);
  // openRead, with FILE_FLAG_OPEN_REPARSE_POINT when `noLink`.
  std::unique_ptr<ReadFile> openReadWith(std::string_view path, FileError* error, bool noLink);
  // A MoveFileEx that waits out another program holding `to` (or `from`)
  // open, for a while; the Win32 error, 0 when it moved.
  unsigned long moveRetryingWhileOpen(const std::string& from, const std::string& to, unsigned long flags);
  // Moves the old file at `to` to a free temporary name of its own beside
  // it; that name's host path, or none with the error in `error`.
  std::optional<std::string> moveAside(const std::string& to, unsigned long* error);
  // The lock is a named mutex, by the directory's final path.
  LockResult lockDirectoryAt(const std::string& directory, bool probe) override;
  bool directoryExists(const std::string& path) override;
  // The next name of this run's own for a temporary file: an 8.3 name.
  std::string nextTemporaryName();
  void writeOut(std::string_view bytes);
  // Writes bytes to the output or error handle: as characters on a console.
  bool writeHandle(void* handle, bool console, std::string_view bytes);

  // The host's single wait of the watch, for waitForQuietChange.
  class DirectoryWait;
  // Watches the directory of watchedDosPath_ as it resolves now.
  bool addWatch(std::string* reason);

  // What the watch compares to see the watched file changed: the directory's
  // notification says only that something in it did.
  struct WatchedState {
    bool exists = false;
    uint64_t size = 0;
    uint64_t written = 0;
    uint64_t created = 0;
    bool operator==(const WatchedState&) const = default;
  };
  WatchedState watchedState() const;

  HostPathResolver paths_;
  DirectoryLocks lockWalk_{*this, paths_};
  WindowsLiveTemporaries live_;
  FileBooks books_;                    // the stop table and paths_, told of each file made, placed, removed
  bool followsProcess_ = false;        // the working directory is the process's own
  bool holdsStopsOncePlaced_ = false;  // this platform's watch asked for it, until it goes
  void* watch_ = nullptr;              // the change notification, on the file's directory
  std::string watchedPath_;            // the watched file's host path
  std::string watchedDosPath_;         // and its DOS path
  std::string watchedDirectory_;       // the host directory watched
  std::optional<std::pair<uint64_t, uint64_t>> watchedIdentity_;  // which one it was: volume, file index
  WatchedState watched_;
  std::string consoleBuffer_;
  bool consoleIsTerminal_ = false;
  bool errorIsConsole_ = false;
  bool consoleSequences_ = false;  // the console takes escape sequences itself
  bool consoleFailed_ = false;
  struct HeldLock {
    void* mutex;
    std::wstring name;
  };
  std::vector<HeldLock> locks_;
  uint64_t temporarySequence_ = 0;  // the next temporary name, per run its own
  FileFailure failure_;
};

}  // namespace kelno
