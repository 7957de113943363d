#include "host/directory_locks.h"

#include <algorithm>

namespace kelno {

std::vector<std::string> inLockOrder(std::vector<std::string> directories) {
  std::sort(directories.begin(), directories.end());
  directories.erase(std::unique(directories.begin(), directories.end()), directories.end());
  return directories;
}

LockResult lockEachDirectory(const std::vector<std::string>& directories, const DirectoryLocker& locker) {
  LockResult result;
  for (const std::string& directory : directories) {
    // Nothing is written where no directory stands.
    if (!locker.exists(directory)) continue;
    LockResult each = locker.lock(directory, false);
    if (each.state == LockState::kHeld) return each;
    if (each.state == LockState::kUnavailable && result.state == LockState::kTaken) result = each;
  }
  return result;
}

LockResult probeEachDirectory(const std::vector<std::string>& directories, const DirectoryLocker& locker) {
  for (const std::string& directory : directories) {
    if (!locker.exists(directory)) continue;
    LockResult each = locker.lock(directory, true);
    if (each.state == LockState::kUnavailable) return each;
  }
  return {};
}

}  // namespace kelno
