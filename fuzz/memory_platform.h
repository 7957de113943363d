// A platform held entirely in memory, for the fuzz targets: files are a map
// of DOS paths (compared ignoring ASCII case) to bytes, today and the free
// space are fixed, the environment is a map and the console (no terminal, its
// clock standing) is discarded.
// Nothing touches the disk, so one iteration costs only what the code costs.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/platform.h"

namespace kelno::fuzz {

// The offset from which a file's reads fail when none of them do.
constexpr uint64_t kReadsNeverFail = UINT64_MAX;

class MemoryPlatform : public Platform {
 public:
  MemoryPlatform();

  void writeConsole(std::string_view bytes) override;
  void writeError(std::string_view line) override { (void)line; }
  void clearScreen() override {}
  bool flushConsole() override { return true; }
  bool consoleIsTerminal() override { return false; }
  uint64_t monotonicMilliseconds() override { return 0; }

  int currentDrive() override { return 2; }  // C:, whose root is the current directory
  LocalDate today() override { return today_; }
  HostClock hostClock() override { return {}; }
  std::optional<std::string> environment(const char* name) override;
  bool environmentIgnoresCase() override { return false; }
  // The fuzzed runs stay in the root of drive C:.
  bool changeDirectory(std::string_view, std::string* reason) override {
    if (reason) *reason = "no directories to enter";
    return false;
  }
  std::optional<uint64_t> freeKilobytes(int drive) override;
  // Every directory's is the room of drive C:.
  std::optional<uint64_t> freeKilobytesOf(std::string_view) override { return freeKilobytes(3); }
  LockResult tryLockHistoryDirectory() override { return {}; }
  LockResult tryLockDirectoriesOf(const std::vector<std::string>&) override { return {}; }
  LockResult probeDirectoryLocks(const std::vector<std::string>&) override { return {}; }
  void releaseDirectoryLocks() override {}
  void sleepMilliseconds(int) override {}
  // Nothing changes a memory file system behind the run's back.
  bool watchFile(std::string_view, std::string* reason) override {
    if (reason) *reason = "nothing to watch";
    return false;
  }
  WatchEvent waitForChange(int, std::string*) override { return WatchEvent::kStopped; }
  void holdStopsOncePlaced() override {}
  void takeHangUpAsRun() override {}

  FileError fileStatus(std::string_view path, FileStatus* out) override;
  std::unique_ptr<ReadFile> openRead(std::string_view path, FileError* error) override;
  // A memory file system has no links.
  std::unique_ptr<ReadFile> openReadNoLink(std::string_view path, FileError* error) override {
    return openRead(path, error);
  }
  std::unique_ptr<WriteFile> createTemporaryFile(std::string_view target, std::string* path) override;
  bool replaceFile(std::string_view from, std::string_view to) override;
  bool replaceFilePair(std::string_view from, std::string_view to, std::string_view secondFrom,
                       std::string_view secondTo) override;
  bool removeFile(std::string_view path) override;
  std::vector<std::string> leftoverTemporaries(std::string_view) override { return {}; }
  bool syncDirectoryOf(std::string_view path) override { return canonical(path).has_value(); }
  std::string directoryWriteFault(std::string_view) override { return {}; }
  void keepFile(std::string_view) override {}
  // No host stands behind a memory file, so there is no host reason to give.
  FileFailure lastFailure() override { return {}; }
  PathDescription describePath(std::string_view path) override;
  // Its paths are DOS paths: a directory is named as it is given.
  std::optional<std::string> dosPathOfHostDirectory(std::string_view hostDirectory, std::string*) override {
    return std::string(hostDirectory);
  }

  // The canonical form of a DOS path: drive letter, colon, backslash-separated
  // upper-case components. None for a path DOS could not form (a colon past a
  // leading drive letter) or on a drive other than C:.
  static std::optional<std::string> canonical(std::string_view dosPath);

  void setFile(std::string_view dosPath, std::string_view bytes);
  void setDirectory(std::string_view dosPath);
  // Reads of the file fail (-1) once they reach `offset` bytes into it;
  // kReadsNeverFail: they never do.
  void failReadsFrom(std::string_view dosPath, uint64_t offset);
  void setModified(std::string_view dosPath, const LocalDateTime& when);
  // The bytes of a file, or null when there is none at the path.
  const std::string* file(std::string_view dosPath) const;
  // The canonical paths of every file (not directories), sorted.
  std::vector<std::string> filePaths() const;

  void setEnv(const std::string& name, const std::string& value) { env_[name] = value; }
  void setToday(const LocalDate& today) { today_ = today; }
  // Keeps the console bytes instead of dropping them (off by default).
  void captureConsole() { capture_ = true; }
  const std::string& console() const { return console_; }

 private:
  struct Entry {
    std::shared_ptr<std::string> bytes;  // shared with open readers and writers
    LocalDateTime modified{1993, 6, 15, 12, 0, 0};
    uint64_t failFrom = kReadsNeverFail;
  };

  std::map<std::string, Entry> files_;
  std::set<std::string> directories_;
  std::map<std::string, std::string> env_;
  LocalDate today_{1993, 6, 15};
  bool capture_ = false;
  std::string console_;
  unsigned temporaries_ = 0;
};

// Every call is answered: a call added to Platform stops the build here, the
// default test build included (tests/fuzz).
static_assert(!std::is_abstract_v<MemoryPlatform>);

}  // namespace kelno::fuzz
