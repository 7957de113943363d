#include "host/windows_platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>
#include <set>

#include "host/directory_locks.h"
#include "host/quiet_wait.h"
#include "host/windows_paths.h"
#include "host/windows_stops.h"
#include "platform/ascii.h"
#include "platform/dos_path.h"
#include "platform/temporary_names.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace kelno {

namespace {

constexpr std::size_t kConsoleBlock = 64 * 1024;
constexpr std::size_t kWriteBlock = 64 * 1024;
// One ReadFile or WriteFile moves at most this much.
constexpr DWORD kIoBlock = 1u << 30;
// A file another program holds open is tried again for this long.
constexpr int kHeldRetryMilliseconds = 2000;
constexpr int kHeldRetryStep = 50;
// Windows says only "access denied" of a file renamed over a directory.
constexpr const char* kIsDirectory = "Is a directory";
constexpr const char* kDeviceName = kDosDeviceName;
constexpr const char* kLink = "a link, which this file is never read through";
constexpr const char* kSecondName =
    "a file with more than one name (a hard link), which this file is never read through";
// FILETIME counts 100 ns from 1601; Unix time seconds from 1970.
constexpr uint64_t kFileTimeOf1970 = 116444736000000000ULL;
constexpr uint64_t kFileTimePerSecond = 10000000ULL;

// The Win32 errors that say nothing stands at a path (or no drive).
FileError errorKind(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_NOT_READY:
      return FileError::kMissing;
    default:
      return FileError::kFailed;
  }
}

uint64_t ticksOf(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// A file time (UTC) as the local time of that date, its daylight saving
// time included.
LocalDateTime localDateTime(const FILETIME& t) {
  SYSTEMTIME utc{}, local{};
  if (!FileTimeToSystemTime(&t, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return {};
  return LocalDateTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

HANDLE openExisting(const std::wstring& path, DWORD access, DWORD flags) {
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, flags, nullptr);
}

// The attributes at host path `path`; false, with the error, when none.
bool attributesOf(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA* out, DWORD* error) {
  if (GetFileAttributesExW(wideForm(path).c_str(), GetFileExInfoStandard, out)) return true;
  *error = GetLastError();
  return false;
}

bool isDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(wideForm(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A file with the read-only attribute: Windows renames none over it (Wine
// would), and one moved aside could not be deleted.
bool isReadOnlyFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(wideForm(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Opens the entry at host path `path` itself: a link as the link, never
// what it leads to. Every sharing is allowed; with `access` 0 it only
// reads the attributes, which no other program's open stands in the way of.
HANDLE openName(const std::string& path, DWORD access) {
  return openExisting(wideForm(path), access | FILE_READ_ATTRIBUTES, FILE_FLAG_OPEN_REPARSE_POINT);
}

// The path the file system gives the file open as `handle`; none where it
// gives none.
std::optional<std::wstring> finalPathOf(HANDLE handle) {
  std::wstring final(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
  if (n >= final.size()) {
    final.resize(n + 1);
    n = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
  }
  if (n == 0 || n >= final.size()) return std::nullopt;
  final.resize(n);
  return final;
}

// Whether the file open as `handle` is where host path `path` says, under
// that name, as the file system names it. Wine shows a Unix link as the file
// it leads to (no reparse point) but names that file where it lies: a
// name that leads elsewhere is a link. Where a name cannot be had, the
// attributes are all there is to go by.
bool namedAsItself(HANDLE handle, const std::string& path) {
  const std::optional<std::wstring> file = finalPathOf(handle);
  const std::string directoryPath = hostDirectoryPart(path);
  const HANDLE directoryHandle = openExisting(wideForm(directoryPath), 0, FILE_FLAG_BACKUP_SEMANTICS);
  if (!file || directoryHandle == INVALID_HANDLE_VALUE) {
    if (directoryHandle != INVALID_HANDLE_VALUE) CloseHandle(directoryHandle);
    return true;
  }
  std::optional<std::wstring> expected = finalPathOf(directoryHandle);
  CloseHandle(directoryHandle);
  if (!expected) return true;
  if (expected->empty() || expected->back() != L'\\') expected->push_back(L'\\');
  expected->append(utf16Of(path.substr(directoryPath.size())));
  return CompareStringOrdinal(file->data(), static_cast<int>(file->size()), expected->data(),
                              static_cast<int>(expected->size()), TRUE) == CSTR_EQUAL;
}

// Why the entry open as `handle` (by openName) at host path `path` is no
// plain file of that one name; null when it is one. `info` gets what the
// handle shows.
const char* notPlainOfItsOwn(HANDLE handle, const std::string& path, BY_HANDLE_FILE_INFORMATION* info) {
  constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, info) ||
      (info->dwFileAttributes & kNotPlain) != 0) {
    return "not a plain file";
  }
  if ((info->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || !namedAsItself(handle, path)) return kLink;
  if (info->nNumberOfLinks != 1) return kSecondName;
  return nullptr;
}

// Whether a plain file of one name stands at host path `path`, itself and
// not through a link; `info` gets its identity.
bool isPlainOfItsOwn(const std::string& path, BY_HANDLE_FILE_INFORMATION* info) {
  const HANDLE handle = openName(path, 0);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool plain = notPlainOfItsOwn(handle, path, info) == nullptr;
  CloseHandle(handle);
  return plain;
}

// Deletes the plain file of one name at host path `path`, through a handle
// on the name itself, after it is seen to be one (and, given `same`, that
// file): a link is never deleted through, nor a file's second name.
bool deletePlainOfItsOwn(const std::string& path, const BY_HANDLE_FILE_INFORMATION* same = nullptr) {
  const HANDLE handle = openName(path, DELETE);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_DISPOSITION_INFO disposition{TRUE};
  const bool deleted =
      notPlainOfItsOwn(handle, path, &info) == nullptr &&
      (!same || (info.dwVolumeSerialNumber == same->dwVolumeSerialNumber &&
                 info.nFileIndexHigh == same->nFileIndexHigh && info.nFileIndexLow == same->nFileIndexLow)) &&
      SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof(disposition));
  CloseHandle(handle);  // the file goes as its handle closes
  return deleted;
}

// Where this run's temporary names start: from its process id and the time.
uint64_t firstTemporaryNumber() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return temporaryNameStart((static_cast<uint64_t>(GetCurrentProcessId()) << 32) ^ ticksOf(now));
}

bool writeAll(HANDLE handle, const char* data, std::size_t n) {
  while (n > 0) {
    DWORD wrote = 0;
    const DWORD step = n > kIoBlock ? kIoBlock : static_cast<DWORD>(n);
    if (!::WriteFile(handle, data, step, &wrote, nullptr) || wrote == 0) return false;
    data += wrote;
    n -= wrote;
  }
  return true;
}

// ---- Files ----

// A regular file as it was when opened: what the BBS appends while it is
// read lies past its end, and its status is the one taken at the open (a
// scan opens thousands of header files: no second ask of each).
class WindowsReadFile : public ReadFile {
 public:
  // `failed` is told the system's reason of a read that fails.
  WindowsReadFile(HANDLE handle, const BY_HANDLE_FILE_INFORMATION& opened,
                  std::function<void(const std::string&)> failed)
      : handle_(handle),
        size_((static_cast<uint64_t>(opened.nFileSizeHigh) << 32) | opened.nFileSizeLow),
        opened_(opened),
        failed_(std::move(failed)) {}
  ~WindowsReadFile() override { CloseHandle(handle_); }

  long long read(void* buffer, std::size_t n) override {
    if (position_ >= size_) return 0;
    if (n > size_ - position_) n = static_cast<std::size_t>(size_ - position_);
    std::size_t got = 0;
    char* p = static_cast<char*>(buffer);
    while (got < n) {
      DWORD step = 0;
      const DWORD want = n - got > kIoBlock ? kIoBlock : static_cast<DWORD>(n - got);
      if (!::ReadFile(handle_, p + got, want, &step, nullptr)) {
        failed_(win32Reason(GetLastError()));
        return -1;
      }
      if (step == 0) break;
      got += step;
    }
    position_ += got;
    return static_cast<long long>(got);
  }

  bool status(FileStatus* out) override {
    out->size = size_;
    out->regular = (opened_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    out->modified = localDateTime(opened_.ftLastWriteTime);
    return true;
  }

  bool seek(uint64_t offset) override {
    if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN)) return false;
    position_ = offset;
    return true;
  }

 private:
  HANDLE handle_;
  uint64_t size_;
  BY_HANDLE_FILE_INFORMATION opened_;
  std::function<void(const std::string&)> failed_;
  uint64_t position_ = 0;
};

class WindowsWriteFile : public WriteFile {
 public:
  // `failed` is told the Win32 error of the first write, flush or close that fails.
  WindowsWriteFile(HANDLE handle, std::function<void(unsigned long)> failed)
      : handle_(handle), failed_(std::move(failed)) {}
  ~WindowsWriteFile() override { close(); }

  bool write(std::string_view bytes) override {
    if (handle_ == INVALID_HANDLE_VALUE) return false;
    buffer_.append(bytes);
    if (buffer_.size() >= kWriteBlock) flush();
    return ok_;
  }

  bool sync() override {
    if (handle_ == INVALID_HANDLE_VALUE) return false;
    flush();
    if (!FlushFileBuffers(handle_)) fail(GetLastError());
    return ok_;
  }

  bool close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return ok_;
    flush();
    if (!CloseHandle(handle_)) fail(GetLastError());
    handle_ = INVALID_HANDLE_VALUE;
    return ok_;
  }

 private:
  void flush() {
    if (!buffer_.empty() && !writeAll(handle_, buffer_.data(), buffer_.size())) fail(GetLastError());
    buffer_.clear();
  }
  void fail(unsigned long error) {
    if (ok_) failed_(error);
    ok_ = false;
  }

  HANDLE handle_;
  std::function<void(unsigned long)> failed_;
  bool ok_ = true;
  std::string buffer_;
};

DirectoryStamp stampOf(const FILETIME& t) {
  const uint64_t ticks = ticksOf(t);
  const long long since = static_cast<long long>(ticks) - static_cast<long long>(kFileTimeOf1970);
  const long long seconds = since >= 0 ? since / 10000000LL : -((-since + 9999999LL) / 10000000LL);
  return DirectoryStamp{seconds, (since - seconds * 10000000LL) * 100};
}

uint64_t secondsNow() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return (ticksOf(now) - kFileTimeOf1970) / kFileTimePerSecond;
}

// The error of the last call, or this one when that call failed without one.
DWORD lastErrorOr(DWORD fallback) {
  const DWORD error = GetLastError();
  return error != 0 ? error : fallback;
}

}  // namespace

WindowsPlatform::WindowsPlatform(std::string workingDirectory)
    : paths_(*this, workingDirectory.empty() ? processDirectory() : fullPathOf(workingDirectory)),
      live_([](const std::string& path) { return wideForm(path); }),
      books_(paths_, live_),
      followsProcess_(workingDirectory.empty()) {
  // A drive without its disk (a floppy, a card reader) fails its calls
  // instead of asking someone to insert one.
  SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  installStopHandler();
  temporarySequence_ = firstTemporaryNumber();
  DWORD mode = 0;
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  consoleIsTerminal_ = GetConsoleMode(out, &mode) != 0;
  if (consoleIsTerminal_) {
    consoleSequences_ = (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
                        SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  }
  errorIsConsole_ = GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

WindowsPlatform::~WindowsPlatform() {
  flushConsole();
  releaseDirectoryLocks();
  if (watch_) FindCloseChangeNotification(watch_);
  // A stop kept since the last file was placed ends the process as it would
  // have then.
  if (holdsStopsOncePlaced_) kelno::holdStopsOncePlaced(false);
  endStopsHeldSincePlaced();
}

// ---- Console ----

void WindowsPlatform::writeOut(std::string_view bytes) {
  consoleBuffer_.append(bytes);
  if (consoleBuffer_.size() >= kConsoleBlock) flushConsole();
}

void WindowsPlatform::writeConsole(std::string_view bytes) { writeOut(bytes); }

// A console is given the characters of the CP437 bytes; a file or a pipe
// the bytes themselves, as the Linux build writes them.
bool WindowsPlatform::writeHandle(void* handle, bool console, std::string_view bytes) {
  if (!console) return writeAll(handle, bytes.data(), bytes.size());
  const std::wstring wide = utf16OfCp437(bytes);
  std::size_t at = 0;
  while (at < wide.size()) {
    DWORD wrote = 0;
    const DWORD step = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
    if (!WriteConsoleW(handle, wide.data() + at, step, &wrote, nullptr) || wrote == 0) return false;
    at += wrote;
  }
  return true;
}

void WindowsPlatform::writeError(std::string_view line) {
  flushConsole();
  writeHandle(GetStdHandle(STD_ERROR_HANDLE), errorIsConsole_, line);
}

void WindowsPlatform::clearScreen() {
  if (!consoleIsTerminal_) return;
  if (consoleSequences_) {
    writeOut("\x1b[2J\x1b[H");
    return;
  }
  // An older console without escape sequences: cleared by its own calls.
  flushConsole();
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(out, &info)) return;
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterW(out, L' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(out, info.wAttributes, cells, COORD{0, 0}, &done);
  SetConsoleCursorPosition(out, COORD{0, 0});
}

bool WindowsPlatform::flushConsole() {
  if (!consoleBuffer_.empty()) {
    if (!writeHandle(GetStdHandle(STD_OUTPUT_HANDLE), consoleIsTerminal_, consoleBuffer_)) consoleFailed_ = true;
    consoleBuffer_.clear();
  }
  return !consoleFailed_;
}

bool WindowsPlatform::noteFailure(std::string_view path, const std::optional<std::string>& hostPath,
                                  const std::string& reason) {
  failure_ = FileFailure{std::string(path), hostPath ? shownForm(*hostPath) : std::string(), reason};
  return false;
}

bool WindowsPlatform::noteError(std::string_view path, const std::optional<std::string>& hostPath,
                                unsigned long error) {
  return noteFailure(path, hostPath, win32Reason(error));
}

// ---- Time, environment, space ----

uint64_t WindowsPlatform::monotonicMilliseconds() { return GetTickCount64(); }

void WindowsPlatform::sleepMilliseconds(int milliseconds) { Sleep(milliseconds > 0 ? milliseconds : 0); }

std::optional<std::string> WindowsPlatform::environment(const char* name) {
  const std::wstring wideName = utf16Of(name);
  SetLastError(0);
  const DWORD n = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (n == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string();
  }
  std::wstring value(n, L'\0');
  const DWORD got = GetEnvironmentVariableW(wideName.c_str(), value.data(), n);
  if (got == 0 || got >= n) return std::nullopt;
  value.resize(got);
  return utf8Of(value);
}

LocalDate WindowsPlatform::today() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return LocalDate{now.wYear, now.wMonth, now.wDay};
}

// The zone's offset now is what the local time of this moment differs by:
// SystemTimeToTzSpecificLocalTime applies the zone's current rule, its
// daylight saving time included.
HostClock WindowsPlatform::hostClock() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  SYSTEMTIME utc{}, local{};
  FILETIME localTime{};
  const int64_t utcSeconds = static_cast<int64_t>((ticksOf(now) - kFileTimeOf1970) / kFileTimePerSecond);
  if (!FileTimeToSystemTime(&now, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) ||
      !SystemTimeToFileTime(&local, &localTime)) {
    return HostClock{utcSeconds, 0};
  }
  const int64_t difference = static_cast<int64_t>(ticksOf(localTime)) - static_cast<int64_t>(ticksOf(now));
  // Whole minutes: the two readings differ by the milliseconds SYSTEMTIME lost.
  const int64_t minutes = (difference + (difference >= 0 ? 1 : -1) * 300000000LL) / 600000000LL;
  return HostClock{utcSeconds, minutes * 60};
}

std::optional<uint64_t> WindowsPlatform::freeKilobytes(int drive) {
  if (drive < 1 || drive > 26) return std::nullopt;
  const std::optional<std::string> root = driveRoot(static_cast<char>('A' + drive - 1));
  if (!root) return std::nullopt;
  std::wstring directory = wideForm(*root);
  if (directory.empty() || directory.back() != L'\\') directory.push_back(L'\\');
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW(directory.c_str(), &available, nullptr, nullptr)) return std::nullopt;
  return available.QuadPart / 1024;
}

std::optional<uint64_t> WindowsPlatform::freeKilobytesOf(std::string_view path) {
  const std::optional<std::string> host = paths_.hostPath(path);
  if (!host) return std::nullopt;
  std::wstring directory = wideForm(hostDirectoryPart(*host));
  if (directory.empty() || directory.back() != L'\\') directory.push_back(L'\\');
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW(directory.c_str(), &available, nullptr, nullptr)) return std::nullopt;
  return available.QuadPart / 1024;
}

// The process itself moves only when the platform follows its directory; a
// platform over another directory (a test's) moves only its own.
std::optional<std::string> WindowsPlatform::dosPathOfHostDirectory(std::string_view hostDirectory,
                                                                   std::string* reason) {
  std::string target = resolverForm(std::string(hostDirectory));
  if (!isAbsoluteHost(target)) target = paths_.workingDirectory() + "/" + target;
  target = fullPathOf(target);
  const DWORD attributes = GetFileAttributesW(wideForm(target).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    *reason = attributes == INVALID_FILE_ATTRIBUTES ? win32Reason(lastErrorOr(ERROR_PATH_NOT_FOUND))
                                                    : win32Reason(ERROR_DIRECTORY);
    return std::nullopt;
  }
  std::optional<std::string> dos = paths_.dosPathOfDirectory(realDirectory(target));
  if (!dos) *reason = "on no DOS drive (map one to it with KELNO_DRIVE_<L>)";
  return dos;
}

bool WindowsPlatform::changeDirectory(std::string_view directory, std::string* reason) {
  std::string target = resolverForm(std::string(directory));
  if (!isAbsoluteHost(target)) target = paths_.workingDirectory() + "/" + target;
  target = fullPathOf(target);
  DWORD error = 0;
  if (followsProcess_) {
    if (!SetCurrentDirectoryW(utf16Of(shownForm(target)).c_str())) error = lastErrorOr(ERROR_PATH_NOT_FOUND);
  } else {
    const DWORD attributes = GetFileAttributesW(wideForm(target).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      error = lastErrorOr(ERROR_PATH_NOT_FOUND);
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      error = ERROR_DIRECTORY;
    }
  }
  if (error != 0) {
    *reason = win32Reason(error);
    return false;
  }
  paths_.setWorkingDirectory(followsProcess_ ? processDirectory() : realDirectory(target));
  return true;
}

// ---- What the resolver asks of the host ----

std::optional<std::string> WindowsPlatform::driveRootOf(char letter, std::optional<std::string> mapped) {
  if (mapped) return fullPathOf(*mapped);
  if ((GetLogicalDrives() & (1u << (letter - 'A'))) == 0) return std::nullopt;
  return std::string{letter, ':'};
}

// The resolver's host paths are UTF-8: a DOS name's upper half becomes the
// characters CP437 has there (0x81 is "ü"), never the ANSI code page's.
std::optional<std::string> WindowsPlatform::hostName(std::string_view dosName) {
  const bool ascii = std::all_of(dosName.begin(), dosName.end(), [](char c) { return (c & 0x80) == 0; });
  if (ascii) return std::nullopt;
  return utf8OfCp437(dosName);
}

int64_t WindowsPlatform::clockSeconds() { return static_cast<int64_t>(secondsNow()); }

std::string WindowsPlatform::realDirectory(const std::string& path) {
  // Where it cannot be had, the path as it is, in the resolver's form.
  const HANDLE handle = openExisting(wideForm(path), 0, FILE_FLAG_BACKUP_SEMANTICS);
  if (handle == INVALID_HANDLE_VALUE) return resolverForm(path);
  std::wstring final(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
  if (n >= final.size()) {
    final.resize(n + 1);
    n = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
  }
  CloseHandle(handle);
  if (n == 0 || n >= final.size()) return resolverForm(path);
  final.resize(n);
  return resolverForm(utf8Of(final));
}

std::optional<DirectoryStamp> WindowsPlatform::directoryStamp(const std::string& directory) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  DWORD error = 0;
  if (!attributesOf(directory, &data, &error)) return std::nullopt;
  return stampOf(data.ftLastWriteTime);
}

// Windows keeps no directory open: files are opened by their host paths.
bool WindowsPlatform::listDirectory(const std::string& directory, DirectoryNames& names, DirectoryStamp* stamp,
                                    std::unique_ptr<OpenDirectory>* open) {
  const std::optional<DirectoryStamp> before = directoryStamp(directory);
  if (!before) return false;
  std::wstring pattern = wideForm(directory);
  if (pattern.empty() || pattern.back() != L'\\') pattern.push_back(L'\\');
  pattern.push_back(L'*');
  WIN32_FIND_DATAW entry{};
  const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                       FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;  // an empty drive root has not even "."
  } else {
    do {
      names.add(utf8Of(entry.cFileName));
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  *stamp = *before;
  *open = nullptr;
  return true;
}

// ---- Files ----

FileError WindowsPlatform::fileStatus(std::string_view path, FileStatus* out) {
  failure_ = {};
  const std::optional<std::string> host = paths_.hostPath(path);
  if (!host) {
    noteFailure(path, host, kNoHostPath);
    return FileError::kMissing;
  }
  if (namesDosDevice(path)) {
    noteFailure(path, host, kDeviceName);
    return FileError::kFailed;
  }
  WIN32_FILE_ATTRIBUTE_DATA data{};
  DWORD error = 0;
  if (!attributesOf(*host, &data, &error)) {
    noteError(path, host, error);
    return errorKind(error);
  }
  out->size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  out->regular = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  out->modified = localDateTime(data.ftLastWriteTime);
  return FileError::kNone;
}

std::unique_ptr<ReadFile> WindowsPlatform::openRead(std::string_view path, FileError* error) {
  return openReadWith(path, error, false);
}

// A link at the path (a symbolic link or junction: a reparse point) is
// opened as itself and refused: a file that cannot be used.
std::unique_ptr<ReadFile> WindowsPlatform::openReadNoLink(std::string_view path, FileError* error) {
  return openReadWith(path, error, true);
}

std::unique_ptr<ReadFile> WindowsPlatform::openReadWith(std::string_view path, FileError* error, bool noLink) {
  failure_ = {};
  FileError ignored;
  if (!error) error = &ignored;
  // A run that is killed while it reads has shown how far it got.
  flushConsole();
  const std::optional<std::string> host = paths_.hostPath(path);
  *error = FileError::kFailed;
  if (!host) {
    *error = FileError::kMissing;
    noteFailure(path, std::nullopt, kNoHostPath);
    return nullptr;
  }
  if (namesDosDevice(path)) {
    noteFailure(path, host, kDeviceName);
    return nullptr;
  }
  // The BBS may hold its files open, even write them, while they are read:
  // every sharing is allowed.
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN | (noLink ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  const HANDLE handle = openExisting(wideForm(*host), GENERIC_READ, flags);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    *error = errorKind(err);
    noteError(path, host, err);
    return nullptr;
  }
  // Only plain files on a disk hold BBS data; DOS cannot open a directory as
  // a file (CreateFileW opens none without FILE_FLAG_BACKUP_SEMANTICS).
  // The program's own files are read only from a plain file of one name.
  BY_HANDLE_FILE_INFORMATION info{};
  const bool disk = GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info);
  const char* refused = !disk                                                     ? "not a plain file"
                        : (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? "not a plain file"
                        : noLink ? notPlainOfItsOwn(handle, *host, &info)
                                 : nullptr;
  if (refused) {
    CloseHandle(handle);
    noteFailure(path, host, refused);
    return nullptr;
  }
  *error = FileError::kNone;
  // A read that fails later is the file's last failure too, for the log.
  const auto failed = [this, dosPath = std::string(path), hostPath = *host](const std::string& reason) {
    noteFailure(dosPath, hostPath, reason);
  };
  return std::make_unique<WindowsReadFile>(handle, info, failed);
}

std::string WindowsPlatform::nextTemporaryName() { return temporaryName(temporarySequence_++); }

// The new file gets the ACL its directory passes on; owners and ACLs of an
// old file are not carried over on Windows.
std::unique_ptr<WriteFile> WindowsPlatform::createTemporaryFile(std::string_view target, std::string* path) {
  failure_ = {};
  const TemporaryTarget place = temporaryTargetOf(paths_, target);
  if (const char* refused = place.refused) {
    noteFailure(target, place.hostPath, refused);
    return nullptr;
  }
  const std::optional<std::string>& host = place.hostPath;
  const std::string& hostDirectory = place.hostDirectory;
  // A stop kept since the run's last file was placed ends the run now.
  endStopsHeldSincePlaced();
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::string name = nextTemporaryName();
    const StopsHeld held;
    // CREATE_NEW: a name that exists, a link included, is never opened.
    const HANDLE handle =
        CreateFileW(wideForm(hostDirectory + name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;  // another run's, or a leftover
      noteError(target, host, error);
      return nullptr;
    }
    books_.temporaryCreated(hostDirectory + name);
    path->assign(place.dosDirectory);
    path->append(name);
    // A failed write names the file it was for, as a failed create does.
    const std::string dosTarget(target);
    return std::make_unique<WindowsWriteFile>(
        handle, [this, dosTarget, host](unsigned long error) { noteError(dosTarget, host, error); });
  }
  noteError(target, host, ERROR_FILE_EXISTS);
  return nullptr;
}

// A file another program holds open without delete sharing cannot be
// renamed over (a sharing violation, or access denied from MoveFileEx): it
// is tried again for a while. The caller holds the stops meanwhile: a stop
// waits for the file to be placed or given up.
unsigned long WindowsPlatform::moveRetryingWhileOpen(const std::string& from, const std::string& to,
                                                     unsigned long flags) {
  const std::wstring wideFrom = wideForm(from);
  const std::wstring wideTo = wideForm(to);
  for (int waited = 0;; waited += kHeldRetryStep) {
    if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(), flags)) return 0;
    const DWORD error = lastErrorOr(ERROR_ACCESS_DENIED);
    if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) || waited >= kHeldRetryMilliseconds) {
      return error;
    }
    sleepMilliseconds(kHeldRetryStep);
  }
}

bool WindowsPlatform::replaceFile(std::string_view from, std::string_view to) {
  failure_ = {};
  const std::optional<std::string> hostFrom = paths_.hostPath(from);
  const std::optional<std::string> hostTo = paths_.hostPath(to);
  if (!hostFrom || !hostTo) return noteFailure(to, hostTo, kNoHostPath);
  if (namesDosDevice(to)) return noteFailure(to, hostTo, kDeviceName);
  // A directory there is no file held open: it fails at once.
  if (isDirectory(*hostTo)) return noteFailure(to, hostTo, kIsDirectory);
  if (isReadOnlyFile(*hostTo)) return noteError(to, hostTo, ERROR_ACCESS_DENIED);
  const StopsHeld held;
  const DWORD error = moveRetryingWhileOpen(*hostFrom, *hostTo, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (error != 0) return noteError(to, hostTo, error);
  books_.placed(*hostFrom, *hostTo);
  return true;
}

std::optional<std::string> WindowsPlatform::moveAside(const std::string& to, unsigned long* error) {
  const std::string directory = hostDirectoryPart(to);
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    std::string aside = directory + nextTemporaryName();
    *error = moveRetryingWhileOpen(to, aside, MOVEFILE_WRITE_THROUGH);
    if (*error == 0) return aside;
    if (*error != ERROR_FILE_EXISTS && *error != ERROR_ALREADY_EXISTS) return std::nullopt;
  }
  return std::nullopt;
}

// Windows has no exchange of two names: the old file at `to` is moved aside
// under a temporary name of its own, the new ones are moved in, and on a
// failure everything is moved back. Only a plain file of one name is moved
// aside, and deleted once the pair is placed: a link at `to` is renamed over
// instead (Wine would move and delete the file a Unix link leads to, which
// it shows as the link itself), and stays replaced if the second cannot be
// placed. A read-only file at either name stops the pair before anything
// moves. The stop handler waits meanwhile.
bool WindowsPlatform::replaceFilePair(std::string_view from, std::string_view to, std::string_view secondFrom,
                                      std::string_view secondTo) {
  failure_ = {};
  const std::optional<std::string> hostFrom = paths_.hostPath(from);
  const std::optional<std::string> hostTo = paths_.hostPath(to);
  const std::optional<std::string> hostSecondFrom = paths_.hostPath(secondFrom);
  const std::optional<std::string> hostSecondTo = paths_.hostPath(secondTo);
  if (!hostFrom || !hostTo) return noteFailure(to, hostTo, kNoHostPath);
  if (!hostSecondFrom || !hostSecondTo) return noteFailure(secondTo, hostSecondTo, kNoHostPath);
  if (namesDosDevice(to)) return noteFailure(to, hostTo, kDeviceName);
  if (namesDosDevice(secondTo)) return noteFailure(secondTo, hostSecondTo, kDeviceName);
  // A directory or a read-only file at either name stops the pair before
  // anything moves.
  if (isDirectory(*hostTo)) return noteFailure(to, hostTo, kIsDirectory);
  if (isDirectory(*hostSecondTo)) return noteFailure(secondTo, hostSecondTo, kIsDirectory);
  if (isReadOnlyFile(*hostTo)) return noteError(to, hostTo, ERROR_ACCESS_DENIED);
  if (isReadOnlyFile(*hostSecondTo)) return noteError(secondTo, hostSecondTo, ERROR_ACCESS_DENIED);
  constexpr DWORD kReplace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  const StopsHeld held;
  DWORD error = 0;
  std::optional<std::string> aside;
  BY_HANDLE_FILE_INFORMATION old{};
  const bool oldThere = GetFileAttributesW(wideForm(*hostTo).c_str()) != INVALID_FILE_ATTRIBUTES;
  if (oldThere && isPlainOfItsOwn(*hostTo, &old)) {
    aside = moveAside(*hostTo, &error);
    if (!aside) return noteError(to, hostTo, error);
  }
  error = moveRetryingWhileOpen(*hostFrom, *hostTo, kReplace);
  if (error != 0) {
    if (aside) moveRetryingWhileOpen(*aside, *hostTo, kReplace);
    return noteError(to, hostTo, error);
  }
  error = moveRetryingWhileOpen(*hostSecondFrom, *hostSecondTo, kReplace);
  if (error != 0) {
    if (aside || !oldThere) {
      moveRetryingWhileOpen(*hostTo, *hostFrom, kReplace);
      if (aside) moveRetryingWhileOpen(*aside, *hostTo, kReplace);
    } else {
      // The link renamed over cannot be put back: the first stays placed.
      books_.placed(*hostFrom, *hostTo);
    }
    return noteError(secondTo, hostSecondTo, error);
  }
  // The old file goes, if it is still the one moved aside; one that cannot
  // (opened meanwhile) is a leftover temporary, which a later run sweeps.
  if (aside) deletePlainOfItsOwn(*aside, &old);
  books_.placed(*hostFrom, *hostTo);
  books_.placed(*hostSecondFrom, *hostSecondTo);
  return true;
}

bool WindowsPlatform::removeFile(std::string_view path) {
  const std::optional<std::string> host = paths_.hostPath(path);
  if (!host || namesDosDevice(path)) return false;
  const StopsHeld held;
  if (!deletePlainOfItsOwn(*host)) return false;
  books_.removed(*host);
  return true;
}

std::vector<std::string> WindowsPlatform::leftoverTemporaries(std::string_view path) {
  std::vector<std::string> found;
  const std::optional<std::string> host = paths_.hostPath(path);
  if (!host) return found;
  std::wstring pattern = wideForm(hostDirectoryPart(*host));
  if (pattern.empty() || pattern.back() != L'\\') pattern.push_back(L'\\');
  pattern.push_back(L'*');
  WIN32_FIND_DATAW entry{};
  const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return found;
  const uint64_t before =
      (secondsNow() - static_cast<uint64_t>(kLeftoverSeconds)) * kFileTimePerSecond + kFileTimeOf1970;
  do {
    const std::string name = utf8Of(entry.cFileName);
    constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!isTemporaryName(name) || (entry.dwFileAttributes & kNotPlain) != 0 ||
        ticksOf(entry.ftLastWriteTime) >= before || !isPlainOfItsOwn(hostDirectoryPart(*host) + name, &info)) {
      continue;
    }
    found.push_back(std::string(dosDirectoryPart(path)).append(name));
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  std::sort(found.begin(), found.end());  // the listing's order is the disk's
  return found;
}

// Nothing to push: every rename into a directory is made with
// MOVEFILE_WRITE_THROUGH, which returns only once it is on the disk.
bool WindowsPlatform::syncDirectoryOf(std::string_view path) {
  const std::optional<std::string> host = paths_.hostPath(path);
  return host && isDirectory(hostDirectoryPart(*host));
}

namespace {

// Whether this process's token is granted `access` by the security of host
// path `path`; none when that cannot be asked (Wine, a file system without
// security), which counts as granted.
std::optional<bool> securityGrants(const std::string& path, DWORD access) {
  const std::wstring wide = wideForm(path);
  constexpr SECURITY_INFORMATION kParts =
      OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  DWORD size = 0;
  GetFileSecurityW(wide.c_str(), kParts, nullptr, 0, &size);
  if (size == 0) return std::nullopt;
  std::vector<unsigned char> descriptor(size);
  if (!GetFileSecurityW(wide.c_str(), kParts, descriptor.data(), size, &size)) return std::nullopt;
  HANDLE process = nullptr, token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &process)) return std::nullopt;
  const bool duplicated = DuplicateToken(process, SecurityImpersonation, &token);
  CloseHandle(process);
  if (!duplicated) return std::nullopt;
  GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
  MapGenericMask(&access, &mapping);
  PRIVILEGE_SET privileges{};
  DWORD privilegesSize = sizeof(privileges);
  DWORD grantedAccess = 0;
  BOOL status = FALSE;
  const bool asked =
      AccessCheck(descriptor.data(), token, access, &mapping, &privileges, &privilegesSize, &grantedAccess, &status);
  CloseHandle(token);
  if (!asked) return std::nullopt;
  return status != FALSE;
}

// The text of a fault at host path `path`: "C:\BBS\TXT: Access is denied".
std::string faultAt(const std::string& path, DWORD error, const char* why = nullptr) {
  std::string text = shownForm(path) + ": " + win32Reason(error);
  if (why) text.append(" (").append(why).append(")");
  return text;
}

}  // namespace

// Asks the directory's security, as the run's token: a new file needs
// FILE_ADD_FILE there; renaming over an old one needs DELETE on it or
// FILE_DELETE_CHILD on the directory, and an old file not marked read-only.
std::string WindowsPlatform::directoryWriteFault(std::string_view path) {
  const std::optional<std::string> host = paths_.hostPath(path);
  if (!host) return {};
  const std::string directory = resolverForm(hostDirectoryPart(*host));
  WIN32_FILE_ATTRIBUTE_DATA data{};
  DWORD error = 0;
  if (!attributesOf(directory, &data, &error)) {
    // One that cannot even be reached has a fault too.
    return errorKind(error) == FileError::kMissing ? std::string() : faultAt(directory, error);
  }
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return {};
  // Asked through the directory itself: the volume's own device may be
  // closed to this user.
  DWORD volumeFlags = 0;
  const HANDLE opened = openExisting(wideForm(directory), 0, FILE_FLAG_BACKUP_SEMANTICS);
  const bool readOnly = opened != INVALID_HANDLE_VALUE &&
                        GetVolumeInformationByHandleW(opened, nullptr, 0, nullptr, nullptr, &volumeFlags, nullptr, 0) &&
                        (volumeFlags & FILE_READ_ONLY_VOLUME) != 0;
  if (opened != INVALID_HANDLE_VALUE) CloseHandle(opened);
  if (readOnly) return faultAt(directory, ERROR_WRITE_PROTECT);
  if (securityGrants(directory, FILE_ADD_FILE) == false) return faultAt(directory, ERROR_ACCESS_DENIED);
  WIN32_FILE_ATTRIBUTE_DATA old{};
  if (!namesDosDevice(path) && attributesOf(*host, &old, &error) &&
      (old.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    if ((old.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
      return faultAt(*host, ERROR_ACCESS_DENIED, "a read-only file");
    }
    if (securityGrants(*host, DELETE) == false && securityGrants(directory, FILE_DELETE_CHILD) == false) {
      return faultAt(*host, ERROR_ACCESS_DENIED, "a file this user may not replace");
    }
  }
  return {};
}

// Where the DOS path's own text names an existing Windows path that its
// host path is not (a drive mapped elsewhere by KELNO_DRIVE_<L>), that path
// is its look-alike. Nobody is ever another owner here.
PathDescription WindowsPlatform::describePath(std::string_view path) {
  PathDescription out;
  const std::optional<std::string> host = paths_.hostPath(path);
  if (host) {
    out.hostPath = shownForm(*host);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    DWORD error = 0;
    if (namesDosDevice(path)) {
      out.state = PathState::kUnreadable;  // never the device
    } else if (!attributesOf(*host, &data, &error)) {
      out.state = errorKind(error) == FileError::kMissing ? PathState::kMissing : PathState::kUnreadable;
    } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      out.state = PathState::kDirectory;
    } else {
      const HANDLE handle = openExisting(wideForm(*host), GENERIC_READ, FILE_ATTRIBUTE_NORMAL);
      const bool disk = handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK;
      if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
      out.state = handle == INVALID_HANDLE_VALUE ? PathState::kUnreadable
                  : disk                         ? PathState::kRegular
                                                 : PathState::kOther;
      out.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
      // A run does not replace a file so marked: its old file could not be removed.
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) out.unchangeable = "the read-only attribute";
    }
  }
  if (path.size() > 3 && isAbsoluteHost(path) && !namesDosDevice(path)) {
    const std::string literal = resolverForm(utf8OfCp437(path));
    if (!equalIgnoreCase(shownForm(literal), out.hostPath) &&
        GetFileAttributesW(wideForm(literal).c_str()) != INVALID_FILE_ATTRIBUTES) {
      out.hostLookalike = shownForm(literal);
    }
  }
  return out;
}

// ---- Locks ----

namespace {

// The locks this process holds, by mutex name: a mutex is its thread's, and
// a second wait on it from the same thread would take it again.
std::mutex heldNamesLock;
std::set<std::wstring> heldNames;

// FNV-1a over the UTF-16 units of the directory's name.
uint64_t hashOf(std::wstring_view text) {
  uint64_t hash = 0xCBF29CE484222325ULL;
  for (const wchar_t c : text) {
    hash ^= static_cast<uint16_t>(c);
    hash *= 0x100000001B3ULL;
  }
  return hash;
}

// The mutex name of a directory: its final path in upper case, hashed, as
// a name may hold no backslash and only so many characters.
std::wstring mutexNameOf(const std::string& finalPath) {
  std::wstring wide = utf16Of(shownForm(finalPath));
  if (!wide.empty()) {
    std::wstring upper(wide.size(), L'\0');
    const int n = LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, wide.data(), static_cast<int>(wide.size()),
                               upper.data(), static_cast<int>(upper.size()));
    if (n == static_cast<int>(upper.size())) wide = std::move(upper);
  }
  std::wstring name = L"KELNO-";
  const uint64_t hash = hashOf(wide);
  for (int shift = 60; shift >= 0; shift -= 4) name.push_back(L"0123456789ABCDEF"[(hash >> shift) & 0xF]);
  return name;
}

// The session-wide mutex where the run may make one, else this session's.
HANDLE openMutex(const std::wstring& name, DWORD* error) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, (L"Global\\" + name).c_str());
  if (!mutex && GetLastError() == ERROR_ACCESS_DENIED)
    mutex = CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str());
  if (!mutex) *error = lastErrorOr(ERROR_INVALID_HANDLE);
  return mutex;
}

}  // namespace

// The lock is a named mutex: Windows takes it back from a run that dies (the
// next one finds it abandoned, and takes it), nothing is left on the disk,
// and nobody else's use of the directory is hindered. Named mutexes are
// always there to be had: for a probe, only one that cannot be made is no
// lock.
LockResult WindowsPlatform::lockDirectoryAt(const std::string& directory, bool probe) {
  const std::wstring name = mutexNameOf(realDirectory(directory));
  const bool own = std::any_of(locks_.begin(), locks_.end(), [&](const HeldLock& held) { return held.name == name; });
  if (own) return {};
  DWORD error = 0;
  const HANDLE mutex = openMutex(name, &error);
  if (!mutex) return {LockState::kUnavailable, shownForm(directory) + ": " + win32Reason(error)};
  const std::lock_guard<std::mutex> guard(heldNamesLock);
  const DWORD waited = heldNames.count(name) ? WAIT_TIMEOUT : WaitForSingleObject(mutex, 0);
  if (probe) {
    // Had for a moment only, to see whether another run holds it.
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) ReleaseMutex(mutex);
    CloseHandle(mutex);
    if (waited == WAIT_TIMEOUT) return {LockState::kHeld, shownForm(directory)};
    return {};
  }
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    if (waited == WAIT_TIMEOUT) return {LockState::kHeld, {}};
    return {LockState::kUnavailable, shownForm(directory) + ": " + win32Reason(lastErrorOr(ERROR_INVALID_HANDLE))};
  }
  heldNames.insert(name);
  locks_.push_back(HeldLock{mutex, name});
  return {};
}

bool WindowsPlatform::directoryExists(const std::string& path) { return isDirectory(path); }

void WindowsPlatform::releaseDirectoryLocks() {
  const std::lock_guard<std::mutex> guard(heldNamesLock);
  for (const HeldLock& held : locks_) {
    ReleaseMutex(held.mutex);
    CloseHandle(held.mutex);
    heldNames.erase(held.name);
  }
  locks_.clear();
}

// ---- Watching ----

WindowsPlatform::WatchedState WindowsPlatform::watchedState() const {
  WatchedState state;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  DWORD error = 0;
  if (!attributesOf(watchedPath_, &data, &error)) return state;
  state.exists = true;
  state.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  state.written = ticksOf(data.ftLastWriteTime);
  state.created = ticksOf(data.ftCreationTime);
  return state;
}

// Which directory stands at host path `directory`: its volume and file
// index, none when nothing does.
static std::optional<std::pair<uint64_t, uint64_t>> directoryIdentity(const std::string& directory) {
  const HANDLE handle = openExisting(wideForm(directory), 0, FILE_FLAG_BACKUP_SEMANTICS);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!known || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return std::nullopt;
  return std::make_pair(static_cast<uint64_t>(info.dwVolumeSerialNumber),
                        (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
}

// The directory is watched, not the file: the BBS may write the file anew
// or rename another over it. Its notification names nothing, so a change
// counts only when the file's size or times moved with it.
bool WindowsPlatform::watchFile(std::string_view path, std::string* reason) {
  watchedDosPath_.assign(path);
  return addWatch(reason);
}

bool WindowsPlatform::addWatch(std::string* reason) {
  const std::optional<std::string> host = paths_.hostPath(watchedDosPath_);
  if (!host) {
    *reason = watchedDosPath_ + ": no host path";
    return false;
  }
  const std::string directory = resolverForm(hostDirectoryPart(*host));
  constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;
  const HANDLE watch = FindFirstChangeNotificationW(wideForm(directory).c_str(), FALSE, kChanges);
  if (watch == INVALID_HANDLE_VALUE) {
    *reason = shownForm(directory) + ": " + win32Reason(GetLastError());
    return false;
  }
  if (watch_) FindCloseChangeNotification(watch_);
  watch_ = watch;
  watchedPath_ = *host;
  watchedDirectory_ = directory;
  watchedIdentity_ = directoryIdentity(directory);
  watched_ = watchedState();
  return true;
}

void WindowsPlatform::holdStopsOncePlaced() {
  holdsStopsOncePlaced_ = true;
  kelno::holdStopsOncePlaced(true);
}

// One wait of the watch: a stop (its event) or the directory's notification,
// which counts only when the file's size or times moved with it. Windows'
// notices say nothing of a close: the whole quiet time always applies.
class WindowsPlatform::DirectoryWait : public HostWait {
 public:
  DirectoryWait(WindowsPlatform& platform, HANDLE stopEvent) : platform_(platform), stopEvent_(stopEvent) {}

  uint64_t milliseconds() override { return GetTickCount64(); }

  HostWake waitOnce(int milliseconds) override {
    const DWORD timeout = milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds);
    if (!platform_.watch_) {
      // The directory went: only a stop or the time ends the wait.
      return WaitForSingleObject(stopEvent_, timeout) == WAIT_OBJECT_0 ? HostWake::kStop : HostWake::kTimeout;
    }
    const HANDLE handles[2] = {stopEvent_, platform_.watch_};
    const DWORD ready = WaitForMultipleObjects(2, handles, FALSE, timeout);
    if (ready == WAIT_TIMEOUT) return HostWake::kTimeout;
    if (ready == WAIT_OBJECT_0) return HostWake::kStop;
    if (ready != WAIT_OBJECT_0 + 1) return HostWake::kUnavailable;
    if (!FindNextChangeNotification(platform_.watch_)) return HostWake::kGone;
    const WatchedState state = platform_.watchedState();
    if (state == platform_.watched_) return HostWake::kTimeout;
    platform_.watched_ = state;
    return HostWake::kChange;
  }

  // A directory whose identity could not be had is taken as the one watched:
  // its notification's failure is then all that tells it went.
  bool directoryStands() override {
    return !platform_.watchedIdentity_ || directoryIdentity(platform_.watchedDirectory_) == platform_.watchedIdentity_;
  }

  bool watchAgain() override {
    if (platform_.watch_) FindCloseChangeNotification(platform_.watch_);
    platform_.watch_ = nullptr;
    platform_.paths_.forgetDirectories();
    std::string reason;
    return platform_.addWatch(&reason);
  }

 private:
  WindowsPlatform& platform_;
  HANDLE stopEvent_;
};

WatchEvent WindowsPlatform::waitForChange(int quietMilliseconds, std::string* reason) {
  flushConsole();
  if (!watch_) {
    *reason = "no file watched";
    return WatchEvent::kUnavailable;
  }
  DirectoryWait wait(*this, beginStopWait());
  WatchTimes times = kWatchTimes;
  times.quiet = quietMilliseconds;
  const QuietEnd end = waitForQuietChange(wait, times);
  WatchEvent event = watchEventOf(end);
  // A stop that came as the wait ended is taken all the same.
  if (endStopWait()) event = WatchEvent::kStopped;
  // The board may have changed while it waited: the next run looks afresh.
  paths_.forgetDirectories();
  if (end == QuietEnd::kGone) *reason = goneReason(shownForm(watchedDirectory_));
  if (end == QuietEnd::kUnavailable) *reason = "the watch of " + shownForm(watchedPath_) + " ended";
  return event;
}

}  // namespace kelno
