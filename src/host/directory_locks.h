// The directory locks of a run, the same on every host: the history
// directory's (the working directory), then the directories of the files it
// writes in the order of their host paths, once each, each locked by the
// host's own means.
#pragma once

#include <string>
#include <vector>

#include "host/host_paths.h"
#include "platform/platform.h"

namespace kelno {

// A host whose directories can be locked: the resolver's host, with its one
// way to lock a directory.
class DirectoryLockHost : public HostSystem {
 public:
  // Takes the lock of host directory `directory` for the run, or only looks
  // whether the run could have one (`probe`, which keeps none): kHeld where
  // another run has it (a probe's with the directory, as the host shows it,
  // for its reason), kUnavailable with the reason where this host gives no
  // lock there. A lock this platform holds already is taken again.
  virtual LockResult lockDirectoryAt(const std::string& directory, bool probe) = 0;
  // Whether a directory stands at host path `path` (or where a link there leads).
  virtual bool directoryExists(const std::string& path) = 0;
};

// What a host's platform answers to Platform's lock calls, but the release,
// which is the host's own.
class DirectoryLocks {
 public:
  DirectoryLocks(DirectoryLockHost& host, HostPathResolver& paths) : host_(host), paths_(paths) {}

  // The working directory's, where the history lies.
  LockResult lockHistoryDirectory();
  // The directories that hold the DOS paths `paths`, each that exists, in
  // order; it stops at the first that another run holds (kHeld). One without
  // a lock to be had is passed over, and the result is kUnavailable with the
  // first such reason.
  LockResult lockDirectoriesOf(const std::vector<std::string>& paths);
  // What a run would find of the working directory's and those of `paths`,
  // taking none: kUnavailable with the first reason, or kTaken.
  LockResult probe(const std::vector<std::string>& paths);

 private:
  // The host directories that hold `paths`, links resolved, in order, once
  // each: the order in which every run takes them, so runs that share some
  // cannot wait on each other.
  std::vector<std::string> lockOrder(const std::vector<std::string>& paths);

  DirectoryLockHost& host_;
  HostPathResolver& paths_;
};

}  // namespace kelno
