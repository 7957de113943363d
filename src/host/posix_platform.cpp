#include "host/posix_platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <linux/fs.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>

#include "host/directory_locks.h"
#include "host/posix_stops.h"
#include "host/quiet_wait.h"
#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/temporary_names.h"

namespace kelno {

namespace {

constexpr std::size_t kConsoleBlock = 64 * 1024;
constexpr std::size_t kWriteBlock = 64 * 1024;
constexpr const char* kSecondName =
    "a file with more than one name (a hard link), which this file is never read through";

// A directory standing at `path` itself, not one a link there leads to.
bool isDirectoryAt(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// How the first file of a pair was put in place, and so how it is undone.
enum class Placed {
  kNot,
  kExchanged,  // swapped with the old file, which now has the temporary name
  kRenamed,    // renamed into a name that was free
  kReplaced,   // renamed over the old file: a file system without exchange
};

Placed notPlaced(int reason) {
  errno = reason;
  return Placed::kNot;
}

// Puts `from` at `to`, the first of a pair whose second goes to `secondTo`;
// errno says why not.
Placed placeFirst(const std::string& from, const std::string& to, const std::string& secondTo) {
  struct stat st {};
  if (lstat(to.c_str(), &st) != 0) return std::rename(from.c_str(), to.c_str()) == 0 ? Placed::kRenamed : Placed::kNot;
  // A rename over a directory fails; an exchange would move it away.
  if (S_ISDIR(st.st_mode)) return notPlaced(EISDIR);
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) return Placed::kExchanged;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Placed::kNot;
  // No exchange on this file system: the old file cannot be put back, so the
  // second name is looked at before it goes. A directory there is what stops
  // a rename; anything else stops the first one too.
  if (isDirectoryAt(secondTo)) return notPlaced(EISDIR);
  return std::rename(from.c_str(), to.c_str()) == 0 ? Placed::kReplaced : Placed::kNot;
}

// Puts the old file (or no file) back at `to`, the new one at `from`. A file
// renamed over the old one cannot be undone; the check before the first
// rename is what keeps that from being needed.
void undoFirst(Placed placed, const std::string& from, const std::string& to) {
  if (placed == Placed::kExchanged) {
    renameat2(AT_FDCWD, to.c_str(), AT_FDCWD, from.c_str(), RENAME_EXCHANGE);
  } else if (placed == Placed::kRenamed) {
    std::rename(to.c_str(), from.c_str());
  }
}

// Where this run's temporary names start: from its process id and the time.
uint64_t firstTemporaryNumber() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return temporaryNameStart((static_cast<uint64_t>(getpid()) << 32) ^ static_cast<uint64_t>(now.tv_nsec) ^
                            (static_cast<uint64_t>(now.tv_sec) << 20));
}

// With a standard descriptor closed, the first file opened would take its
// number: the console would be written into a bulletin. Each closed one is
// opened on /dev/null instead, before anything else is opened.
void openStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      ::close(opened);
    }
  }
}

uint64_t clockMilliseconds() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

// errno to the program's kinds of failure, in one place.
FileError errorKind(int err) {
  return (err == ENOENT || err == ENOTDIR || err == ENAMETOOLONG) ? FileError::kMissing : FileError::kFailed;
}

LocalDateTime localDateTime(time_t t) {
  struct tm tm {};
  localtime_r(&t, &tm);
  return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void fillStatus(const struct stat& st, FileStatus* out) {
  out->size = static_cast<uint64_t>(st.st_size);
  out->regular = S_ISREG(st.st_mode);
  out->modified = localDateTime(st.st_mtime);
}

bool writeAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// A regular file as it was when opened: what the BBS appends while it is
// read lies past its end, and its status is the one taken at the open (a
// scan opens thousands of header files: no second fstat each).
class PosixReadFile : public ReadFile {
 public:
  // `failed` is told the system's reason of a read that fails.
  PosixReadFile(int fd, const struct stat& opened, std::function<void(const char*)> failed)
      : fd_(fd), size_(static_cast<uint64_t>(opened.st_size)), opened_(opened), failed_(std::move(failed)) {}
  ~PosixReadFile() override { ::close(fd_); }

  long long read(void* buffer, std::size_t n) override {
    if (position_ >= size_) return 0;
    if (n > size_ - position_) n = static_cast<std::size_t>(size_ - position_);
    std::size_t got = 0;
    char* p = static_cast<char*>(buffer);
    while (got < n) {
      const ssize_t r = ::read(fd_, p + got, n - got);
      if (r < 0) {
        if (errno == EINTR) continue;
        failed_(std::strerror(errno));
        return -1;
      }
      if (r == 0) break;
      got += static_cast<std::size_t>(r);
    }
    position_ += got;
    return static_cast<long long>(got);
  }

  bool status(FileStatus* out) override {
    fillStatus(opened_, out);
    return true;
  }

  bool seek(uint64_t offset) override {
    if (offset > static_cast<uint64_t>(LLONG_MAX)) return false;
    if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
    position_ = offset;
    return true;
  }

 private:
  int fd_;
  uint64_t size_;
  struct stat opened_;
  std::function<void(const char*)> failed_;
  uint64_t position_ = 0;
};

class PosixWriteFile : public WriteFile {
 public:
  // `failed` is told the system's reason of the first write, sync or close that fails.
  PosixWriteFile(int fd, std::function<void(const char*)> failed) : fd_(fd), failed_(std::move(failed)) {}
  ~PosixWriteFile() override { close(); }

  bool write(std::string_view bytes) override {
    if (fd_ < 0) return false;
    buffer_.append(bytes);
    if (buffer_.size() >= kWriteBlock) flush();
    return ok_;
  }

  bool sync() override {
    if (fd_ < 0) return false;
    flush();
    if (fsync(fd_) != 0 && errno != EINVAL) fail(errno);
    return ok_;
  }

  bool close() override {
    if (fd_ < 0) return ok_;
    flush();
    if (::close(fd_) != 0) fail(errno);
    fd_ = -1;
    return ok_;
  }

 private:
  void flush() {
    if (!buffer_.empty() && !writeAll(fd_, buffer_.data(), buffer_.size())) fail(errno);
    buffer_.clear();
  }
  void fail(int error) {
    if (ok_) failed_(std::strerror(error));
    ok_ = false;
  }

  int fd_;
  std::function<void(const char*)> failed_;
  bool ok_ = true;
  std::string buffer_;
};

// A directory kept open by a listing, for opens relative to it.
class PosixDirectory : public OpenDirectory {
 public:
  explicit PosixDirectory(int fd) : fd_(fd) {}
  ~PosixDirectory() override { ::close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The descriptor to open a file relative to: every directory that this
// platform's resolver keeps open is one this platform opened.
int descriptorOf(const OpenDirectory* directory) {
  return directory ? static_cast<const PosixDirectory*>(directory)->fd() : AT_FDCWD;
}

DirectoryStamp stampOf(const struct stat& st) { return DirectoryStamp{st.st_mtim.tv_sec, st.st_mtim.tv_nsec}; }

// How much room the names of a directory of `size` bytes want. Its size is
// about that of its entries, a third of it names (ext4: eight bytes of header
// per entry, names padded to four). A directory that once held far more
// entries keeps its size: only a few MiB of it are taken as a hint.
void reserveFor(DirectoryNames& names, off_t size) {
  constexpr std::size_t kHintCap = std::size_t{4} << 20;
  const std::size_t hint = size <= 0                                ? 0
                           : static_cast<uint64_t>(size) > kHintCap ? kHintCap
                                                                    : static_cast<std::size_t>(size);
  names.reserve(hint / 24, hint / 3);
}

// 0 when `path` is a directory the run may enter, else the errno of why not.
int whyNotEnterable(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  return faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// The process's working directory when `given` is empty.
std::string orProcessDirectory(std::string given) {
  if (!given.empty()) return given;
  char* cwd = getcwd(nullptr, 0);
  std::string directory = cwd ? cwd : ".";
  std::free(cwd);
  return directory;
}

// The new file takes the owner, group and permissions of the plain file it
// replaces, as a file written over in place keeps them: a bulletin of the
// BBS's user stays readable by the BBS after a run as root. Only the
// superuser may give a file away, and a user only to a group of its own:
// what cannot be kept is the run's, and the old mode applies all the same.
// The mode comes after the owner, which may clear its set-id bits.
void takeOwnerAndMode(int fd, const struct stat& old) {
  struct stat now {};
  if (fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
      fchown(fd, old.st_uid, old.st_gid) != 0 && now.st_gid != old.st_gid) {
    (void)!fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  fchmod(fd, old.st_mode & 0777);
}

// The access ACL of the plain file at `old` (a named user's or group's
// access beyond the mode), given to the new file open as `fd`, after its
// mode: the mode's group bits are the ACL's mask. A file system without
// ACLs, or a file without one, has nothing to give.
void takeAccessAcl(int fd, const std::string& old) {
  constexpr const char* kAccessAcl = "system.posix_acl_access";
  char small[512];
  std::vector<char> large;
  char* acl = small;
  ssize_t n = lgetxattr(old.c_str(), kAccessAcl, small, sizeof(small));
  if (n < 0 && errno == ERANGE) {
    const ssize_t size = lgetxattr(old.c_str(), kAccessAcl, nullptr, 0);
    if (size <= 0) return;
    large.resize(static_cast<std::size_t>(size));
    acl = large.data();
    n = lgetxattr(old.c_str(), kAccessAcl, acl, large.size());
  }
  if (n > 0) (void)!fsetxattr(fd, kAccessAcl, acl, static_cast<std::size_t>(n), 0);
}

bool syncHostDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // A file system that cannot sync a directory (EINVAL) has nothing to push.
  const bool ok = fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return ok;
}

}  // namespace

PosixPlatform::PosixPlatform(std::string workingDirectory)
    : paths_(*this, orProcessDirectory(workingDirectory)),
      books_(paths_, liveTemporaries()),
      followsProcess_(workingDirectory.empty()) {
  openStandardDescriptors();
  installStopHandler();
  temporarySequence_ = firstTemporaryNumber();
  // A closed pipe on standard output is an output failure, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  consoleIsTerminal_ = isatty(STDOUT_FILENO) == 1;
  if (consoleIsTerminal_) {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    consoleUtf8_ = codeset && std::strcmp(codeset, "UTF-8") == 0;
  }
}

PosixPlatform::~PosixPlatform() {
  flushConsole();
  releaseDirectoryLocks();
  if (watchFd_ >= 0) ::close(watchFd_);
  // A stop held since the last file was placed ends the process as it
  // would have then.
  if (holdsStopsOncePlaced_) kelno::holdStopsOncePlaced(false);
  endStopsHeldSincePlaced();
  if (takesHangUp_) giveHangUpBack();
}

void PosixPlatform::writeOut(std::string_view bytes) {
  if (!consoleUtf8_) {
    consoleBuffer_.append(bytes);
  } else {
    appendCp437AsUtf8(consoleBuffer_, bytes);
  }
  if (consoleBuffer_.size() >= kConsoleBlock) flushConsole();
}

void PosixPlatform::writeConsole(std::string_view bytes) { writeOut(bytes); }

void PosixPlatform::writeError(std::string_view line) {
  flushConsole();
  writeAll(STDERR_FILENO, line.data(), line.size());
}

bool PosixPlatform::noteFailure(std::string_view path, const std::optional<std::string>& hostPath, const char* reason) {
  failure_ = FileFailure{std::string(path), hostPath.value_or(std::string()), reason};
  return false;
}

void PosixPlatform::clearScreen() {
  if (consoleIsTerminal_) writeOut("\x1b[2J\x1b[H");
}

bool PosixPlatform::flushConsole() {
  if (!consoleBuffer_.empty()) {
    if (!writeAll(STDOUT_FILENO, consoleBuffer_.data(), consoleBuffer_.size())) consoleFailed_ = true;
    consoleBuffer_.clear();
  }
  return !consoleFailed_;
}

uint64_t PosixPlatform::monotonicMilliseconds() { return clockMilliseconds(); }

std::optional<std::string> PosixPlatform::environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

LocalDate PosixPlatform::today() {
  const LocalDateTime now = localDateTime(std::time(nullptr));
  return LocalDate{now.year, now.month, now.day};
}

HostClock PosixPlatform::hostClock() {
  const time_t now = std::time(nullptr);
  struct tm tm {};
  localtime_r(&now, &tm);
  return HostClock{static_cast<int64_t>(now), static_cast<int64_t>(tm.tm_gmtoff)};
}

bool PosixPlatform::directoryExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The lock is on the directory itself: a crash leaves no lock file behind.
LockResult PosixPlatform::lockDirectoryAt(const std::string& directory, bool probe) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const char* why = std::strerror(errno);  // before a string is built
    return {LockState::kUnavailable, directory + ": " + why};
  }
  if (holdsLockOn(fd)) {
    ::close(fd);
    return {};
  }
  // A probe's shared lock is given back at once; only a run's is kept.
  if (flock(fd, (probe ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return {LockState::kHeld, probe ? directory : std::string()};
    return {LockState::kUnavailable, directory + ": " + std::strerror(error)};
  }
  if (probe) {
    ::close(fd);
  } else {
    lockFds_.push_back(fd);
  }
  return {};
}

bool PosixPlatform::holdsLockOn(int fd) const {
  struct stat opened {};
  if (fstat(fd, &opened) != 0) return false;
  return std::any_of(lockFds_.begin(), lockFds_.end(), [&](int held) {
    struct stat locked {};
    return fstat(held, &locked) == 0 && locked.st_dev == opened.st_dev && locked.st_ino == opened.st_ino;
  });
}

void PosixPlatform::releaseDirectoryLocks() {
  for (const int fd : lockFds_) ::close(fd);  // releases the directory
  lockFds_.clear();
}

void PosixPlatform::sleepMilliseconds(int milliseconds) {
  struct timespec left {
    milliseconds / 1000, (milliseconds % 1000) * 1000000L
  };
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// The directory is watched, not the file: the BBS may write the file anew
// or rename another over it, and a watch on the old file would see nothing.
bool PosixPlatform::watchFile(std::string_view path, std::string* reason) {
  watchedPath_.assign(path);
  return addWatch(reason);
}

bool PosixPlatform::addWatch(std::string* reason) {
  const std::optional<std::string> host = paths_.hostPath(watchedPath_);
  if (!host) {
    *reason = watchedPath_ + ": no host path";
    return false;
  }
  const std::string directory = hostDirectoryPart(*host);
  if (watchFd_ < 0) watchFd_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  // The directory's own removal or move ends its watch: the one at its path
  // afterwards is another directory.
  constexpr uint32_t kChanges =
      IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
  const int watch = watchFd_ < 0 ? -1 : inotify_add_watch(watchFd_, directory.c_str(), kChanges | IN_ONLYDIR);
  struct stat st {};
  if (watch < 0 || stat(directory.c_str(), &st) != 0) {
    const char* why = std::strerror(errno);  // before a string is built
    *reason = directory + ": " + why;
    return false;
  }
  watchDescriptor_ = watch;
  watchedDirectory_ = directory;
  watchedDevice_ = st.st_dev;
  watchedInode_ = st.st_ino;
  watchedName_ = host->substr(directory.size());
  return true;
}

void PosixPlatform::holdStopsOncePlaced() {
  holdsStopsOncePlaced_ = true;
  kelno::holdStopsOncePlaced(true);
}

void PosixPlatform::takeHangUpAsRun() {
  takesHangUp_ = true;
  kelno::takeHangUpAsRun();
}

// One wait of the watch: a stop signal (read from `signals`) or an event of
// the watched directory (read from watch_).
class PosixPlatform::DirectoryWait : public HostWait {
 public:
  DirectoryWait(PosixPlatform& platform, int signals) : platform_(platform), signals_(signals) {}

  uint64_t milliseconds() override { return clockMilliseconds(); }

  HostWake waitOnce(int milliseconds) override {
    // A hang-up during the run asked for one more; the signals are held.
    if (takeAskedRun()) return HostWake::kRunAsked;
    struct pollfd fds[2] = {{signals_, POLLIN, 0}, {platform_.watchFd_, POLLIN, 0}};
    const int ready = poll(fds, 2, milliseconds);
    if (ready < 0 && errno != EINTR) return HostWake::kUnavailable;
    if (ready <= 0) return HostWake::kTimeout;
    if (fds[0].revents & POLLIN) {
      struct signalfd_siginfo info {};
      if (::read(signals_, &info, sizeof(info)) == sizeof(info)) {
        return asksForRun(static_cast<int>(info.ssi_signo)) ? HostWake::kRunAsked : HostWake::kStop;
      }
    }
    if ((fds[1].revents & POLLIN) == 0) return HostWake::kTimeout;
    alignas(struct inotify_event) char buffer[4096];
    const ssize_t got = ::read(platform_.watchFd_, buffer, sizeof(buffer));
    HostWake wake = HostWake::kTimeout;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) wake = HostWake::kChange;  // events were lost: the file's may be among them
      // What is left of a directory watched before is passed over.
      if (event->wd != platform_.watchDescriptor_) continue;
      if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) return HostWake::kGone;
      if (event->len > 0 && equalIgnoreCase(event->name, platform_.watchedName_)) {
        // The file's last event decides: a close after its writes, or more to come.
        wake = (event->mask & IN_CLOSE_WRITE) ? HostWake::kClosed : HostWake::kChange;
      }
    }
    return wake;
  }

  // The same directory at the path: a parent replaced or renamed shows here
  // though the watched directory itself saw nothing.
  bool directoryStands() override {
    struct stat st {};
    return stat(platform_.watchedDirectory_.c_str(), &st) == 0 && st.st_dev == platform_.watchedDevice_ &&
           st.st_ino == platform_.watchedInode_;
  }

  bool watchAgain() override {
    if (platform_.watchDescriptor_ >= 0) inotify_rm_watch(platform_.watchFd_, platform_.watchDescriptor_);
    platform_.watchDescriptor_ = -1;
    platform_.paths_.forgetDirectories();
    std::string reason;
    return platform_.addWatch(&reason);
  }

 private:
  PosixPlatform& platform_;
  int signals_;
};

// The stop signals are held back and read from a signalfd while it waits:
// none ends the process then, and none that comes during a run is lost to it.
WatchEvent PosixPlatform::waitForChange(int quietMilliseconds, std::string* reason) {
  flushConsole();
  if (watchFd_ < 0) {
    *reason = "no file watched";
    return WatchEvent::kUnavailable;
  }
  QuietEnd end = QuietEnd::kUnavailable;
  {
    const StopSignalsHeld held;
    const int signals = openStopSignals(reason);
    if (signals < 0) return WatchEvent::kUnavailable;
    DirectoryWait wait(*this, signals);
    WatchTimes times = kWatchTimes;
    times.quiet = quietMilliseconds;
    end = waitForQuietChange(wait, times);
    ::close(signals);
  }
  // The next run's stops end it again.
  endStopsHeldSincePlaced();
  // The board may have changed while it waited: the next run looks afresh.
  paths_.forgetDirectories();
  if (end == QuietEnd::kGone) *reason = goneReason(watchedDirectory_);
  if (end == QuietEnd::kUnavailable) *reason = "the watch of " + watchedName_ + " ended";
  return watchEventOf(end);
}

std::optional<uint64_t> PosixPlatform::freeKilobytes(int drive) {
  if (drive < 1 || drive > 26) return std::nullopt;
  const std::optional<std::string> root = driveRoot(static_cast<char>('A' + drive - 1));
  if (!root) return std::nullopt;
  struct statvfs vfs {};
  if (statvfs(root->c_str(), &vfs) != 0) return std::nullopt;
  const unsigned __int128 bytes = static_cast<unsigned __int128>(vfs.f_bavail) * vfs.f_frsize;
  const unsigned __int128 k = bytes / 1024;
  return k > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(k);
}

std::optional<uint64_t> PosixPlatform::freeKilobytesOf(std::string_view path) {
  const std::optional<std::string> host = paths_.hostPath(path);
  if (!host) return std::nullopt;
  struct statvfs vfs {};
  if (statvfs(hostDirectoryPart(*host).c_str(), &vfs) != 0) return std::nullopt;
  const unsigned __int128 k = static_cast<unsigned __int128>(vfs.f_bavail) * vfs.f_frsize / 1024;
  return k > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(k);
}

// The process itself moves only when the platform follows its directory; a
// platform over another directory (a test's) moves only its own.
bool PosixPlatform::changeDirectory(std::string_view directory, std::string* reason) {
  std::string target(directory);
  if (!target.starts_with('/')) target = paths_.workingDirectory() + "/" + target;
  const int error = followsProcess_ ? (chdir(target.c_str()) == 0 ? 0 : errno) : whyNotEnterable(target);
  if (error != 0) {
    *reason = std::strerror(error);
    return false;
  }
  paths_.setWorkingDirectory(followsProcess_ ? orProcessDirectory({}) : realDirectory(target));
  return true;
}

std::optional<std::string> PosixPlatform::dosPathOfHostDirectory(std::string_view hostDirectory, std::string* reason) {
  std::string target(hostDirectory);
  if (!target.starts_with('/')) target = paths_.workingDirectory() + "/" + target;
  struct stat st {};
  if (stat(target.c_str(), &st) != 0) {
    *reason = std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISDIR(st.st_mode)) {
    *reason = std::strerror(ENOTDIR);
    return std::nullopt;
  }
  std::optional<std::string> dos = paths_.dosPathOfDirectory(realDirectory(target));
  if (!dos) *reason = "on no DOS drive (map one to it with KELNO_DRIVE_<L>)";
  return dos;
}

std::optional<std::string> PosixPlatform::driveRootOf(char letter, std::optional<std::string> mapped) {
  // A relative drive variable is a directory below the working directory,
  // named so wherever a path on it is shown.
  if (mapped && !mapped->starts_with('/')) {
    std::string_view rest(*mapped);
    while (rest.starts_with("./")) rest.remove_prefix(2);
    if (rest == ".") rest = {};
    std::string root = paths_.workingDirectory();
    if (!rest.empty()) root.append(root.ends_with('/') ? "" : "/").append(rest);
    return root;
  }
  if (mapped) return mapped;
  if (letter == 'C') return std::string("/");
  return std::nullopt;
}

int64_t PosixPlatform::clockSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

std::string PosixPlatform::realDirectory(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string result(real);
  std::free(real);
  return result;
}

std::optional<DirectoryStamp> PosixPlatform::directoryStamp(const std::string& directory) {
  struct stat st {};
  if (stat(directory.c_str(), &st) != 0) return std::nullopt;
  return stampOf(st);
}

bool PosixPlatform::listDirectory(const std::string& directory, DirectoryNames& names, DirectoryStamp* stamp,
                                  std::unique_ptr<OpenDirectory>* open) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  DIR* dir = fstat(fd, &st) == 0 ? fdopendir(fd) : nullptr;
  if (!dir) {
    ::close(fd);
    return false;
  }
  *stamp = stampOf(st);
  const int kept = fcntl(dirfd(dir), F_DUPFD_CLOEXEC, 0);
  *open = kept >= 0 ? std::make_unique<PosixDirectory>(kept) : nullptr;
  reserveFor(names, st.st_size);
  while (const struct dirent* entry = readdir(dir)) names.add(entry->d_name);
  closedir(dir);
  return true;
}

FileError PosixPlatform::fileStatus(std::string_view path, FileStatus* out) {
  failure_ = {};
  const std::optional<std::string> host = paths_.hostPath(path);
  if (!host) {
    noteFailure(path, host, kNoHostPath);
    return FileError::kMissing;
  }
  struct stat st {};
  if (stat(host->c_str(), &st) != 0) {
    const int err = errno;
    noteFailure(path, host, std::strerror(err));
    return errorKind(err);
  }
  fillStatus(st, out);
  return FileError::kNone;
}

std::unique_ptr<ReadFile> PosixPlatform::openRead(std::string_view path, FileError* error) {
  return openReadWith(path, error, 0);
}

// A link at the path fails the open with ELOOP: a file that cannot be used.
std::unique_ptr<ReadFile> PosixPlatform::openReadNoLink(std::string_view path, FileError* error) {
  return openReadWith(path, error, O_NOFOLLOW);
}

std::unique_ptr<ReadFile> PosixPlatform::openReadWith(std::string_view path, FileError* error, int flags) {
  failure_ = {};
  FileError ignored;
  if (!error) error = &ignored;
  // A run that is killed while it reads has shown how far it got.
  flushConsole();
  const std::optional<HostPathResolver::HostFile> host = paths_.hostFile(path, false);
  if (!host) {
    *error = FileError::kMissing;
    noteFailure(path, std::nullopt, kNoHostPath);
    return nullptr;
  }
  // Only regular files hold BBS data. A FIFO would wait for a writer, a
  // device never ends, and DOS cannot open a directory as a file. The open
  // does not wait (O_NONBLOCK: a FIFO without a writer opens at once), and
  // what it opened is looked at before anything is read. O_NONBLOCK changes
  // nothing for the reads of a regular file, so it is left on.
  const int fd =
      ::openat(descriptorOf(host->directory), host->name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags);
  // The host path is made only when a failure names it: most opens succeed.
  const auto hostPath = [&] { return host->path.empty() ? paths_.hostPath(path) : host->path; };
  if (fd < 0) {
    const int err = errno;
    *error = errorKind(err);
    noteFailure(path, hostPath(), std::strerror(err));
    return nullptr;
  }
  struct stat st {};
  const bool plain = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // A second name of a file (a hard link) is a link too: it would read
  // another file's bytes as the program's own.
  const char* refused = !plain                                          ? "not a plain file"
                        : (flags & O_NOFOLLOW) != 0 && st.st_nlink != 1 ? kSecondName
                                                                        : nullptr;
  if (refused) {
    ::close(fd);
    *error = FileError::kFailed;
    noteFailure(path, hostPath(), refused);
    return nullptr;
  }
  *error = FileError::kNone;
  // A read that fails later is the file's last failure too, for the log.
  const auto failed = [this, dosPath = std::string(path)](const char* reason) {
    noteFailure(dosPath, paths_.hostPath(dosPath), reason);
  };
  return std::make_unique<PosixReadFile>(fd, st, failed);
}

std::string PosixPlatform::nextTemporaryName() { return temporaryName(temporarySequence_++); }

std::unique_ptr<WriteFile> PosixPlatform::createTemporaryFile(std::string_view target, std::string* path) {
  failure_ = {};
  const TemporaryTarget place = temporaryTargetOf(paths_, target);
  if (place.refused) {
    noteFailure(target, place.hostPath, place.refused);
    return nullptr;
  }
  const std::optional<std::string>& host = place.hostPath;
  const std::string& hostDirectory = place.hostDirectory;
  struct stat old {};
  const bool replacesFile = lstat(host->c_str(), &old) == 0 && S_ISREG(old.st_mode);
  // A stop held since the run's last file was placed ends the run now.
  endStopsHeldSincePlaced();
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::string name = nextTemporaryName();
    const StopSignalsHeld held;
    // O_EXCL: a name that exists, a link included, is never opened.
    const int fd = ::open((hostDirectory + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;  // another run's, or one a killed run left
      noteFailure(target, host, std::strerror(errno));
      return nullptr;
    }
    books_.temporaryCreated(hostDirectory + name);
    if (replacesFile) {
      takeOwnerAndMode(fd, old);
      takeAccessAcl(fd, *host);
    }
    path->assign(place.dosDirectory);
    path->append(name);
    // A failed write names the file it was for, as a failed create does.
    const std::string dosTarget(target);
    return std::make_unique<PosixWriteFile>(
        fd, [this, dosTarget, host](const char* reason) { noteFailure(dosTarget, host, reason); });
  }
  noteFailure(target, host, std::strerror(EEXIST));
  return nullptr;
}

bool PosixPlatform::replaceFile(std::string_view from, std::string_view to) {
  failure_ = {};
  const std::optional<std::string> hostFrom = paths_.hostPath(from);
  const std::optional<std::string> hostTo = paths_.hostPath(to);
  if (!hostFrom || !hostTo) return noteFailure(to, hostTo, kNoHostPath);
  const StopSignalsHeld held;
  if (std::rename(hostFrom->c_str(), hostTo->c_str()) != 0) return noteFailure(to, hostTo, std::strerror(errno));
  books_.placed(*hostFrom, *hostTo);
  return true;
}

bool PosixPlatform::replaceFilePair(std::string_view from, std::string_view to, std::string_view secondFrom,
                                    std::string_view secondTo) {
  failure_ = {};
  const std::optional<std::string> hostFrom = paths_.hostPath(from);
  const std::optional<std::string> hostTo = paths_.hostPath(to);
  const std::optional<std::string> hostSecondFrom = paths_.hostPath(secondFrom);
  const std::optional<std::string> hostSecondTo = paths_.hostPath(secondTo);
  if (!hostFrom || !hostTo) return noteFailure(to, hostTo, kNoHostPath);
  if (!hostSecondFrom || !hostSecondTo) return noteFailure(secondTo, hostSecondTo, kNoHostPath);
  const StopSignalsHeld held;
  const Placed first = placeFirst(*hostFrom, *hostTo, *hostSecondTo);
  if (first == Placed::kNot) {
    const int error = errno;
    return noteFailure(to, hostTo, std::strerror(error));
  }
  if (std::rename(hostSecondFrom->c_str(), hostSecondTo->c_str()) != 0) {
    const int error = errno;
    undoFirst(first, *hostFrom, *hostTo);
    if (first == Placed::kReplaced) {
      // Nothing to put back: the first file stays placed, its temporary gone.
      books_.placed(*hostFrom, *hostTo);
    }
    return noteFailure(secondTo, hostSecondTo, std::strerror(error));
  }
  books_.placed(*hostSecondFrom, *hostSecondTo);
  if (first == Placed::kExchanged) {
    ::unlink(hostFrom->c_str());  // the old file, swapped out
    books_.placedByExchange(*hostFrom);
  } else {
    books_.placed(*hostFrom, *hostTo);
  }
  return true;
}

// Only a plain file of one name goes: a temporary of this run, or a leftover
// of a run that stopped. A link or another file's second name under such a
// name is none of the program's, and is left as it is.
bool PosixPlatform::removeFile(std::string_view path) {
  const std::optional<std::string> host = paths_.hostPath(path);
  if (!host) return false;
  const std::string directory = hostDirectoryPart(*host);
  const std::string name = host->substr(directory.size());
  const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return false;
  const StopSignalsHeld held;
  struct stat st {};
  const bool removed = fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
                       st.st_nlink == 1 && unlinkat(dirFd, name.c_str(), 0) == 0;
  ::close(dirFd);
  if (removed) books_.removed(*host);
  return removed;
}

std::vector<std::string> PosixPlatform::leftoverTemporaries(std::string_view path) {
  std::vector<std::string> found;
  const std::optional<std::string> host = paths_.hostPath(path);
  DIR* dir = host ? opendir(hostDirectoryPart(*host).c_str()) : nullptr;
  if (!dir) return found;
  const time_t before = std::time(nullptr) - kLeftoverSeconds;
  while (const struct dirent* entry = readdir(dir)) {
    struct stat st {};
    if (!isTemporaryName(entry->d_name) || fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_mtime >= before) {
      continue;
    }
    found.push_back(std::string(dosDirectoryPart(path)).append(entry->d_name));
  }
  closedir(dir);
  std::sort(found.begin(), found.end());  // the listing's order is the disk's
  return found;
}

bool PosixPlatform::syncDirectoryOf(std::string_view path) {
  const std::optional<std::string> host = paths_.hostPath(path);
  return host && syncHostDirectory(hostDirectoryPart(*host));
}

namespace {

// A host directory as the sysop names it: without its final slash.
std::string shownDirectory(std::string directory) {
  if (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory;
}

// Another user's file in a sticky directory (a shared /tmp, say) cannot be
// renamed over by this user, though the directory lets anyone create.
bool stickyForeignFile(const struct stat& directory, const std::string& file) {
  struct stat st {};
  const uid_t user = geteuid();
  return (directory.st_mode & S_ISVTX) != 0 && user != 0 && directory.st_uid != user && lstat(file.c_str(), &st) == 0 &&
         st.st_uid != user;
}

}  // namespace

std::string PosixPlatform::directoryWriteFault(std::string_view path) {
  const std::optional<std::string> host = paths_.hostPath(path);
  if (!host) return {};
  const std::string directory = hostDirectoryPart(*host);
  struct stat st {};
  if (stat(directory.c_str(), &st) != 0) {
    // One that cannot even be reached (a closed directory above it) has a fault too.
    const int err = errno;
    return errorKind(err) == FileError::kMissing ? std::string()
                                                 : shownDirectory(directory) + ": " + std::strerror(err);
  }
  if (!S_ISDIR(st.st_mode)) return {};
  // As this user, by its effective ids and the directory's ACL where the
  // host keeps one: creating and renaming need both write and search.
  int err = faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
  struct statvfs vfs {};
  if (err == 0 && statvfs(directory.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0) err = EROFS;
  if (err != 0) return shownDirectory(directory) + ": " + std::strerror(err);
  if (stickyForeignFile(st, *host)) {
    return *host + ": " + std::strerror(EPERM) + " (another user's file in a directory with the sticky bit)";
  }
  return {};
}

namespace {

// The name of user `uid`, as sudo and runuser take it: "#uid" where the
// user database has none.
std::string userName(uid_t uid) {
  std::vector<char> buffer(4096);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name) {
    return found->pw_name;
  }
  std::string number("#");
  return number.append(std::to_string(uid));
}

// The file's own flags that keep a rename over it or its removal from
// succeeding, whoever runs: immutable, append-only (chattr +i, +a). Asked by
// FS_IOC_GETFLAGS, on a descriptor that reads nothing and never blocks;
// a file system without the flags has none.
std::string unchangeableFlags(const std::string& host) {
  const int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {};
  int flags = 0;
  const bool asked = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  ::close(fd);
  if (!asked) return {};
  if ((flags & FS_IMMUTABLE_FL) != 0) return "immutable";
  if ((flags & FS_APPEND_FL) != 0) return "append-only";
  return {};
}

}  // namespace

PathDescription PosixPlatform::describePath(std::string_view path) {
  PathDescription out;
  const std::optional<std::string> host = paths_.hostPath(path);
  if (host) {
    out.hostPath = *host;
    struct stat st {};
    if (stat(host->c_str(), &st) != 0) {
      out.state = errorKind(errno) == FileError::kMissing ? PathState::kMissing : PathState::kUnreadable;
    } else if (S_ISDIR(st.st_mode)) {
      out.state = PathState::kDirectory;
    } else if (!S_ISREG(st.st_mode)) {
      out.state = PathState::kOther;  // not opened: a FIFO would block
    } else {
      out.size = static_cast<uint64_t>(st.st_size);
      out.ownedByAnother = geteuid() == 0 && st.st_uid != 0;
      if (out.ownedByAnother) out.owner = userName(st.st_uid);
      out.unchangeable = unchangeableFlags(*host);
      // Asked of the permissions, not by opening it: the run opens each of
      // its files once, and a check reads a board the BBS may be using.
      out.state =
          faccessat(AT_FDCWD, host->c_str(), R_OK, AT_EACCESS) == 0 ? PathState::kRegular : PathState::kUnreadable;
    }
  }
  if (!path.empty() && path[0] == '/') {
    std::string literal(path);
    for (char& c : literal) c = c == '\\' ? '/' : c;
    struct stat st {};
    if (literal != out.hostPath && stat(literal.c_str(), &st) == 0) out.hostLookalike = std::move(literal);
  }
  return out;
}

}  // namespace kelno
