/*
 * Resolves DOS paths to host directories through lockOrder(), then locks or probes those that
 * exist one by one. Locking stops at the first held directory, probing at the first unavailable
 * one. Locks taken before such a stop are not released here.
 */
#include "host/directory_locks.h"

#include <algorithm>

namespace kelno {

LockResult DirectoryLocks::lockHistoryDirectory() { return host_.lockDirectoryAt(paths_.workingDirectory(), false); }

LockResult DirectoryLocks::lockDirectoriesOf(const std::vector<std::string>& paths) {
  LockResult result;
  for (const std::string& directory : lockOrder(paths)) {
    // Nothing is written where no directory stands.
    if (!host_.directoryExists(directory)) continue;
    LockResult each = host_.lockDirectoryAt(directory, false);
    if (each.state == LockState::kHeld) return each;
    // A later reason finds the state no longer kTaken, so the first one stays.
    if (each.state == LockState::kUnavailable && result.state == LockState::kTaken) result = each;
  }
  return result;
}

LockResult DirectoryLocks::probe(const std::vector<std::string>& paths) {
  std::vector<std::string> directories = lockOrder(paths);
  directories.insert(directories.begin(), paths_.workingDirectory());
  LockResult held;
  for (const std::string& directory : directories) {
    if (!host_.directoryExists(directory)) continue;
    LockResult each = host_.lockDirectoryAt(directory, true);
    if (each.state == LockState::kUnavailable) return each;
    // The loop goes on after a held directory, because a later kUnavailable outranks it.
    if (each.state == LockState::kHeld && held.state != LockState::kHeld) held = std::move(each);
  }
  return held;
}

std::vector<std::string> DirectoryLocks::lockOrder(const std::vector<std::string>& paths) {
  std::vector<std::string> directories;
  for (const std::string& path : paths) {
    const std::optional<std::string> host = paths_.hostPath(path);
    if (host) directories.push_back(host_.realDirectory(hostDirectoryPart(*host)));
  }
  // Equal directories must lie side by side, as unique() drops only neighbours.
  std::sort(directories.begin(), directories.end());
  directories.erase(std::unique(directories.begin(), directories.end()), directories.end());
  return directories;
}

}  // namespace kelno
