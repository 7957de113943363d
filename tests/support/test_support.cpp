/*
 * Gives tests a real directory tree, a host platform whose surroundings can be scripted, and
 * helpers that build and compare bytes. The FakePlatform overrides check their scripted conditions
 * first and otherwise hand over to HostPlatform, so file work still reaches the disk. Files opened
 * through it may come back wrapped in FaultyReadFile or FaultyWriteFile, which keep references
 * into the platform for fault settings, disk room and counters; the platform must therefore
 * outlive them. Path suffixes are matched when a file is opened or created, so a test sets its
 * faults before that.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#if !defined(_WIN32)
#include <pthread.h>
#endif
#if defined(_WIN32)
#include <sys/utime.h>
#include <windows.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "host/host_paths.h"
#if defined(_WIN32)
#include "host/windows_paths.h"
#endif
#include "platform/ascii.h"
#include "platform/console.h"
#include "platform/memory_write_file.h"

namespace kelno::test {

namespace fs = std::filesystem;

namespace {

// A host path with slashes between its names, as the resolver keeps one.
std::string slashed(std::string path) {
#if defined(_WIN32)
  for (char& c : path) c = c == '\\' ? '/' : c;
#endif
  return path;
}

}  // namespace

TempDir::TempDir() {
#if defined(_WIN32)
  // No mkdtemp: a random name, taken when it is new.
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "kelno-test-%08x", static_cast<unsigned>(random()));
    path_ = (fs::temp_directory_path() / name).string();
    std::error_code ec;
    // create_directory returns true only when it made the directory itself, so a name already in
    // use leads to another draw.
    if (fs::create_directory(path_, ec)) break;
  }
#else
  std::string pattern = (fs::temp_directory_path() / "kelno-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so it needs the string's own writable
  // buffer.
  char* made = mkdtemp(pattern.data());
  path_ = made ? made : pattern;
#endif
}

TempDir::~TempDir() {
  // Errors go into codes and are dropped, because an exception leaving a destructor would end the
  // test program.
  std::error_code ec;
  // Undo read-only directories that a test made, so everything can go. A
  // link is left alone: changing its permissions changes its target's, and
  // tests link to devices and to files outside.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::error_code linkError;
    if (it->is_symlink(linkError) || linkError) continue;
    // The rights are added before the iterator moves on, since that step is what opens the
    // directory; one without read permission could not be entered otherwise.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  // The walk yields only what lies below the top directory, so the top needs its own call before
  // entries can be removed from it.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::string TempDir::file(std::string_view relative) const {
#if defined(_WIN32)
  // As the platform shows a host path, so that a test can expect it.
  std::string path = path_ + "\\" + std::string(relative);
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
#else
  return path_ + "/" + std::string(relative);
#endif
}

void TempDir::write(std::string_view relative, std::string_view bytes) const {
  const fs::path p = file(relative);
  fs::create_directories(p.parent_path());
  // Binary mode keeps newline bytes as given on Windows, and trunc drops whatever the file held
  // before.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempDir::makeDir(std::string_view relative) const { fs::create_directories(file(relative)); }

std::optional<std::string> TempDir::read(std::string_view relative) const {
  std::ifstream in(file(relative), std::ios::binary);
  // Nothing is returned for a file that cannot be opened, whether missing or forbidden. An empty
  // file gives an empty string instead.
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempDir::exists(std::string_view relative) const { return fs::exists(file(relative)); }

void TempDir::setModified(std::string_view relative, int year, int month, int day, int hour, int minute,
                          int second) const {
  struct tm tm {};
  // struct tm counts years from 1900 and months from 0: 2026-12-22 is stored as 126, 11, 22.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value has the library work out whether daylight saving applies on that date; 0
  // would shift summer times by an hour in zones that have it.
  tm.tm_isdst = -1;
#if defined(_WIN32)
  // The 64-bit calls: 32-bit Windows' time_t stops at 2038.
  const __time64_t t = _mktime64(&tm);
  struct __utimbuf64 times {
    t, t
  };
  _utime64(file(relative).c_str(), &times);
#else
  const time_t t = mktime(&tm);
  struct utimbuf times {
    t, t
  };
  utime(file(relative).c_str(), &times);
#endif
}

bool permissionsStopThisProcess() {
#if defined(_WIN32)
  return false;
#else
  return geteuid() != 0;
#endif
}

bool makeLink(const std::string& target, const std::string& link) {
#if defined(_WIN32)
  // MinGW's library makes none: the system's call, where this user may make
  // one. A relative target is taken from the link's directory.
  const fs::path to = fs::path(target).make_preferred();
  std::error_code ec;
  // Windows keeps file links and directory links apart, so the kind of the target must be known
  // beforehand. A target that does not exist yet counts as a file.
  const bool directory = fs::is_directory(to.is_absolute() ? to : fs::path(link).parent_path() / to, ec);
  const DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE | (directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
  const std::wstring at = fs::path(link).wstring();
  if (!CreateSymbolicLinkW(at.c_str(), to.wstring().c_str(), flags)) return false;
  // Wine makes a plain entry for one, which is no link to the platform.
  const DWORD attributes = GetFileAttributesW(at.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return true;
  // The plain entry is taken away again, so that a false result leaves nothing at the link's path.
  fs::remove(at, ec);
  return false;
#else
  std::error_code ec;
  fs::create_symlink(target, link, ec);
  return !ec;
#endif
}

uint64_t fileIdentity(const std::string& path) {
#if defined(_WIN32)
  const std::wstring wide = fs::path(path).wstring();
  // Access 0 asks for metadata only, and sharing everything lets this work while the file is open
  // elsewhere. Backup semantics are what allow a directory to be opened.
  HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  // The high half is widened to 64 bits before the shift, as shifting a 32-bit value by 32 is
  // undefined.
  return known ? (uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow) : 0;
#else
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_ino) : 0;
#endif
}

std::string hostReason(int error) {
#if defined(_WIN32)
  switch (error) {
    case ENOENT:
      return win32Reason(ERROR_FILE_NOT_FOUND);
    case ENOTDIR:
      return win32Reason(ERROR_DIRECTORY);
    case EACCES:
      return win32Reason(ERROR_ACCESS_DENIED);
    // Errors without a Win32 match listed above keep the C library's text.
    default:
      return std::strerror(error);
  }
#else
  return std::strerror(error);
#endif
}

std::string onHost(std::string text, const TempDir& dir) {
  for (std::size_t at = text.find("@/"); at != std::string::npos; at = text.find("@/", at)) {
    const std::size_t end = text.find_first_of(":,)", at);
    // For "@/a/b: x" with at = 0, the colon is at 5, so three characters from offset 2 are taken:
    // "a/b". Without a closing character the path runs to the end of the text.
    const std::string path = dir.file(text.substr(at + 2, end == std::string::npos ? end : end - at - 2));
    text.replace(at, end == std::string::npos ? end : end - at, path);
    // Continuing after the inserted path keeps its own characters from being searched for another
    // "@/".
    at += path.size();
  }
  for (const auto& [posix, error] : {std::pair{"No such file or directory", ENOENT}, {"Not a directory", ENOTDIR}}) {
    const std::string reason = hostReason(error);
    // The search resumes behind the inserted reason. On POSIX that can be the very text being
    // sought, and starting at the same place would find it forever.
    for (std::size_t at = text.find(posix); at != std::string::npos; at = text.find(posix, at + reason.size())) {
      text.replace(at, std::strlen(posix), reason);
    }
  }
  return text;
}

void setAge(const std::string& path, long long seconds) {
#if defined(_WIN32)
  // Backup semantics open a directory too.
  const HANDLE handle = CreateFileW(fs::path(path).wstring().c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  // FILETIME is two 32-bit halves; joining them in one 64-bit number lets the subtraction borrow
  // across them.
  ULARGE_INTEGER t{};
  t.LowPart = now.dwLowDateTime;
  t.HighPart = now.dwHighDateTime;
  // FILETIME counts steps of 100 nanoseconds, ten million to the second: an age of 60 takes off
  // 600000000.
  t.QuadPart -= static_cast<uint64_t>(seconds) * 10000000ULL;
  const FILETIME then{t.LowPart, t.HighPart};
  SetFileTime(handle, nullptr, nullptr, &then);
  CloseHandle(handle);
#else
  const struct timespec then { std::time(nullptr) - static_cast<time_t>(seconds), 0 };
  // The first entry is the access time and the second the modification time; both are moved back.
  const struct timespec times[2] = {then, then};
  utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
#endif
}

#if defined(_WIN32)
HeldStop::HeldStop() = default;
HeldStop::~HeldStop() = default;
bool HeldStop::pending() const { return false; }
#else
// Blocking comes before raising, or the signal would be delivered at once. Both the mask and raise
// concern the calling thread, so the object must be destroyed on the thread that made it.
HeldStop::HeldStop() {
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &term, &saved_);
  sent_ = raise(SIGTERM) == 0;
}

HeldStop::~HeldStop() {
  // One still pending is taken here, not by the process's handler.
  if (pending()) {
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    int taken = 0;
    // sigwait blocks until a signal is there, hence the check of pending() first. It must also run
    // before the mask is restored, which would deliver the signal.
    sigwait(&term, &taken);
  }
  // The saved mask is put back rather than SIGTERM simply unblocked, so a caller that had blocked
  // it already finds it still blocked.
  pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

bool HeldStop::pending() const {
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, SIGTERM) == 1;
}
#endif

std::set<std::string> TempDir::fileNames(std::string_view relative) const {
  std::set<std::string> names;
  std::error_code ec;
  // A directory that cannot be opened gives an empty set, not an exception.
  for (const auto& entry : fs::directory_iterator(relative.empty() ? path_ : file(relative), ec)) {
    std::error_code typeError;
    // symlink_status looks at the link itself, so a link to a directory is listed among the names.
    if (!fs::is_directory(entry.symlink_status(typeError))) names.insert(entry.path().filename().string());
  }
  return names;
}

std::map<std::string, std::string> TempDir::snapshot() const {
  std::map<std::string, std::string> tree;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // generic_string puts slashes between names on Windows too, so the same keys can be expected
    // on each host.
    const std::string rel = fs::relative(it->path(), path_).generic_string();
    // These tests follow links: a link to a directory shows as "<directory>", one to a file shows
    // that file's bytes, and a dangling one "<other>". The walk itself does not descend through
    // links.
    if (it->is_directory()) {
      tree[rel] = "<directory>";
    } else if (it->is_regular_file()) {
      tree[rel] = read(rel).value_or("<unreadable>");
    } else {
      tree[rel] = "<other>";
    }
  }
  return tree;
}

// Names are looked up as the host looks them up: on Windows whatever their case.
std::optional<std::string> FakePlatform::environment(const char* name) {
  // An exact match wins over one that differs in case; among several of the latter, the first in
  // map order is taken.
  if (const auto it = env_.find(name); it != env_.end()) return it->second;
  if (environmentIgnoresCase()) {
    for (const auto& [key, value] : env_) {
      if (equalIgnoreCase(key, name)) return value;
    }
  }
  return std::nullopt;
}

std::optional<uint64_t> FakePlatform::freeKilobytes(int drive) {
  // Recorded before the checks, so a query for an invalid or unmapped drive is counted too.
  freeQueries_.push_back(drive);
  // Drives run from 1 for A to 26 for Z, so 3 becomes 'A' + 2, which is 'C'.
  if (drive < 1 || drive > 26 || !driveRoot(static_cast<char>('A' + drive - 1))) return std::nullopt;
  return free_;
}

std::optional<uint64_t> FakePlatform::freeKilobytesOf(std::string_view path) {
  std::string host = slashed(describePath(path).hostPath);
  if (host.empty()) return std::nullopt;
  // Final slashes are then dropped, because the directories in freeOf_ are given without one; a
  // lone "/" stays.
  host = hostDirectoryPart(host);
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  for (const auto& [directory, k] : freeOf_) {
    if (slashed(directory) == host) return k;
  }
  return free_;
}

namespace {

// An empty suffix stands for "no fault" and matches nothing.
bool endsWith(std::string_view path, std::string_view suffix) {
  return !suffix.empty() && endsWithIgnoreCase(path, suffix);
}

// A file whose writes or close fail as the fake was told.
class FaultyWriteFile : public WriteFile {
 public:
  // `failed` is told the reason of each fault made, as the host's file tells its platform.
  FaultyWriteFile(std::unique_ptr<WriteFile> file, int failAt, bool failClose, std::optional<uint64_t>& space,
                  int& injected, std::function<void(const char*)> failed)
      : file_(std::move(file)),
        failAt_(failAt),
        failClose_(failClose),
        space_(space),
        injected_(injected),
        failedReason_(std::move(failed)) {}

  // A failure sticks: with failAt_ 2 the first write passes, the second fails and is counted, and
  // later ones fail without being counted again. Numbering starts at 1, so a failAt_ of 0 never
  // matches. With 10 bytes of room a write of 12 fails whole and takes none of the room.
  bool write(std::string_view bytes) override {
    ++writes_;
    if (!failed_ && (writes_ == failAt_ || (space_ && *space_ < bytes.size()))) {
      failed_ = true;
      ++injected_;
      failedReason_(std::strerror(writes_ == failAt_ ? EIO : ENOSPC));
    }
    if (failed_) return false;
    // The room is the platform's own, so each file's writes reduce what is left for the others.
    if (space_) *space_ -= bytes.size();
    return file_->write(bytes);
  }
  bool sync() override { return file_->sync() && !failed_; }
  bool close() override {
    // The real file is closed first, even if the fake then reports a failure, so no handle stays
    // open behind an invented fault.
    const bool ok = file_->close() && !failed_;
    // Closing again still fails, but the fault is counted and reported once.
    if (failClose_ && !closeFailed_) {
      closeFailed_ = true;
      ++injected_;
      // After a failed write the reason is already noted, and that first cause is not replaced by
      // the close's.
      if (!failed_) failedReason_(std::strerror(EIO));
    }
    return ok && !failClose_;
  }

 private:
  std::unique_ptr<WriteFile> file_;
  int failAt_;
  bool failClose_;
  std::optional<uint64_t>& space_;
  int& injected_;
  std::function<void(const char*)> failedReason_;
  int writes_ = 0;
  bool failed_ = false;
  bool closeFailed_ = false;
};

}  // namespace

bool FakePlatform::flushConsole() {
  // The mark moves even when a failure is reported, so Open::consoleFlushed tells that a flush was
  // asked for, not that it succeeded.
  flushedTo_ = console_.size();
  return !failFlush_;
}

namespace {

// One try of a lock that another run holds for `heldFor` more tries.
bool heldElsewhere(int& heldFor) {
  if (heldFor == 0) return false;
  // With heldFor 2, two tries find the lock held and the third goes on. A negative value is not
  // counted down and so holds for good.
  if (heldFor > 0) --heldFor;
  return true;
}

}  // namespace

LockResult FakePlatform::tryLockHistoryDirectory() {
  ++lockAttempts_;
  // A lock held elsewhere is answered before a missing lock facility, so with both set the held
  // tries are used up first.
  if (heldElsewhere(lockHeldFor_)) return {LockState::kHeld, {}};
  if (!noLocks_.empty()) return {LockState::kUnavailable, noLocks_};
  return HostPlatform::tryLockHistoryDirectory();
}

LockResult FakePlatform::tryLockDirectoriesOf(const std::vector<std::string>& paths) {
  ++directoryLockAttempts_;
  if (heldElsewhere(directoryLockHeldFor_)) return {LockState::kHeld, {}};
  if (!noLocks_.empty()) return {LockState::kUnavailable, noLocks_};
  return HostPlatform::tryLockDirectoriesOf(paths);
}

LockResult FakePlatform::probeDirectoryLocks(const std::vector<std::string>& paths) {
  // A probe neither counts as an attempt nor uses up a held try.
  if (!noLocks_.empty()) return {LockState::kUnavailable, noLocks_};
  return HostPlatform::probeDirectoryLocks(paths);
}

bool FakePlatform::replaceFile(std::string_view from, std::string_view to) {
  if (failRenames_ || endsWith(to, failRenameSuffix_)) {
    ++injected_;
    return false;
  }
  return HostPlatform::replaceFile(from, to);
}

bool FakePlatform::replaceFilePair(std::string_view from, std::string_view to, std::string_view secondFrom,
                                   std::string_view secondTo) {
  if (failRenames_ || endsWith(to, failRenameSuffix_) || endsWith(secondTo, failRenameSuffix_)) {
    // The pair counts as one fault, even if both targets match.
    ++injected_;
    return false;
  }
  return HostPlatform::replaceFilePair(from, to, secondFrom, secondTo);
}

namespace {

// A real file whose reads and status go wrong as its ReadFaults say.
class FaultyReadFile : public ReadFile {
 public:
  FaultyReadFile(std::unique_ptr<ReadFile> file, ReadFaults& faults) : file_(std::move(file)), faults_(faults) {}

  long long read(void* buffer, std::size_t n) override {
    ++faults_.reads;
    // The limit is judged by the bytes asked for, not those present: with a limit of 100, a read
    // of 8 at position 96 fails whole, as 104 is past it. A large buffer can thus fail on a short
    // file.
    if (faults_.failReadsAfter && position_ + n > *faults_.failReadsAfter) return -1;
    const long long got = file_->read(buffer, n);
    if (got > 0) position_ += static_cast<uint64_t>(got);
    return got;
  }
  bool status(FileStatus* out) override {
    if (faults_.failStatus || !file_->status(out)) return false;
    out->size += faults_.extraSize;
    return true;
  }
  bool seek(uint64_t offset) override {
    if (!file_->seek(offset)) return false;
    // The position follows successful seeks only, so that the limit in read() is measured from the
    // real file offset.
    position_ = offset;
    return true;
  }

 private:
  std::unique_ptr<ReadFile> file_;
  // A reference to the platform's settings: reads counted here show in readFaults(), and a later
  // faultReads also changes files already open.
  ReadFaults& faults_;
  uint64_t position_ = 0;
};

}  // namespace

std::unique_ptr<WriteFile> FakePlatform::faulty(std::unique_ptr<WriteFile> file, std::string_view path) {
  if (!file) return nullptr;
  const int failAt = endsWith(path, failWriteSuffix_) ? failWriteAt_ : 0;
  // An owned copy for the callback, which lives as long as the file and may outlast the caller's
  // view.
  const std::string target(path);
  return std::make_unique<FaultyWriteFile>(std::move(file), failAt, endsWith(path, failCloseSuffix_), diskSpace_,
                                           injected_,
                                           [this, target](const char* reason) { noteWriteFailure(target, reason); });
}

bool FakePlatform::onReadOnlyDisk(std::string_view path) {
  if (readOnlyDirectory_.empty()) return false;
  const std::string host = slashed(describePath(path).hostPath);
  // Only the file's immediate directory is compared, so a file in a subdirectory of the read-only
  // one is not affected.
  return !host.empty() && hostDirectoryPart(host) == slashed(readOnlyDirectory_) + "/";
}

std::string FakePlatform::directoryWriteFault(std::string_view path) {
  if (onReadOnlyDisk(path)) return readOnlyDirectory_ + ": " + std::strerror(EROFS);
  return HostPlatform::directoryWriteFault(path);
}

std::unique_ptr<WriteFile> FakePlatform::createTemporaryFile(std::string_view target, std::string* path) {
  if (endsWith(target, failCreateSuffix_) || onReadOnlyDisk(target)) {
    ++injected_;
    return nullptr;
  }
  // The faults are matched against the final target, not the temporary name, so a test can name
  // the file it knows.
  return faulty(HostPlatform::createTemporaryFile(target, path), target);
}

std::unique_ptr<ReadFile> FakePlatform::openRead(std::string_view path, FileError* error) {
  // The real open runs before watched() is entered, so the flush it causes is already marked when
  // the open is recorded.
  return watched(HostPlatform::openRead(path, error), path);
}

std::unique_ptr<ReadFile> FakePlatform::openReadNoLink(std::string_view path, FileError* error) {
  return watched(HostPlatform::openReadNoLink(path, error), path);
}

std::unique_ptr<ReadFile> FakePlatform::watched(std::unique_ptr<ReadFile> file, std::string_view path) {
  // The real open pushes the console out first, through flushConsole.
  opens_.push_back({std::string(path), flushedTo_ == console_.size()});
  // Failed opens have been recorded by now as well; they return here as null.
  if (!file || !endsWith(path, readFaultSuffix_)) return file;
  return std::make_unique<FaultyReadFile>(std::move(file), readFaults_);
}

void FakePlatform::faultReads(std::string suffix, ReadFaults faults) {
  readFaultSuffix_ = std::move(suffix);
  // The whole struct is replaced, so the read count starts again from the one given, normally 0.
  readFaults_ = faults;
}

namespace {

std::string escaped(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '\\') {
      // Backslashes are doubled so that a literal \n in the data cannot be taken for an escaped
      // newline.
      out += "\\\\";
    } else if (b == '\n') {
      out += "\\n";
    } else if (b == '\r') {
      out += "\\r";
    } else if (b >= 0x20 && b < 0x7F) {
      out.push_back(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof(hex), "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

}  // namespace

::testing::AssertionResult sameBytes(std::string_view expected, std::string_view actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  // Up to 40 bytes of context come before the difference: at offset 100 the excerpt covers bytes
  // 60 to 159. If one side is a prefix of the other, the offset is the shorter length, so substr
  // stays in range on both.
  const std::size_t from = at > 40 ? at - 40 : 0;
  return ::testing::AssertionFailure() << "bytes differ at offset " << at << " (expected " << expected.size()
                                       << " bytes, got " << actual.size() << ")\n  expected: ..."
                                       << escaped(expected.substr(from, 100)) << "\n  actual:   ..."
                                       << escaped(actual.substr(from, 100));
}

std::string text(const char* format, ...) {
  char out[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(out, sizeof(out), format, args);
  va_end(args);
  return out;
}

std::string tableRows(const RankTable& table, int count) {
  std::string out;
  for (int i = 0; i < count && i < kRankSlots; ++i) {
    char line[80];
    // A string_view promises no terminating zero, so the precision bounds how much of the name is
    // read.
    std::snprintf(line, sizeof(line), "%.*s=%d\n", static_cast<int>(table[i].nameView().size()),
                  table[i].nameView().data(), table[i].value);
    out += line;
  }
  return out;
}

std::optional<ExitCode> abortCode(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunAbort& abort) {
    return abort.code;
  }
  return std::nullopt;
}

RecordBuilder& RecordBuilder::setByte(std::size_t offset, uint8_t value) {
  // at() throws for an offset outside the record, so the setters built on this one cannot write
  // past its end.
  bytes_.at(offset) = static_cast<char>(value);
  return *this;
}

RecordBuilder& RecordBuilder::set16(std::size_t offset, uint16_t value) {
  // Low byte first: 0x1234 is stored as 34 12.
  setByte(offset, static_cast<uint8_t>(value));
  return setByte(offset + 1, static_cast<uint8_t>(value >> 8));
}

RecordBuilder& RecordBuilder::set32(std::size_t offset, uint32_t value) {
  // The low half goes first, so 0x12345678 is stored as 78 56 34 12.
  set16(offset, static_cast<uint16_t>(value));
  return set16(offset + 2, static_cast<uint16_t>(value >> 16));
}

RecordBuilder& RecordBuilder::setText(std::size_t offset, std::string_view text) {
  // "AB" at offset 4 stores 2, 'A', 'B' at 4, 5 and 6, and the rest of the field keeps its bytes.
  // The length has a single byte, so the text must not exceed 255 characters.
  setByte(offset, static_cast<uint8_t>(text.size()));
  for (std::size_t i = 0; i < text.size(); ++i) setByte(offset + 1 + i, static_cast<uint8_t>(text[i]));
  return *this;
}

std::unique_ptr<WriteFile> stringFile(std::string* bytes) { return std::make_unique<MemoryWriteFile>(bytes); }

}  // namespace kelno::test
