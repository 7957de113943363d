#include "platform/posix_platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/cp437.h"
#include "platform/dos_path.h"

namespace kelno {

namespace {

constexpr std::size_t kConsoleBlock = 64 * 1024;
constexpr std::size_t kWriteBlock = 64 * 1024;
// File systems stamp changes coarsely (FAT in steps of 2 s): a directory
// changed this recently may change again without its stamp moving.
constexpr long long kCoarseStampSeconds = 3;
// The current drive when no mapped drive holds the current directory.
constexpr int kDefaultDrive = 'C' - 'A';
// Temporary names are "KELNO", three of these and ".$$$": a DOS 8.3 name.
constexpr std::string_view kTemporaryNameChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kTemporaryNameAttempts = 100;

// Where this run's temporary names start: from its process id and the time,
// mixed (SplitMix64) so that runs started together start far apart.
uint64_t firstTemporaryNumber() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t z = (static_cast<uint64_t>(getpid()) << 32) ^ static_cast<uint64_t>(now.tv_nsec) ^
               (static_cast<uint64_t>(now.tv_sec) << 20);
  z += 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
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

// errno to the program's kinds of failure, in one place.
FileError errorKind(int err) {
  return (err == ENOENT || err == ENOTDIR || err == ENAMETOOLONG) ? FileError::kMissing
                                                                  : FileError::kFailed;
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
// read lies past its end.
class PosixReadFile : public ReadFile {
 public:
  PosixReadFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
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
        return -1;
      }
      if (r == 0) break;
      got += static_cast<std::size_t>(r);
    }
    position_ += got;
    return static_cast<long long>(got);
  }

  bool status(FileStatus* out) override {
    struct stat st {};
    if (fstat(fd_, &st) != 0) return false;
    fillStatus(st, out);
    if (out->size > size_) out->size = size_;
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
  uint64_t position_ = 0;
};

class PosixWriteFile : public WriteFile {
 public:
  explicit PosixWriteFile(int fd) : fd_(fd) {}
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
    if (fsync(fd_) != 0 && errno != EINVAL) ok_ = false;
    return ok_;
  }

  bool close() override {
    if (fd_ < 0) return ok_;
    flush();
    if (::close(fd_) != 0) ok_ = false;
    fd_ = -1;
    return ok_;
  }

 private:
  void flush() {
    if (!buffer_.empty() && !writeAll(fd_, buffer_.data(), buffer_.size())) ok_ = false;
    buffer_.clear();
  }

  int fd_;
  bool ok_ = true;
  std::string buffer_;
};

bool isPrefixDirectory(const std::string& root, const std::string& dir) {
  if (root == "/") return true;
  return dir == root || (dir.size() > root.size() && dir.compare(0, root.size(), root) == 0 &&
                         dir[root.size()] == '/');
}

std::string realDirectory(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string result(real);
  std::free(real);
  return result;
}

std::string joinHost(const std::string& base, std::string_view name) {
  std::string joined(base);
  if (joined.empty() || joined.back() != '/') joined.push_back('/');
  joined.append(name);
  return joined;
}

// The host directory that holds host path `path`, with its final slash.
std::string hostDirectoryPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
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

PosixPlatform::PosixPlatform(std::string workingDirectory) : workingDirectory_(std::move(workingDirectory)) {
  openStandardDescriptors();
  temporarySequence_ = firstTemporaryNumber();
  if (workingDirectory_.empty()) {
    char* cwd = getcwd(nullptr, 0);
    workingDirectory_ = cwd ? cwd : ".";
    std::free(cwd);
  }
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
  if (lockFd_ >= 0) ::close(lockFd_);  // releases the history directory
}

void PosixPlatform::writeOut(std::string_view bytes) {
  if (!consoleUtf8_) {
    consoleBuffer_.append(bytes);
  } else {
    for (const char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x80) {
        consoleBuffer_.push_back(c);
      } else {
        appendUtf8(consoleBuffer_, cp437ToUnicode(b));
      }
    }
  }
  if (consoleBuffer_.size() >= kConsoleBlock) flushConsole();
}

void PosixPlatform::writeConsole(std::string_view bytes) { writeOut(bytes); }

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

uint64_t PosixPlatform::monotonicMilliseconds() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

std::optional<std::string> PosixPlatform::environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> PosixPlatform::driveRoot(char letter) {
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  char name[] = "KELNO_DRIVE_?";
  name[sizeof(name) - 2] = letter;
  std::optional<std::string> root = environment(name);
  if (root && !root->empty()) return root;
  if (letter == 'C') return std::string("/");
  return std::nullopt;
}

int PosixPlatform::currentDrive() {
  // The answer depends on the drive map and on where the directories lie,
  // which do not move while the program runs: it is worked out again only
  // for another drive map.
  std::array<std::optional<std::string>, 26> roots;
  for (char letter = 'A'; letter <= 'Z'; ++letter) roots[letter - 'A'] = driveRoot(letter);
  if (driveAnswer_ && driveAnswer_->roots == roots) return driveAnswer_->drive;

  const std::string here = realDirectory(workingDirectory_);
  int best = kDefaultDrive;
  std::size_t bestLength = 0;
  bool found = false;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::optional<std::string>& root = roots[letter - 'A'];
    if (!root) continue;
    const std::string real = realDirectory(*root);
    if (!isPrefixDirectory(real, here)) continue;
    if (!found || real.size() > bestLength) {
      best = letter - 'A';
      bestLength = real.size();
      found = true;
    }
  }
  driveAnswer_ = DriveAnswer{std::move(roots), best};
  return best;
}

LocalDate PosixPlatform::today() {
  const LocalDateTime now = localDateTime(std::time(nullptr));
  return LocalDate{now.year, now.month, now.day};
}

bool PosixPlatform::tryLockHistoryDirectory() {
  if (lockFd_ >= 0) return true;
  // The lock is on the directory itself: a crash leaves no lock file behind.
  const int fd = ::open(workingDirectory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;  // no lock to be had here, so none that another run holds
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    // A file system without locks must not stop every run.
    return !held;
  }
  lockFd_ = fd;
  return true;
}

void PosixPlatform::sleepMilliseconds(int milliseconds) {
  struct timespec left {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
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

std::optional<std::string> PosixPlatform::startOf(char drive, bool rooted) {
  if (drive) return driveRoot(drive);
  if (rooted) return driveRoot(static_cast<char>('A' + currentDrive()));
  return workingDirectory_;
}

PosixPlatform::DirectoryListing::~DirectoryListing() {
  if (handle >= 0) ::close(handle);
}

std::optional<std::string> PosixPlatform::hostPath(std::string_view dosPath) {
  std::optional<HostFile> file = hostFile(dosPath, true);
  if (!file) return std::nullopt;
  return std::move(file->path);
}

std::optional<PosixPlatform::HostFile> PosixPlatform::hostFile(std::string_view dosPath, bool withPath) {
  // The files of one directory (the header files of all the areas) find it
  // resolved by the path before: only the last name is looked up.
  std::size_t cut = dosPath.size();
  bool plainName = cut > 0;
  while (cut > 0 && dosPath[cut - 1] != '\\' && dosPath[cut - 1] != '/') {
    --cut;
    if (dosPath[cut] == ':' || dosPath[cut] == '\0') plainName = false;
  }
  const std::string_view name = dosPath.substr(cut);
  plainName = plainName && !name.empty() && name != "." && name != "..";
  cut = cut == 0 ? std::string_view::npos : cut - 1;
  if (lastDirectory_ && plainName && cut != std::string_view::npos &&
      dosPath.substr(0, cut + 1) == lastDirectory_->dosText &&
      startOf(lastDirectory_->drive, lastDirectory_->rooted) == lastDirectory_->start) {
    const auto kept = listings_.find(lastDirectory_->host);
    if (kept != listings_.end()) {
      std::string_view entry = findEntry(lastDirectory_->host, kept->second, name);
      if (entry.empty()) entry = name;
      HostFile file;
      if (withPath || kept->second.handle < 0) file.path = joinHost(lastDirectory_->host, entry);
      if (kept->second.handle >= 0) {
        file.directory = kept->second.handle;
        file.name = entry;
      } else {
        file.name = file.path;
      }
      return file;
    }
  }

  const std::optional<DosPath> parsed = parseDosPath(dosPath);
  if (!parsed) return std::nullopt;
  const std::optional<std::string> start = startOf(parsed->drive, parsed->rooted);
  if (!start) return std::nullopt;
  std::string base = *start;
  bool allFound = true;
  for (std::size_t i = 0; i < parsed->components.size(); ++i) {
    const std::string& component = parsed->components[i];
    if (i + 1 == parsed->components.size() && cut != std::string_view::npos && plainName && allFound) {
      lastDirectory_ = ResolvedDirectory{std::string(dosPath.substr(0, cut + 1)), parsed->drive, parsed->rooted,
                                         *start, base};
    }
    if (component == "." || component == "..") {
      base = joinHost(base, component);
      continue;
    }
    const std::string_view entry = findEntry(base, component);
    allFound = allFound && !entry.empty();
    base = joinHost(base, entry.empty() ? std::string_view(component) : entry);
  }
  return HostFile{base, AT_FDCWD, base};
}

std::string_view PosixPlatform::findEntry(const std::string& directory, std::string_view name) {
  return findEntry(directory, listings_[directory], name);
}

std::string_view PosixPlatform::findEntry(const std::string& directory, DirectoryListing& listing,
                                          std::string_view name) {
  bool fresh = false;
  if (!listing.listed) {
    readListing(directory, listing);
    fresh = true;
  }
  for (;;) {
    const std::string_view match = listing.names.match(name);
    if (!match.empty() || fresh) return match;
    // Not listed: this platform or another program may have made it since
    // the listing was read. Only a name the listing lacks costs a look at
    // the directory.
    if (!listing.recent && listing.filesCreated == filesCreated_) {
      struct stat st {};
      if (stat(directory.c_str(), &st) != 0) return {};
      if (st.st_mtim.tv_sec == listing.modifiedSeconds && st.st_mtim.tv_nsec == listing.modifiedNanoseconds) {
        return {};
      }
    }
    readListing(directory, listing);
    fresh = true;
  }
}

void PosixPlatform::readListing(const std::string& directory, DirectoryListing& listing) {
  ++listingsRead_;
  listing.filesCreated = filesCreated_;
  listing.names.clear();
  listing.listed = false;
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  DIR* dir = fstat(fd, &st) == 0 ? fdopendir(fd) : nullptr;
  if (!dir) {
    ::close(fd);
    return;
  }
  // The time stamp is taken before the entries, so a change while they are
  // read shows as a change later.
  listing.modifiedSeconds = st.st_mtim.tv_sec;
  listing.modifiedNanoseconds = st.st_mtim.tv_nsec;
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  listing.recent = now.tv_sec - st.st_mtim.tv_sec <= kCoarseStampSeconds;
  listing.listed = true;
  if (listing.handle >= 0) ::close(listing.handle);
  listing.handle = fcntl(dirfd(dir), F_DUPFD_CLOEXEC, 0);
  // The size of a directory is about that of its entries, a third of it
  // names (ext4: eight bytes of header per entry, names padded to four). A
  // directory that once held far more entries keeps its size: only a few
  // MiB of it are taken as a hint.
  constexpr std::size_t kHintCap = std::size_t{4} << 20;
  const std::size_t size = st.st_size <= 0 ? 0
                           : static_cast<uint64_t>(st.st_size) > kHintCap ? kHintCap
                                                                           : static_cast<std::size_t>(st.st_size);
  listing.names.reserve(size / 24, size / 3);
  while (const struct dirent* entry = readdir(dir)) listing.names.add(entry->d_name);
  closedir(dir);
  listing.names.sort();
}

PosixPlatform::DirectoryListing* PosixPlatform::listingOf(const std::string& path) {
  // Listings are kept under the host path of their directory as hostFile()
  // built it: without a final slash, except for the root.
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return nullptr;
  const auto kept = listings_.find(path.substr(0, slash == 0 ? 1 : slash));
  return kept != listings_.end() && kept->second.listed ? &kept->second : nullptr;
}

FileError PosixPlatform::fileStatus(std::string_view path, FileStatus* out) {
  const std::optional<std::string> host = hostPath(path);
  if (!host) return FileError::kMissing;
  struct stat st {};
  if (stat(host->c_str(), &st) != 0) return errorKind(errno);
  fillStatus(st, out);
  return FileError::kNone;
}

std::unique_ptr<ReadFile> PosixPlatform::openRead(std::string_view path, FileError* error) {
  FileError ignored;
  if (!error) error = &ignored;
  // A run that is killed while it reads has shown how far it got.
  flushConsole();
  const std::optional<HostFile> host = hostFile(path, false);
  if (!host) {
    *error = FileError::kMissing;
    return nullptr;
  }
  // Only regular files hold BBS data. A FIFO would wait for a writer, a
  // device never ends, and DOS cannot open a directory as a file. The open
  // does not wait (O_NONBLOCK: a FIFO without a writer opens at once), and
  // what it opened is looked at before anything is read. O_NONBLOCK changes
  // nothing for the reads of a regular file, so it is left on.
  const int fd = ::openat(host->directory, host->name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = errorKind(errno);
    return nullptr;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *error = FileError::kFailed;
    return nullptr;
  }
  *error = FileError::kNone;
  return std::make_unique<PosixReadFile>(fd, static_cast<uint64_t>(st.st_size));
}

std::unique_ptr<WriteFile> PosixPlatform::createTemporaryFile(std::string_view target, std::string* path) {
  const std::optional<std::string> host = hostPath(target);
  const std::string_view dosDirectory = dosDirectoryPart(target);
  // A target that ends in its directory ("TXT\", "D:") names no file.
  if (!host || dosDirectory.size() == target.size()) return nullptr;
  const std::string hostDirectory = hostDirectoryPart(*host);
  struct stat old {};
  const bool replacesFile = stat(host->c_str(), &old) == 0 && S_ISREG(old.st_mode);
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    uint64_t n = temporarySequence_++;
    std::string name = "KELNO";
    for (int i = 0; i < 3; ++i) {
      name.push_back(kTemporaryNameChars[n % kTemporaryNameChars.size()]);
      n /= kTemporaryNameChars.size();
    }
    name.append(".$$$");
    // O_EXCL: a name that exists, a link included, is never opened.
    const int fd = ::open((hostDirectory + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;  // another run's, or one a killed run left
      return nullptr;
    }
    ++filesCreated_;  // a new entry: a listing that lacks a name is read again
    // Its own directory's listing knows it: renaming it costs no new listing.
    if (DirectoryListing* listing = listingOf(hostDirectory + name)) {
      listing->names.add(name);
      listing->names.sort();
    }
    // The new file takes the permissions of the one it replaces, as a file
    // written over in place keeps them.
    if (replacesFile) fchmod(fd, old.st_mode & 0777);
    path->assign(dosDirectory);
    path->append(name);
    return std::make_unique<PosixWriteFile>(fd);
  }
  return nullptr;
}

bool PosixPlatform::replaceFile(std::string_view from, std::string_view to) {
  const std::optional<std::string> hostFrom = hostPath(from);
  const std::optional<std::string> hostTo = hostPath(to);
  if (!hostFrom || !hostTo) return false;
  // Only files are renamed, over a name found as it stands or into a new
  // one: a listing that lacks a name is read again, as after a create.
  ++filesCreated_;
  if (std::rename(hostFrom->c_str(), hostTo->c_str()) != 0) return false;
  const std::string fromName = hostFrom->substr(hostFrom->rfind('/') + 1);
  const std::string toName = hostTo->substr(hostTo->rfind('/') + 1);
  if (DirectoryListing* listing = listingOf(*hostFrom)) listing->names.remove(fromName);
  if (DirectoryListing* listing = listingOf(*hostTo); listing && listing->names.match(toName) != toName) {
    listing->names.add(toName);
    listing->names.sort();
  }
  return true;
}

bool PosixPlatform::removeFile(std::string_view path) {
  const std::optional<std::string> host = hostPath(path);
  if (!host || ::unlink(host->c_str()) != 0) return false;
  if (DirectoryListing* listing = listingOf(*host)) listing->names.remove(host->substr(host->rfind('/') + 1));
  return true;
}

bool PosixPlatform::syncDirectoryOf(std::string_view path) {
  const std::optional<std::string> host = hostPath(path);
  return host && syncHostDirectory(hostDirectoryPart(*host));
}

PathDescription PosixPlatform::describePath(std::string_view path) {
  PathDescription out;
  const std::optional<std::string> host = hostPath(path);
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
      const int fd = ::open(host->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      out.state = fd >= 0 ? PathState::kRegular : PathState::kUnreadable;
      if (fd >= 0) ::close(fd);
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
