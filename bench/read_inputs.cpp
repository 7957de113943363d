// kelno-bench-reader FILE...: reads each file once from start to end in
// 128 KiB blocks and throws the bytes away. It is the least a program that
// reads a board's files has to do, the yardstick bench/run holds a kelno run
// against. Exit 1 when a file cannot be opened or read (the others are still
// read), 2 without arguments.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kBlockSize = 128 * 1024;

// Reads the whole file at path into block, kBlockSize bytes at a time; false
// with errno set when it cannot be opened or read.
bool readWhole(const char* path, unsigned char* block) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  for (;;) {
    ssize_t got = read(fd, block, kBlockSize);
    if (got > 0) continue;
    if (got == 0) break;
    if (errno == EINTR) continue;
    int saved = errno;
    close(fd);
    errno = saved;
    return false;
  }
  close(fd);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: kelno-bench-reader FILE...\n", stderr);
    return 2;
  }
  static unsigned char block[kBlockSize];
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    if (!readWhole(argv[i], block)) {
      std::fprintf(stderr, "kelno-bench-reader: %s: %s\n", argv[i], std::strerror(errno));
      status = 1;
    }
  }
  return status;
}
