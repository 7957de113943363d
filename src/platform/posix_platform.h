// The platform of this host. DOS drive letters are mapped to host directories
// by KELNO_DRIVE_<L> (C: without a variable is "/"), DOS names are found
// whatever their letter case on disk, and the console shows CP437 as Unicode
// on a UTF-8 terminal.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "platform/platform.h"

namespace kelno {

class PosixPlatform : public Platform {
 public:
  // `workingDirectory` is the host directory that relative paths and the
  // current drive are taken from; empty means the process's own. Standard
  // input, output and error are opened on /dev/null if they are closed.
  explicit PosixPlatform(std::string workingDirectory = {});
  ~PosixPlatform() override;

  void writeConsole(std::string_view bytes) override;
  void clearScreen() override;
  bool flushConsole() override;

  int currentDrive() override;
  LocalDate today() override;
  std::optional<std::string> environment(const char* name) override;
  std::optional<uint64_t> freeKilobytes(int drive) override;

  bool tryLockHistoryDirectory() override;
  void sleepMilliseconds(int milliseconds) override;

  FileError fileStatus(std::string_view path, FileStatus* out) override;
  std::unique_ptr<ReadFile> openRead(std::string_view path, FileError* error) override;
  std::unique_ptr<WriteFile> createFile(std::string_view path) override;
  std::unique_ptr<WriteFile> createTemporaryFile(std::string_view target, std::string* path) override;
  bool replaceFile(std::string_view from, std::string_view to) override;
  bool removeFile(std::string_view path) override;
  bool syncDirectoryOf(std::string_view path) override;
  PathDescription describePath(std::string_view path) override;

  // The host directory that drive `letter` (upper case) stands for, if any.
  std::optional<std::string> driveRoot(char letter);
  // The host path of a DOS path: each component that does not exist as
  // written is matched against its directory ignoring ASCII case. None when
  // the path names no drive or is not a valid DOS path.
  std::optional<std::string> hostPath(std::string_view dosPath);

 private:
  // The entries of one host directory by their names folded to upper case,
  // so that a name in other case costs one lookup, not one directory read.
  struct DirectoryListing {
    long long modifiedSeconds = 0;
    long long modifiedNanoseconds = 0;
    std::unordered_map<std::string, std::string> byFoldedName;
  };

  void writeOut(std::string_view bytes);
  // The entry of host directory `directory` that equals `name` ignoring
  // ASCII case, or empty.
  std::string findIgnoringCase(const std::string& directory, const std::string& name);

  std::string workingDirectory_;
  std::string consoleBuffer_;
  bool consoleIsTerminal_ = false;
  bool consoleUtf8_ = false;
  bool consoleFailed_ = false;
  std::unordered_map<std::string, DirectoryListing> listings_;
  int lockFd_ = -1;  // the history directory, locked while open
  uint64_t temporarySequence_ = 0;  // the next temporary name, per run its own
};

}  // namespace kelno
