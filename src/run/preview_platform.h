// The platform of a preview: a whole run goes through it, its reads to the
// board, and its bulletins into a directory of the sysop's choosing, where
// they can be looked at before any caller sees them. Nothing of the board is
// written: no kelno.dat, no lock taken, no leftover swept.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace kelno {

// Where the preview puts the file a run writes at DOS path `target`: its
// name alone, in the preview directory; none for a file the preview leaves
// out (the history, which only a real run may move on).
std::optional<std::string> previewName(std::string_view target);

// `board` is the run's platform; `place` a platform of the same host whose
// working directory is the preview directory, where a bare name is a file
// of that directory. Like the check's platform it derives from Platform and
// decides every call, so that a call added later cannot write to the board
// unseen.
class PreviewPlatform : public Platform {
 public:
  PreviewPlatform(Platform& board, Platform& place) : board_(board), place_(place) {}
  PreviewPlatform(const PreviewPlatform&) = delete;
  PreviewPlatform& operator=(const PreviewPlatform&) = delete;

  void writeConsole(std::string_view bytes) override { board_.writeConsole(bytes); }
  void clearScreen() override { board_.clearScreen(); }
  bool flushConsole() override { return board_.flushConsole(); }
  bool consoleIsTerminal() override { return board_.consoleIsTerminal(); }
  void writeError(std::string_view line) override { board_.writeError(line); }
  uint64_t monotonicMilliseconds() override { return board_.monotonicMilliseconds(); }
  int currentDrive() override { return board_.currentDrive(); }
  LocalDate today() override { return board_.today(); }
  HostClock hostClock() override { return board_.hostClock(); }
  std::optional<std::string> environment(const char* name) override { return board_.environment(name); }
  bool environmentIgnoresCase() override { return board_.environmentIgnoresCase(); }
  void takeHangUpAsRun() override {}  // a preview never watches
  std::optional<uint64_t> freeKilobytesOf(std::string_view path) override { return board_.freeKilobytesOf(path); }
  std::optional<std::string> dosPathOfHostDirectory(std::string_view hostDirectory, std::string* reason) override {
    return board_.dosPathOfHostDirectory(hostDirectory, reason);
  }
  bool changeDirectory(std::string_view directory, std::string* reason) override {
    return board_.changeDirectory(directory, reason);
  }
  // The board's free space: the check of the output drive stays the run's.
  std::optional<uint64_t> freeKilobytes(int drive) override { return board_.freeKilobytes(drive); }

  // A preview keeps no run out and waits for none: it moves nothing a run moves.
  LockResult tryLockHistoryDirectory() override { return {}; }
  LockResult tryLockDirectoriesOf(const std::vector<std::string>&) override { return {}; }
  LockResult probeDirectoryLocks(const std::vector<std::string>& paths) override {
    return board_.probeDirectoryLocks(paths);  // takes none
  }
  void releaseDirectoryLocks() override {}
  void sleepMilliseconds(int milliseconds) override { board_.sleepMilliseconds(milliseconds); }
  bool watchFile(std::string_view path, std::string* reason) override { return board_.watchFile(path, reason); }
  WatchEvent waitForChange(int quietMilliseconds, std::string* reason) override {
    return board_.waitForChange(quietMilliseconds, reason);
  }
  void holdStopsOncePlaced() override { place_.holdStopsOncePlaced(); }  // the files it places are there

  FileError fileStatus(std::string_view path, FileStatus* out) override { return board_.fileStatus(path, out); }
  std::unique_ptr<ReadFile> openRead(std::string_view path, FileError* error) override;
  std::unique_ptr<ReadFile> openReadNoLink(std::string_view path, FileError* error) override;
  // In the preview directory, beside the target's name there; for a file left
  // out, one whose bytes go nowhere.
  std::unique_ptr<WriteFile> createTemporaryFile(std::string_view target, std::string* path) override;
  bool replaceFile(std::string_view from, std::string_view to) override;
  bool replaceFilePair(std::string_view from, std::string_view to, std::string_view secondFrom,
                       std::string_view secondTo) override;
  // Removes only a temporary file of its own.
  bool removeFile(std::string_view path) override;
  // None: the board's leftovers are a real run's to sweep.
  std::vector<std::string> leftoverTemporaries(std::string_view) override { return {}; }
  bool syncDirectoryOf(std::string_view path) override;
  std::string directoryWriteFault(std::string_view path) override { return board_.directoryWriteFault(path); }
  void keepFile(std::string_view) override {}
  // A failure in the preview directory names the board's file it stood for.
  FileFailure lastFailure() override;
  PathDescription describePath(std::string_view path) override { return board_.describePath(path); }

 private:
  // Whether `path` names a temporary file this platform made, and of which.
  enum class Temporary { kNone, kPlaced, kDropped };
  Temporary temporaryAt(std::string_view path) const;
  void forget(std::string_view path);

  Platform& board_;
  Platform& place_;
  Platform* failed_ = &board_;        // the platform of the last call that could fail
  std::vector<std::string> placed_;   // temporary files in the preview directory
  std::vector<std::string> dropped_;  // temporary files of files left out, nowhere
  // The last names asked for in the preview directory and the board's DOS
  // paths they stand for: (name, target).
  std::vector<std::pair<std::string, std::string>> standsFor_;
  uint64_t dropSequence_ = 0;
};

// Every call is decided: a call added to Platform stops the build here.
static_assert(!std::is_abstract_v<PreviewPlatform>);

}  // namespace kelno
