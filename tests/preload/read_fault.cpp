// Preloaded into the real program by the tests: every read of the file whose
// host path ends in $KELNO_FAIL_READS fails with EIO, as a bad sector of a
// disk makes it fail. Everything else is read as usual.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool readsFail(int fd) {
  const char* suffix = std::getenv("KELNO_FAIL_READS");
  if (!suffix || !*suffix) return false;
  char link[64];
  char path[PATH_MAX];
  std::snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, path, sizeof(path) - 1);
  if (length <= 0) return false;
  path[length] = '\0';
  const std::size_t n = std::strlen(suffix);
  return static_cast<std::size_t>(length) >= n && std::strcmp(path + length - n, suffix) == 0;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t n) {
  using ReadCall = ssize_t (*)(int, void*, size_t);
  static const ReadCall next = reinterpret_cast<ReadCall>(dlsym(RTLD_NEXT, "read"));
  if (readsFail(fd)) {
    errno = EIO;
    return -1;
  }
  return next(fd, buffer, n);
}
