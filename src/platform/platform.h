// Everything the program needs of the operating system. Nothing above this
// interface touches the host: paths are DOS paths ("C:\RA\USERS.BBS"), and the
// host's implementation turns each one into a host path when it is used.
//
// Each host implements it in src/host (PosixPlatform, WindowsPlatform; the
// build picks one as HostPlatform, and only main() names it). What every
// host promises here is pinned once by tests/host/platform_contract_test.cpp,
// run on each host; what one host alone has, by that host's own tests.
//
// src/platform itself holds this interface, the platforms that stand on
// another one (forwarding_platform.h passes every call on; dry_run_platform.*
// is the check's, which reads below and writes nothing), a write file in
// memory (memory_write_file.*), the form of the temporary names every
// implementation gives (temporary_names.*), and plain ground that knows no
// host: text (ascii, cp437, utf8, fixed_text, shown_text), DOS path syntax
// (dos_path), files over this interface (record_reader, text_file,
// replacement_file), the console's messages and the run's ends (console,
// progress_line, exit_code, log_line), the compiler's printf format check
// (printf_format) and the program's own time-zone rule (local_time).
//
// A new call is pure virtual, with no default body: the build then fails
// until PosixPlatform, WindowsPlatform, ForwardingPlatform, DryRunPlatform
// (which decides every call itself: a forwarded write would write during a
// check) and the fuzzers' MemoryPlatform implement it. The default Linux
// build compiles all but WindowsPlatform, which tools/test_windows.sh builds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelno {

struct LocalDate {
  int year = 0;   // four digits
  int month = 0;  // 1-12
  int day = 0;    // 1-31
};

// The host's clock at one moment: seconds since 1970 UTC, and how far the
// host's own local time (its zone setting) is east of UTC then.
struct HostClock {
  int64_t utcSeconds = 0;
  int64_t secondsEast = 0;
};

struct LocalDateTime {
  int year = 0;
  int month = 0;  // 1-12
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

struct FileStatus {
  uint64_t size = 0;
  bool regular = false;    // a plain file, not a directory or device
  LocalDateTime modified;  // local time of the last change
};

// "Missing" (no such file, no such drive, or a path DOS could not form) is
// kept apart from "Failed" (it exists but cannot be used) all the way up.
enum class FileError { kNone, kMissing, kFailed };

// How the last status, open, create or rename of a file failed: its DOS
// path, the host path it became (empty when it became none) and the host's
// reason. All empty when that call succeeded.
struct FileFailure {
  std::string path;  // empty: nothing has failed
  std::string hostPath;
  std::string reason;
};

// What stands at a path on the host, for the check's report.
enum class PathState {
  kRegular,  // a plain file
  kDirectory,
  kOther,       // a FIFO, device or socket
  kMissing,     // nothing
  kUnreadable,  // a plain file that cannot be opened for reading
  kNoHostPath,  // the path names a drive that is not mapped, or no DOS path
};

struct PathDescription {
  std::string hostPath;  // empty for kNoHostPath
  PathState state = PathState::kNoHostPath;
  uint64_t size = 0;  // of a plain file
  // The run is the superuser's and another user owns what stands there: a
  // file it creates would be the superuser's, and the BBS could not read it.
  bool ownedByAnother = false;
  std::string owner;  // then the owner's user name ("#1000" for a number without one)
  // Why a plain file there cannot be replaced or removed whatever the
  // directory allows ("immutable", "append-only", "the read-only
  // attribute"); empty when nothing of the file's own stands in the way.
  std::string unchangeable;
  // The DOS path's own text taken as a host path (backslashes as slashes),
  // when it names an existing entry that hostPath is not: a host path given
  // where the program expects a DOS one.
  std::string hostLookalike;
};

// What a try for a directory's lock found.
enum class LockState {
  kTaken,        // this platform holds it (now or already)
  kHeld,         // another run holds it
  kUnavailable,  // no lock can be had there: runs are not kept apart
};

struct LockResult {
  LockState state = LockState::kTaken;
  std::string reason;  // for kUnavailable: the directory and the host's reason
};

// How a wait for a watched file ended.
enum class WatchEvent {
  kChanged,
  kRunAsked,      // a run now was asked for (a hang-up, SIGHUP, on POSIX)
  kWatchedAgain,  // the watched directory went, and the one at its path now is watched
  kStopped,       // a stop from outside (a signal on POSIX, a console event on Windows)
  kUnavailable,   // the watch failed (its directory gone for good, a host fault)
};

class ReadFile {
 public:
  virtual ~ReadFile() = default;
  // Reads up to `n` bytes; fewer only at the end of the file, which is where
  // it ended when it was opened. Returns the count read (0 at the end) or -1
  // on an error.
  virtual long long read(void* buffer, std::size_t n) = 0;
  // Status of the open file: its size is at most the size it had when opened
  // (a host may give the status it took at the open).
  virtual bool status(FileStatus* out) = 0;
  // Moves to `offset` bytes from the start.
  virtual bool seek(uint64_t offset) = 0;
};

class WriteFile {
 public:
  virtual ~WriteFile() = default;
  // Returns false once any write has failed.
  virtual bool write(std::string_view bytes) = 0;
  // Pushes everything written so far to the disk; false on failure.
  virtual bool sync() = 0;
  // Flushes and closes; false if anything since the open failed. Further
  // calls do nothing and return the same result.
  virtual bool close() = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Console: bytes to standard output exactly as given (a terminal may show
  // them translated). Clear screen does nothing when output is not a terminal.
  virtual void writeConsole(std::string_view bytes) = 0;
  virtual void clearScreen() = 0;
  // Pushes out buffered console bytes; false if output failed.
  virtual bool flushConsole() = 0;
  // Whether standard output is a terminal, where someone watches the lines.
  virtual bool consoleIsTerminal() = 0;
  // A line of the program's own to standard error (a quiet run's log line, a
  // usage fault, a directory that cannot be entered), exactly as given, after
  // the console's bytes are pushed out.
  virtual void writeError(std::string_view line) = 0;
  // Milliseconds since some fixed moment, never going back: for pacing the
  // console's redraws, not for dates.
  virtual uint64_t monotonicMilliseconds() = 0;

  // System facts.
  virtual int currentDrive() = 0;  // 0 = A
  virtual LocalDate today() = 0;
  // Now, by the host's clock and zone: the zone that gives today and the
  // dates of files, which the program's own time rule may not match.
  virtual HostClock hostClock() = 0;
  virtual std::optional<std::string> environment(const char* name) = 0;
  // Whether environment() finds a name whatever its letter case (Windows),
  // so that "KELNO_DRIVE_c" is the variable "KELNO_DRIVE_C" too.
  virtual bool environmentIgnoresCase() = 0;
  // Makes host directory `directory` (relative: to the working directory)
  // the working directory, which relative paths, the current drive and the
  // history directory are taken from. False, with the host's reason, when it
  // cannot be entered.
  virtual bool changeDirectory(std::string_view directory, std::string* reason) = 0;

  // Free space of drive `drive` (1 = A) in whole kilobytes; none for a drive
  // that does not exist or cannot be queried.
  virtual std::optional<uint64_t> freeKilobytes(int drive) = 0;
  // Free space in whole kilobytes of the file system that holds the
  // directory of `path` (a DOS path), which may be another disk than its
  // drive's root (a mount); none where it cannot be asked.
  virtual std::optional<uint64_t> freeKilobytesOf(std::string_view path) = 0;

  // One run at a time per history directory (the current directory, which
  // holds kelno.dat). Takes its lock without waiting and keeps it until the
  // platform is gone; kTaken at once if this platform holds it already.
  // kHeld only while another run holds it. Where no lock can be had (a file
  // system without locks, a directory that cannot be opened) the run goes on
  // unlocked: kUnavailable.
  virtual LockResult tryLockHistoryDirectory() = 0;
  // The same lock on each directory that holds one of `paths` (DOS paths),
  // taken in the order of their host paths, so that runs which share some of
  // them cannot wait on each other; a directory this platform holds already
  // (the history directory) is not locked again. Stops at the first that
  // another run holds (kHeld): those before it stay locked and a later call
  // goes on from there. One without a lock to be had is passed over, and the
  // result is kUnavailable with the first such reason.
  virtual LockResult tryLockDirectoriesOf(const std::vector<std::string>& paths) = 0;
  // What the two calls above would find now, for the history directory and
  // then the directories of `paths`, keeping none: kUnavailable with the
  // first reason where no lock can be had; else kHeld, with the first host
  // directory another run holds as the reason; else kTaken.
  virtual LockResult probeDirectoryLocks(const std::vector<std::string>& paths) = 0;
  // Gives back every directory lock this platform holds: the end of one run
  // of several.
  virtual void releaseDirectoryLocks() = 0;
  virtual void sleepMilliseconds(int milliseconds) = 0;

  // Watching a file for changes: the directory that holds `path` (a DOS
  // path) is watched, so a file replaced or made anew is seen as one
  // changed. False, with the host's reason, when it cannot be watched.
  virtual bool watchFile(std::string_view path, std::string* reason) = 0;
  // Waits for a change of the watched file and then for `quietMilliseconds`
  // without another (several changes close together are one; a burst that
  // never pauses ends 30 s after its first change; where the host sees the
  // file closed after a write, a short quiet time follows that close instead).
  // kStopped when a stop signal came meanwhile: it is taken, and does not end
  // the process; kRunAsked at once for a run asked for (takeHangUpAsRun) since
  // the last wait. A watched directory that is removed, moved or replaced is
  // followed: the one that stands at its path (found afresh) is watched as
  // soon as there is one (kWatchedAgain); none within 60 s is kUnavailable,
  // the reason naming the directory. The directories listed so far are
  // forgotten as the wait ends: the next run finds every path afresh.
  virtual WatchEvent waitForChange(int quietMilliseconds, std::string* reason) = 0;
  // For a watch, from its first run on: a hang-up (SIGHUP on POSIX; Windows
  // has none) no longer stops the process but asks for a run, which the next
  // wait gives at once (kRunAsked): one that comes during a run asks for one
  // more run.
  virtual void takeHangUpAsRun() = 0;
  // For a watch, from its first run on: a stop signal that comes once a file
  // is placed (replaceFile, replaceFilePair) is held until the next temporary
  // file is made, which it then ends as a stop during a run does, or until
  // waitForChange takes it (kStopped). So a stop between a run's last file
  // and the wait ends the watch as one during the wait does.
  virtual void holdStopsOncePlaced() = 0;

  // Files, by DOS path. The BBS's files are shared with the BBS itself, so
  // opens never lock anything (on Windows they share reading, writing and
  // deleting).
  virtual FileError fileStatus(std::string_view path, FileStatus* out) = 0;
  // Opens a regular file for reading, without ever waiting: anything else (a
  // directory, device, FIFO or socket) fails as kFailed. Reads stop at the
  // size the file had when it was opened. Console output is pushed out first.
  virtual std::unique_ptr<ReadFile> openRead(std::string_view path, FileError* error) = 0;
  // Opens as openRead does, but a link at the path itself is not followed:
  // it fails as kFailed, dangling or not, and so does a file of more than
  // one name (a hard link: another file's bytes under this name). For the program's own files, which
  // nobody links on purpose; the BBS's files may be links (a directory or
  // disk linked into an emulator's drive) and are opened with openRead.
  virtual std::unique_ptr<ReadFile> openReadNoLink(std::string_view path, FileError* error) = 0;
  // Creates a new empty file under a name of its own in the directory of
  // `target`, exclusively and without following a link, and gives its DOS
  // path in `path`. Null when nothing can be created there for `target`.
  // When a plain file stands at `target` (a link is not followed), the new
  // one takes its mode and, where the run may give them, its owner and group:
  // the file that replaces it is used by the BBS as that one was.
  virtual std::unique_ptr<WriteFile> createTemporaryFile(std::string_view target, std::string* path) = 0;
  // Renames `from` over `to` in one step. A link at `to` is replaced, not
  // followed.
  virtual bool replaceFile(std::string_view from, std::string_view to) = 0;
  // Renames `from` over `to` and `secondFrom` over `secondTo` as a pair: both
  // or neither. When the second cannot be placed, `to` is as it was (its old
  // file, or missing) and `from` holds the new file again; only a first name
  // whose old file the host cannot move aside safely (no exchange on the
  // file system, a link at `to` on Windows) stays replaced. A link at either
  // name is replaced, what it points to never moved or removed; a file with
  // Windows' read-only attribute is not replaced. A stop of the run waits
  // until the pair is placed.
  virtual bool replaceFilePair(std::string_view from, std::string_view to, std::string_view secondFrom,
                               std::string_view secondTo) = 0;
  // Removes a plain file of one name (a temporary of the run's own, a
  // leftover): a link there, or a file that has another name too, is left
  // as it is (false), and what a link points to is never touched.
  virtual bool removeFile(std::string_view path) = 0;
  // The temporary files that runs ended by force (killed, a power cut)
  // left in the directory of `path`: plain files of one name (no link, no
  // second name of another file) under names of the form
  // createTemporaryFile gives, unchanged for over an hour. Their DOS paths.
  virtual std::vector<std::string> leftoverTemporaries(std::string_view path) = 0;
  // Pushes the entries of the directory that holds `path` (a rename into
  // it) to the disk; false on failure.
  virtual bool syncDirectoryOf(std::string_view path) = 0;
  // Why the run could not create a file in the directory that holds `path`
  // and rename it there, as this user: the directory's host path and the
  // host's reason ("/srv/bbs/TXT: Permission denied"). Empty when it could,
  // and when that directory is missing or no directory. Creates nothing.
  virtual std::string directoryWriteFault(std::string_view path) = 0;
  // The run leaves out its write of `path`: the file holds those bytes
  // already. Nothing is done to the file; a platform that records the run's
  // files (a check's) lists it as a write.
  virtual void keepFile(std::string_view path) = 0;
  // How the last status, open, create or rename failed, for the log line
  // of the fault it causes.
  virtual FileFailure lastFailure() = 0;

  // The DOS path that names host directory `hostDirectory` (relative: to
  // the working directory), through the drive map: for a directory given by
  // its host path (the web page's), so that its files go through the calls
  // above. None, with the reason, when it is no directory or no drive holds it.
  virtual std::optional<std::string> dosPathOfHostDirectory(std::string_view hostDirectory, std::string* reason) = 0;

  // The host path of a DOS path and what stands there. Opens nothing but a
  // plain file (to see whether it can be read) and never blocks.
  virtual PathDescription describePath(std::string_view path) = 0;
};

}  // namespace kelno
