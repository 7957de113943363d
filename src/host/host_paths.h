// DOS paths to host paths, for the platform of any host. DOS drive letters
// are mapped to host directories by KELNO_DRIVE_<L> (a letter without one is
// what the host says), a rooted path without a drive starts at the current
// drive's root and a relative one at the working directory, and each component is found
// whatever its letter case on disk. Host paths are separated by slashes.
// "." and ".." are resolved in the DOS path before it reaches the host, so
// no path leaves its drive: a relative one climbs no higher than the root of
// the current drive, or than the working directory when no mapped drive
// holds it.
//
// Each directory is listed once and the listing kept, so a name in any case
// costs one lookup, not a system call; the host itself is reached only
// through HostSystem, which the host's platform implements. A host whose
// names are not the DOS bytes (Windows: UTF-8 here, UTF-16 on disk) gives
// each DOS component in its own encoding.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/directory_names.h"

namespace kelno {

// When a host directory last changed: seconds since 1970 (UTC) and the
// nanoseconds of that second.
struct DirectoryStamp {
  long long seconds = 0;
  long long nanoseconds = 0;

  bool operator==(const DirectoryStamp&) const = default;
};

// A directory that the host keeps open once it is listed, so that its files
// are opened relative to it, without a walk of the whole path each time.
// What it holds is the business of the platform that made it.
class OpenDirectory {
 public:
  virtual ~OpenDirectory() = default;
};

// What resolving paths needs of the host.
class HostSystem {
 public:
  virtual ~HostSystem() = default;
  // An environment variable's value; none when it is not set.
  virtual std::optional<std::string> environment(const char* name) = 0;
  // The host directory `path` with every link in it resolved; `path` itself
  // when that cannot be done.
  virtual std::string realDirectory(const std::string& path) = 0;
  // When host directory `directory` last changed; none if that cannot be had.
  virtual std::optional<DirectoryStamp> directoryStamp(const std::string& directory) = 0;
  // Adds the name of every entry of host directory `directory` to `names`
  // (unsorted) and sets `stamp` to when it last changed, taken before the
  // entries so that a change while they are read shows as a change later.
  // Sets `open` to the directory kept open, or to null where the host keeps
  // none. False, with `stamp` and `open` left as they were, when the
  // directory cannot be read.
  virtual bool listDirectory(const std::string& directory, DirectoryNames& names, DirectoryStamp* stamp,
                             std::unique_ptr<OpenDirectory>* open) = 0;
  // The host directory of drive `letter` (upper case) when `mapped` is the
  // value of its KELNO_DRIVE_<L> (none: unset or empty); none where the
  // letter stands for nothing.
  virtual std::optional<std::string> driveRootOf(char letter, std::optional<std::string> mapped) = 0;
  // The host's clock now: seconds since 1970 (UTC), what directory stamps
  // are compared with.
  virtual int64_t clockSeconds() = 0;
  // One component of a DOS path (its CP437 bytes) as a name in host paths;
  // none where the host takes the bytes as they are.
  virtual std::optional<std::string> hostName(std::string_view dosName) {
    (void)dosName;
    return std::nullopt;
  }
};

class HostPathResolver {
 public:
  // Where a DOS path is on the host: its host path, and the way to open it,
  // a name relative to a directory kept open, or (no directory) the host
  // path. The path may be left empty when the name and the directory say
  // where the file is.
  struct HostFile {
    std::string path;
    const OpenDirectory* directory = nullptr;
    std::string name;
  };

  // `workingDirectory` is the host directory that relative paths and the
  // current drive are taken from.
  HostPathResolver(HostSystem& host, std::string workingDirectory);

  const std::string& workingDirectory() const { return workingDirectory_; }
  // Takes `directory` as the working directory from now on: the current
  // drive and relative paths are worked out again.
  void setWorkingDirectory(std::string directory);
  // The host directory that drive `letter` (upper case) stands for, if any.
  std::optional<std::string> driveRoot(char letter);
  // The deepest mapped drive whose root holds the working directory, else
  // C: (0 = A).
  int currentDrive();
  // The host path of a DOS path: each component that does not exist as
  // written is matched against its directory ignoring ASCII case. None when
  // the path names no drive or is not a valid DOS path.
  std::optional<std::string> hostPath(std::string_view dosPath);
  // The DOS path of host directory `directory` (absolute, with its links
  // resolved): the deepest drive whose root holds it and the names below
  // that root as they are on disk, so that hostPath() gives `directory`
  // back. None when no drive holds it or a name cannot stand in a DOS path.
  std::optional<std::string> dosPathOfDirectory(const std::string& directory);
  // hostPath() with the way to open the file; `withPath` false leaves the
  // path out where it is not needed to open the file.
  std::optional<HostFile> hostFile(std::string_view dosPath, bool withPath);

  // What the platform itself did at host paths, so that the kept listings
  // know it without being read again: a new file made, a file renamed over
  // another or into a new name, a file removed.
  void created(const std::string& path);
  void renamed(const std::string& from, const std::string& to);
  void removed(const std::string& path);

  // Forgets every listing kept, the directories it keeps open, and where
  // the working directory lies among the drives: a watch's next run finds
  // every path afresh, so a directory replaced or made anew meanwhile is the
  // one it reads.
  void forgetDirectories();

  // How many times a directory's entries have been read: once per directory
  // and run, and again only for a name that a listing lacks after the
  // directory changed (the first bulletins of a board, another program).
  uint64_t listingsRead() const { return listingsRead_; }

 private:
  // The entries of one host directory as they were read.
  struct DirectoryListing {
    bool listed = false;  // false: the directory could not be read
    DirectoryStamp modified;
    bool recent = false;        // changed just before it was read: its stamp proves nothing
    uint64_t filesCreated = 0;  // by this platform, before it was read
    std::unique_ptr<OpenDirectory> open;
    DirectoryNames names;
  };
  // A directory as hostFile() resolved it: the DOS text of a path up to its
  // last separator, where it started and the host directory it found, every
  // component of it found in a listing.
  struct ResolvedDirectory {
    std::string dosText;
    char drive = 0;
    bool rooted = false;
    std::size_t climb = 0;
    std::string start;
    std::string host;
  };
  // The answer of currentDrive() for the drive map it was worked out from.
  struct DriveAnswer {
    std::array<std::optional<std::string>, 26> roots;
    int drive = 0;
    // The working directory's directories below the root of the drive that
    // holds it, as the host names them; empty when no mapped drive holds it.
    std::vector<std::string> belowRoot;
  };

  // The host directory a DOS path starts from: its drive's root, the current
  // drive's for a rooted path without one, else the working directory or
  // `climb` levels above it.
  std::optional<std::string> startOf(char drive, bool rooted, std::size_t climb);
  // The host directory `levels` above the working directory, no higher than
  // the root of the current drive, or than the working directory itself when
  // no mapped drive holds it.
  std::string aboveWorkingDirectory(std::size_t levels);
  // A plain name in the directory hostFile() resolved last, without a walk.
  std::optional<HostFile> inLastDirectory(std::string_view dosPath, std::size_t cut, bool withPath);
  // The entry of host directory `directory` to use for `name`: `name` itself
  // when the directory holds it as written, else the entry equal to it
  // ignoring ASCII case, else an empty view. The listing is read once and
  // kept, with the names this platform creates and renames there; a name it
  // lacks makes it be read again if the directory may have changed since.
  std::string_view findEntry(const std::string& directory, DirectoryListing& listing, std::string_view name);
  // Whether a listing may lack entries made since it was read.
  bool mayBeStale(const std::string& directory, const DirectoryListing& listing);
  void readListing(const std::string& directory, DirectoryListing& listing);
  // The listing read of the directory that holds host path `path`, if any.
  DirectoryListing* listingOf(const std::string& path);

  HostSystem& host_;
  std::string workingDirectory_;
  std::unordered_map<std::string, DirectoryListing> listings_;
  uint64_t filesCreated_ = 0;
  uint64_t listingsRead_ = 0;
  std::optional<DriveAnswer> driveAnswer_;
  // Valid while the listing of its host directory is kept.
  std::optional<ResolvedDirectory> lastDirectory_;
};

// The reason a host's platform gives for a DOS path that stands for no host
// path.
inline constexpr const char* kNoHostPath = "no host path: its drive is not mapped or DOS cannot form it";

// The host directory that holds host path `path`, with its final slash.
std::string hostDirectoryPart(const std::string& path);

// Where a temporary file for DOS path `target` goes: beside the target, in
// the directory of its host path, and named in the DOS path's directory.
struct TemporaryTarget {
  std::optional<std::string> hostPath;  // the target's
  std::string hostDirectory;            // with its final slash
  std::string_view dosDirectory;        // `target` up to its last separator
  // Why none can be made: a target without a host path, one that ends in
  // its directory ("TXT\", "D:") and names no file, or one that DOS takes
  // for a device (CON.ANS). Null where one can.
  const char* refused = nullptr;
};
TemporaryTarget temporaryTargetOf(HostPathResolver& paths, std::string_view target);

}  // namespace kelno
