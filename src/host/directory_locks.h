// The walk over the directory locks of a run, the same on every host: the
// directories in the order of their host paths, once each, each locked by
// the host's own means.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace kelno {

// How a host takes (or, probing, only looks at) the lock of one directory,
// and whether a directory stands at a host path.
struct DirectoryLocker {
  std::function<bool(const std::string& directory)> exists;
  std::function<LockResult(const std::string& directory, bool probe)> lock;
};

// `directories` sorted, each once: the order in which every run takes them,
// so runs that share some cannot wait on each other.
std::vector<std::string> inLockOrder(std::vector<std::string> directories);

// Locks each of `directories` that exists, in order, and stops at the first
// that another run holds (kHeld); one without a lock to be had is passed
// over, and the result is kUnavailable with the first such reason.
LockResult lockEachDirectory(const std::vector<std::string>& directories, const DirectoryLocker& locker);

// What lockEachDirectory would find of having no lock at all, taking none:
// kUnavailable with the first reason, or kTaken.
LockResult probeEachDirectory(const std::vector<std::string>& directories, const DirectoryLocker& locker);

}  // namespace kelno
