// A platform that passes every call to the platform below it, for a wrapper
// that changes a few calls and lets every other one through, a call added
// later too. The check's platform, which must let no write through, is not
// such a wrapper: it decides each call itself (dry_run_platform.h).
#pragma once

#include <type_traits>

#include "platform/platform.h"

namespace kelno {

class ForwardingPlatform : public Platform {
 public:
  explicit ForwardingPlatform(Platform& below) : below_(below) {}
  // A forwarding platform given as the one below is wrapped, not copied: a
  // copy would forward past it, to the platform it forwards to.
  explicit ForwardingPlatform(ForwardingPlatform& below) : below_(below) {}
  // A const or temporary wrapper cannot bind to the non-const reference above and would be copied
  // here; deleted, it does not compile.
  ForwardingPlatform(const ForwardingPlatform&) = delete;
  ForwardingPlatform& operator=(const ForwardingPlatform&) = delete;

  void writeConsole(std::string_view bytes) override { below_.writeConsole(bytes); }
  void clearScreen() override { below_.clearScreen(); }
  bool flushConsole() override { return below_.flushConsole(); }
  bool consoleIsTerminal() override { return below_.consoleIsTerminal(); }
  void writeError(std::string_view line) override { below_.writeError(line); }
  uint64_t monotonicMilliseconds() override { return below_.monotonicMilliseconds(); }

  int currentDrive() override { return below_.currentDrive(); }
  LocalDate today() override { return below_.today(); }
  HostClock hostClock() override { return below_.hostClock(); }
  std::optional<std::string> environment(const char* name) override { return below_.environment(name); }
  bool environmentIgnoresCase() override { return below_.environmentIgnoresCase(); }
  bool changeDirectory(std::string_view directory, std::string* reason) override {
    return below_.changeDirectory(directory, reason);
  }
  std::optional<uint64_t> freeKilobytes(int drive) override { return below_.freeKilobytes(drive); }
  std::optional<uint64_t> freeKilobytesOf(std::string_view path) override { return below_.freeKilobytesOf(path); }

  LockResult tryLockHistoryDirectory() override { return below_.tryLockHistoryDirectory(); }
  LockResult tryLockDirectoriesOf(const std::vector<std::string>& paths) override {
    return below_.tryLockDirectoriesOf(paths);
  }
  LockResult probeDirectoryLocks(const std::vector<std::string>& paths) override {
    return below_.probeDirectoryLocks(paths);
  }
  void releaseDirectoryLocks() override { below_.releaseDirectoryLocks(); }
  void sleepMilliseconds(int milliseconds) override { below_.sleepMilliseconds(milliseconds); }
  bool watchFile(std::string_view path, std::string* reason) override { return below_.watchFile(path, reason); }
  WatchEvent waitForChange(int quietMilliseconds, std::string* reason) override {
    return below_.waitForChange(quietMilliseconds, reason);
  }
  void holdStopsOncePlaced() override { below_.holdStopsOncePlaced(); }
  void takeHangUpAsRun() override { below_.takeHangUpAsRun(); }

  FileError fileStatus(std::string_view path, FileStatus* out) override { return below_.fileStatus(path, out); }
  std::unique_ptr<ReadFile> openRead(std::string_view path, FileError* error) override {
    return below_.openRead(path, error);
  }
  std::unique_ptr<ReadFile> openReadNoLink(std::string_view path, FileError* error) override {
    return below_.openReadNoLink(path, error);
  }
  std::unique_ptr<WriteFile> createTemporaryFile(std::string_view target, std::string* path) override {
    return below_.createTemporaryFile(target, path);
  }
  bool replaceFile(std::string_view from, std::string_view to) override { return below_.replaceFile(from, to); }
  bool replaceFilePair(std::string_view from, std::string_view to, std::string_view secondFrom,
                       std::string_view secondTo) override {
    return below_.replaceFilePair(from, to, secondFrom, secondTo);
  }
  bool removeFile(std::string_view path) override { return below_.removeFile(path); }
  std::vector<std::string> leftoverTemporaries(std::string_view path) override {
    return below_.leftoverTemporaries(path);
  }
  bool syncDirectoryOf(std::string_view path) override { return below_.syncDirectoryOf(path); }
  void keepFile(std::string_view path) override { below_.keepFile(path); }
  std::string directoryWriteFault(std::string_view path) override { return below_.directoryWriteFault(path); }
  PathDescription describePath(std::string_view path) override { return below_.describePath(path); }
  std::optional<std::string> dosPathOfHostDirectory(std::string_view hostDirectory, std::string* reason) override {
    return below_.dosPathOfHostDirectory(hostDirectory, reason);
  }
  FileFailure lastFailure() override { return below_.lastFailure(); }

 protected:
  // Lets an override go on to the wrapped platform; calling the same method on this object instead
  // would enter the override again without end.
  Platform& below() { return below_; }

 private:
  Platform& below_;
};

// Every call is forwarded: a call added to Platform stops the build here.
static_assert(!std::is_abstract_v<ForwardingPlatform>);

}  // namespace kelno
