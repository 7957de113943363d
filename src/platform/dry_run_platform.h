// The platform of a check: a whole run goes through it and writes nothing.
// Reads go to the platform below and each path is recorded; the files a run
// writes are recorded too, and their bytes go nowhere.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/platform.h"

namespace kelno {

// Whether a run could create the file at `path`: the directory it goes in
// exists and lets this user create and rename there, no directory or
// device stands in its place, and DOS would not take its name for a device.
bool couldCreate(Platform& platform, std::string_view path);

// Why the directory `path` goes in, which exists, keeps a run from creating
// it: "<host directory>: <reason>" (no directory, no permission, a read-only
// disk). Empty when nothing there stands in the way, and when that directory
// is missing.
std::string directoryFault(Platform& platform, std::string_view path);

// Why a run could not put a new file at `path`, which exists or not: the
// directory's fault (directoryFault), else the file's own flags ("<host
// path>: immutable"). Empty when nothing stands in the way.
std::string replaceFault(Platform& platform, std::string_view path);

// It derives from Platform, not from ForwardingPlatform, and writes out every
// call: a call added to Platform leaves it abstract, so the check does not
// build until the call is decided here. Taken from a forwarding base, a new
// call would reach the host unseen, and one that writes would write during
// the check.
class DryRunPlatform : public Platform {
 public:
  // Whether the run read a file (or asked for its status) or wrote it.
  enum class Use { kRead, kWrite };
  // One file the run used.
  struct Touch {
    std::string path;  // the DOS path as the run gave it
    Use use;
    bool kept = false;   // a write left out: the file holds its bytes already
    uint64_t bytes = 0;  // of a write: the bytes the run wrote for the file
  };

  explicit DryRunPlatform(Platform& below) : below_(below) {}
  DryRunPlatform(const DryRunPlatform&) = delete;
  DryRunPlatform& operator=(const DryRunPlatform&) = delete;

  // Every path read or written, in the order of first use. A file that was
  // created and then renamed or removed is left out: it was a temporary one,
  // and the name it was renamed to is the one written.
  const std::vector<Touch>& touches() const { return touches_; }

  // The console, the clock and the system's facts are the host's: the check
  // shows and reads them as a run does.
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
  // Entering a directory changes no file: the check goes where the run would.
  bool changeDirectory(std::string_view directory, std::string* reason) override {
    return below_.changeDirectory(directory, reason);
  }
  std::optional<uint64_t> freeKilobytes(int drive) override { return below_.freeKilobytes(drive); }
  std::optional<uint64_t> freeKilobytesOf(std::string_view path) override { return below_.freeKilobytesOf(path); }

  // A check writes nothing, so it neither takes nor waits for a run's lock;
  // whether a run could have one is for probeDirectoryLocks to tell.
  LockResult tryLockHistoryDirectory() override { return {}; }
  LockResult tryLockDirectoriesOf(const std::vector<std::string>&) override { return {}; }
  LockResult probeDirectoryLocks(const std::vector<std::string>& paths) override {
    return below_.probeDirectoryLocks(paths);  // takes none
  }
  void releaseDirectoryLocks() override {}  // it took none
  void sleepMilliseconds(int milliseconds) override { below_.sleepMilliseconds(milliseconds); }
  // A watch only waits and reads.
  bool watchFile(std::string_view path, std::string* reason) override { return below_.watchFile(path, reason); }
  WatchEvent waitForChange(int quietMilliseconds, std::string* reason) override {
    return below_.waitForChange(quietMilliseconds, reason);
  }
  void holdStopsOncePlaced() override {}  // it places nothing, and never watches
  void takeHangUpAsRun() override {}      // it never watches

  FileError fileStatus(std::string_view path, FileStatus* out) override;
  std::unique_ptr<ReadFile> openRead(std::string_view path, FileError* error) override;
  std::unique_ptr<ReadFile> openReadNoLink(std::string_view path, FileError* error) override;
  // A file whose bytes go nowhere, under a temporary name of the series
  // beside `target` (none is made, so none is taken);
  // null where couldCreate says no for `target`.
  std::unique_ptr<WriteFile> createTemporaryFile(std::string_view target, std::string* path) override;
  // Records `to` as written; nothing is renamed.
  bool replaceFile(std::string_view from, std::string_view to) override;
  // Records both targets as written; nothing is renamed.
  bool replaceFilePair(std::string_view from, std::string_view to, std::string_view secondFrom,
                       std::string_view secondTo) override;
  // Removes nothing; forgets the path as written.
  bool removeFile(std::string_view path) override;
  // Looking finds them; the run's sweep removes them through removeFile.
  std::vector<std::string> leftoverTemporaries(std::string_view path) override {
    return below_.leftoverTemporaries(path);
  }
  bool syncDirectoryOf(std::string_view) override { return true; }
  // The write test creates nothing.
  std::string directoryWriteFault(std::string_view path) override { return below_.directoryWriteFault(path); }
  // Records `path` as written and kept, unless it is recorded as written.
  void keepFile(std::string_view path) override;
  FileFailure lastFailure() override { return below_.lastFailure(); }
  PathDescription describePath(std::string_view path) override { return below_.describePath(path); }
  // A lookup, which writes nothing.
  std::optional<std::string> dosPathOfHostDirectory(std::string_view hostDirectory, std::string* reason) override {
    return below_.dosPathOfHostDirectory(hostDirectory, reason);
  }

 private:
  Platform& below() { return below_; }
  void record(std::string_view path, Use use);

  Platform& below_;
  std::vector<Touch> touches_;
  std::map<std::string, std::shared_ptr<std::string>, std::less<>> written_;  // by temporary name
  uint64_t temporaries_ = 0;                                                  // the next temporary name
};

// Every call is decided: a call added to Platform stops the build here.
static_assert(!std::is_abstract_v<DryRunPlatform>);

}  // namespace kelno
