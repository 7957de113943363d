// The platform of a check: a whole run goes through it and writes nothing.
// Reads go to the platform below and each path is recorded; the files a run
// writes are recorded too, and their bytes go nowhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/forwarding_platform.h"

namespace kelno {

// Whether a run could create the file at `path`: the directory it goes in
// exists and lets this user create and rename there, and no directory or
// device stands in its place.
bool couldCreate(Platform& platform, std::string_view path);

// Why the directory `path` goes in, which exists, keeps a run from creating
// it: "<host directory>: <reason>" (no directory, no permission, a read-only
// disk). Empty when nothing there stands in the way, and when that directory
// is missing.
std::string directoryFault(Platform& platform, std::string_view path);

class DryRunPlatform : public ForwardingPlatform {
 public:
  // Whether the run read a file (or asked for its status) or wrote it.
  enum class Use { kRead, kWrite };
  // One file the run used.
  struct Touch {
    std::string path;  // the DOS path as the run gave it
    Use use;
    bool kept = false;  // a write left out: the file holds its bytes already
  };

  explicit DryRunPlatform(Platform& below) : ForwardingPlatform(below) {}

  // Every path read or written, in the order of first use. A file that was
  // created and then renamed or removed is left out: it was a temporary one,
  // and the name it was renamed to is the one written.
  const std::vector<Touch>& touches() const { return touches_; }

  // A check writes nothing, so it neither takes nor waits for a run's lock;
  // whether a run could have one is for probeDirectoryLocks to tell.
  LockResult tryLockHistoryDirectory() override { return {}; }
  LockResult tryLockDirectoriesOf(const std::vector<std::string>&) override { return {}; }
  void releaseDirectoryLocks() override {}  // it took none
  void holdStopsOncePlaced() override {}    // it places nothing, and never watches
  bool syncDirectoryOf(std::string_view) override { return true; }

  FileError fileStatus(std::string_view path, FileStatus* out) override;
  std::unique_ptr<ReadFile> openRead(std::string_view path, FileError* error) override;
  std::unique_ptr<ReadFile> openReadNoLink(std::string_view path, FileError* error) override;
  // A file whose bytes go nowhere, under a made-up name beside `target`;
  // null where couldCreate says no for `target`.
  std::unique_ptr<WriteFile> createTemporaryFile(std::string_view target, std::string* path) override;
  // Records `to` as written; nothing is renamed.
  bool replaceFile(std::string_view from, std::string_view to) override;
  // Records both targets as written; nothing is renamed.
  bool replaceFilePair(std::string_view from, std::string_view to, std::string_view secondFrom,
                       std::string_view secondTo) override;
  // Removes nothing; forgets the path as written.
  bool removeFile(std::string_view path) override;
  // Records `path` as written and kept, unless it is recorded as written.
  void keepFile(std::string_view path) override;

 private:
  void record(std::string_view path, Use use);

  std::vector<Touch> touches_;
  int temporaries_ = 0;
};

}  // namespace kelno
