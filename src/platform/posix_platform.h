// The platform of this host. DOS drive letters are mapped to host directories
// by KELNO_DRIVE_<L> (C: without a variable is "/"), DOS names are found
// whatever their letter case on disk, and the console shows CP437 as Unicode
// on a UTF-8 terminal.
#pragma once

#include <fcntl.h>

#include <array>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/directory_names.h"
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
  bool consoleIsTerminal() override { return consoleIsTerminal_; }
  uint64_t monotonicMilliseconds() override;

  int currentDrive() override;
  LocalDate today() override;
  std::optional<std::string> environment(const char* name) override;
  std::optional<uint64_t> freeKilobytes(int drive) override;

  bool tryLockHistoryDirectory() override;
  void sleepMilliseconds(int milliseconds) override;

  FileError fileStatus(std::string_view path, FileStatus* out) override;
  std::unique_ptr<ReadFile> openRead(std::string_view path, FileError* error) override;
  std::unique_ptr<WriteFile> createTemporaryFile(std::string_view target, std::string* path) override;
  bool replaceFile(std::string_view from, std::string_view to) override;
  bool removeFile(std::string_view path) override;
  bool syncDirectoryOf(std::string_view path) override;
  PathDescription describePath(std::string_view path) override;

  // The host directory that drive `letter` (upper case) stands for, if any.
  std::optional<std::string> driveRoot(char letter);
  // The host path of a DOS path: each component that does not exist as
  // written is matched against its directory ignoring ASCII case. None when
  // the path names no drive or is not a valid DOS path. Each directory is
  // listed once and the listing kept (see findEntry).
  std::optional<std::string> hostPath(std::string_view dosPath);
  // How many times a directory's entries have been read: once per directory
  // and run, and again only for a name that a listing lacks after the
  // directory changed (the first bulletins of a board, another program).
  uint64_t listingsRead() const { return listingsRead_; }

 private:
  // The entries of one host directory, so that a name in any case costs one
  // lookup, not a system call.
  struct DirectoryListing {
    DirectoryListing() = default;
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;
    ~DirectoryListing();
    // The directory, open since it was read: its files are opened relative
    // to it, without a walk of the whole path each time.
    int handle = -1;
    bool listed = false;  // false: the directory could not be read
    long long modifiedSeconds = 0;
    long long modifiedNanoseconds = 0;
    bool recent = false;  // changed just before it was read: its stamp proves nothing
    uint64_t filesCreated = 0;  // by this platform, before it was read
    DirectoryNames names;
  };
  // A directory as hostPath() resolved it: the DOS text of a path up to its
  // last separator, where it started and the host directory it found, every
  // component of it found in a listing.
  struct ResolvedDirectory {
    std::string dosText;
    char drive = 0;
    bool rooted = false;
    std::string start;
    std::string host;
  };
  // Where a DOS path is on the host: its host path, and the way to open it,
  // a name relative to the descriptor of a directory (or to the working
  // directory of the process, AT_FDCWD). The path may be left empty when
  // the name and the descriptor say where the file is.
  struct HostFile {
    std::string path;
    int directory = AT_FDCWD;
    std::string name;
  };
  // The answer of currentDrive() for the drive map it was worked out from.
  struct DriveAnswer {
    std::array<std::optional<std::string>, 26> roots;
    int drive = 0;
  };

  void writeOut(std::string_view bytes);
  // The entry of host directory `directory` to use for `name`: `name` itself
  // when the directory holds it as written, else the entry equal to it
  // ignoring ASCII case, else an empty view. The listing is read once and
  // kept, with the names this platform creates and renames there; a name it
  // lacks makes it be read again if the directory may have changed since.
  std::string_view findEntry(const std::string& directory, std::string_view name);
  // findEntry() with the listing kept for `directory`.
  std::string_view findEntry(const std::string& directory, DirectoryListing& listing, std::string_view name);
  // hostPath() with the way to open the file; `withPath` false leaves the
  // path out where it is not needed to open the file.
  std::optional<HostFile> hostFile(std::string_view dosPath, bool withPath);
  // The host directory a DOS path starts from: its drive's root, the current
  // drive's for a rooted path without one, else the working directory.
  std::optional<std::string> startOf(char drive, bool rooted);
  // Reads the entries of `directory` into `listing`.
  void readListing(const std::string& directory, DirectoryListing& listing);
  // The listing read of the directory that holds host path `path`, if any.
  DirectoryListing* listingOf(const std::string& path);

  std::string workingDirectory_;
  std::string consoleBuffer_;
  bool consoleIsTerminal_ = false;
  bool consoleUtf8_ = false;
  bool consoleFailed_ = false;
  std::unordered_map<std::string, DirectoryListing> listings_;
  int lockFd_ = -1;  // the history directory, locked while open
  uint64_t temporarySequence_ = 0;  // the next temporary name, per run its own
  uint64_t filesCreated_ = 0;
  uint64_t listingsRead_ = 0;
  std::optional<DriveAnswer> driveAnswer_;
  // Valid while the listing of its host directory is kept.
  std::optional<ResolvedDirectory> lastDirectory_;
};

}  // namespace kelno
