/*
 * Wraps the host's file, directory, clock and terminal calls behind functions that return false or
 * an empty optional on failure, many of them with a message built by fail(). BlockWriter owns one
 * descriptor in fd_: an open call sets it, write() and writeAt() use it, and close() or the
 * destructor gives it back. writeWholeFile() runs that sequence in one go, while readWholeFile()
 * works on a descriptor of its own. The Windows branches cover binary mode, positioned writes,
 * 64-bit times and the console, so that callers need no platform checks of their own.
 */
#include "common/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(_WIN32)
#include <io.h>
#include <sys/utime.h>
#include <windows.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "host/directory_names.h"
#if defined(_WIN32)
#include "host/windows_paths.h"
#endif

namespace kelno::tools {

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
// The C runtime of Windows turns LF into CR LF unless a file is opened as
// binary, and has neither close-on-exec nor positioned writes.
constexpr int kOpenFlags = O_BINARY | O_NOINHERIT;
// Here the seek moves the descriptor's own position, while pwrite in the other branch leaves it
// alone. A write() that follows writeAt() on the same descriptor would therefore land in different
// places on the two hosts.
long long writeAtOffset(int fd, const char* p, std::size_t size, uint64_t offset) {
  if (_lseeki64(fd, static_cast<long long>(offset), SEEK_SET) < 0) return -1;
  return ::write(fd, p, static_cast<unsigned>(size));
}
#else
constexpr int kOpenFlags = O_CLOEXEC;
long long writeAtOffset(int fd, const char* p, std::size_t size, uint64_t offset) {
  return ::pwrite(fd, p, size, static_cast<off_t>(offset));
}
#endif

// Returns false in every case, so a caller can report and leave in one return statement. A null
// `error` drops the message. `err` is passed in as a value because later calls may change errno.
bool fail(std::string* error, const std::string& what, const std::string& path, int err) {
  if (error) {
    *error = what;
    *error += ' ';
    *error += path;
    *error += ": ";
    *error += std::strerror(err);
  }
  return false;
}

}  // namespace

std::string absolutePath(const std::string& path) {
  std::error_code ignored;
  // The path is normalised as text, without looking at the disk, so symbolic links are not
  // resolved. From /home/u, "a/./b/../c/" becomes "/home/u/a/c/", and the loop below then takes
  // off the last slash. If absolute() fails, the result is an empty string.
  std::string whole = std::filesystem::absolute(path, ignored).lexically_normal().string();
#if defined(_WIN32)
  // A drive's root keeps its backslash ("C:\\").
  while (whole.size() > 3 && (whole.back() == '/' || whole.back() == '\\')) whole.pop_back();
#else
  while (whole.size() > 1 && whole.back() == '/') whole.pop_back();
#endif
  return whole;
}

bool makeDirectories(const std::string& path, std::string* error) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // The error code decides, not the return value: create_directories also returns false when the
  // directory is already there, which counts as success here.
  if (ec) return fail(error, "cannot create directory", path, ec.value());
  return true;
}

BlockWriter::~BlockWriter() {
  // Covers the early returns of callers whose write failed. The result of this close is lost, so a
  // caller that must know its data was accepted calls close() itself.
  if (fd_ >= 0) ::close(fd_);
}

bool BlockWriter::open(const std::string& path, std::string* error) {
  path_ = path;
  // fd_ is overwritten without closing what it held, so a writer must be closed before it is
  // opened again. The same goes for the two other open methods.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | kOpenFlags, 0644);
  if (fd_ < 0) return fail(error, "cannot create", path, errno);
  return true;
}

bool BlockWriter::openExisting(const std::string& path, std::string* error) {
  path_ = path;
  fd_ = ::open(path.c_str(), O_WRONLY | kOpenFlags);
  if (fd_ < 0) return fail(error, "cannot open", path, errno);
  return true;
}

bool BlockWriter::openAppend(const std::string& path, std::string* error) {
  path_ = path;
  // Without O_CREAT a missing file is an error, so a caller that wants one made has to use open()
  // instead.
  fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | kOpenFlags);
  if (fd_ < 0) return fail(error, "cannot open", path, errno);
  return true;
}

bool BlockWriter::write(const void* data, std::size_t size, std::string* error) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // The system may take fewer bytes than offered. If it takes 6 of 10, p moves on by 6 and the
    // next round offers the remaining 4. A size of 0 succeeds without a call.
    const ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(error, "cannot write", path_, errno);
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool BlockWriter::writeAt(uint64_t offset, const void* data, std::size_t size, std::string* error) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const long long n = writeAtOffset(fd_, p, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(error, "cannot write", path_, errno);
    }
    p += n;
    // The offset has to advance together with p, or the rest of a partial write would overwrite
    // its own beginning.
    offset += static_cast<uint64_t>(n);
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool BlockWriter::close(std::string* error) {
  if (fd_ < 0) return true;
  const int result = ::close(fd_);
  // Cleared before the result is looked at, so that after a failed close the destructor does not
  // close the same number again, which may by then belong to another file.
  fd_ = -1;
  if (result != 0) return fail(error, "cannot close", path_, errno);
  return true;
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string* error) {
  BlockWriter out;
  // Stops at the first step that fails; the destructor of `out` then closes the file if it was
  // opened.
  return out.open(path, error) && out.write(bytes.data(), bytes.size(), error) && out.close(error);
}

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  return writeWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | kOpenFlags);
  if (fd < 0) {
    fail(error, "cannot open", path, errno);
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  constexpr std::size_t kBlock = 1 << 20;
  for (;;) {
    const std::size_t have = bytes.size();
    // Grows by a full block, reads into the new part, then trims to what arrived. A 300-byte file
    // goes to 1048576 bytes and back to 300; the next round reads 0 bytes, trims back to 300 again
    // and ends the loop.
    bytes.resize(have + kBlock);
    const ssize_t n = ::read(fd, bytes.data() + have, kBlock);
    if (n < 0) {
      if (errno == EINTR) {
        // Takes back the growth, or the next round would count the unread block as file content.
        bytes.resize(have);
        continue;
      }
      // Saved first because close() may set errno itself.
      const int err = errno;
      ::close(fd);
      fail(error, "cannot read", path, err);
      return std::nullopt;
    }
    bytes.resize(have + static_cast<std::size_t>(n));
    if (n == 0) break;
  }
  ::close(fd);
  return bytes;
}

std::optional<std::string> findIgnoringCase(const std::string& dir, std::string_view name) {
  // The entry the program itself takes for the name (DirectoryNames' rule).
  DirectoryNames names;
  std::error_code ec;
  // An error while opening or walking the directory ends the loop without a message; the names
  // gathered until then are still matched.
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    names.add(it->path().filename().string());
  }
  names.sort();
  const std::string_view entry = names.match(name);
  if (entry.empty()) return std::nullopt;
  return (fs::path(dir) / std::string(entry)).string();
}

bool setModified(const std::string& path, const LocalDateTime& when, std::string* error) {
  struct tm tm {};
  // struct tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
  tm.tm_year = when.year - 1900;
  tm.tm_mon = when.month - 1;
  tm.tm_mday = when.day;
  tm.tm_hour = when.hour;
  tm.tm_min = when.minute;
  tm.tm_sec = when.second;
  // A negative value lets the C library work out whether daylight saving time applies on that
  // date.
  tm.tm_isdst = -1;
#if defined(_WIN32)
  // The 64-bit calls: 32-bit Windows' time_t stops at 2038.
  const __time64_t t = _mktime64(&tm);
  struct __utimbuf64 times {};
  times.actime = t;
  times.modtime = t;
  if (_utime64(path.c_str(), &times) != 0) return fail(error, "cannot set the time of", path, errno);
#else
  const time_t t = mktime(&tm);
  struct timespec times[2];
  times[0].tv_sec = t;
  times[0].tv_nsec = 0;
  times[1] = times[0];
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) return fail(error, "cannot set the time of", path, errno);
#endif
  return true;
}

LocalDateTime localNow() {
  struct tm tm {};
#if defined(_WIN32)
  const __time64_t now = _time64(nullptr);
  _localtime64_s(&tm, &now);
#else
  const time_t now = time(nullptr);
  localtime_r(&now, &tm);
#endif
  LocalDateTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  return t;
}

#if defined(_WIN32)
namespace {
// Kept at namespace scope because an atexit handler takes no arguments.
UINT consoleCodePageAtStart = 0;
void restoreConsoleCodePage() { SetConsoleOutputCP(consoleCodePageAtStart); }
}  // namespace
#endif

void writeStandardStreamsAsBytes() {
#if defined(_WIN32)
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // The tools write UTF-8: a console shows it as such for the run, and has
  // its own code page back afterwards.
  DWORD mode = 0;
  // GetConsoleMode fails when output goes to a file or a pipe, and the code page is then left
  // alone.
  if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
    consoleCodePageAtStart = GetConsoleOutputCP();
    if (SetConsoleOutputCP(CP_UTF8)) std::atexit(restoreConsoleCodePage);
  }
#endif
}

bool standardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

bool writeStandardOutput(std::string_view utf8) {
#if defined(_WIN32)
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(out, &mode)) {
    // WriteConsoleW goes past the C runtime's buffer, so text still waiting there has to go out
    // first to keep its order.
    if (std::fflush(stdout) != 0) return false;
    SetConsoleMode(out, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    const std::wstring wide = utf16Of(utf8);
    std::size_t at = 0;
    while (at < wide.size()) {
      std::size_t step = std::min<std::size_t>(wide.size() - at, 8192);
      // A pair of surrogates goes out in one call.
      if (at + step < wide.size() && wide[at + step - 1] >= 0xD800 && wide[at + step - 1] <= 0xDBFF) --step;
      DWORD wrote = 0;
      if (!WriteConsoleW(out, wide.data() + at, static_cast<DWORD>(step), &wrote, nullptr) || wrote == 0) {
        return false;
      }
      // Moves on by the units the console really took, which may be fewer than `step`.
      at += wrote;
    }
    return true;
  }
#endif
  const bool written = std::fwrite(utf8.data(), 1, utf8.size(), stdout) == utf8.size();
  // The flush comes first in the expression so that it happens even after a short fwrite.
  return std::fflush(stdout) == 0 && written;
}

}  // namespace kelno::tools
