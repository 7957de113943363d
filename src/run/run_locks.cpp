#include "run/run_locks.h"

#include <set>

#include "bbsdata/history.h"
#include "platform/dos_path.h"
#include "platform/exit_code.h"

namespace kelno {

namespace {

// Tries `tryLock` until it finds no other run holding the lock, or the wait
// is over.
template <typename TryLock>
std::string waitForLock(Platform& platform, Console& console, TryLock tryLock) {
  LockResult result = tryLock();
  if (result.state != LockState::kHeld) return result.reason;
  console.writeWarning("\n\xFE KELNO waiting for another run to finish...");
  platform.flushConsole();  // shown while it waits, not after
  for (int waited = 0; waited < kLockWaitMilliseconds; waited += kLockRetryMilliseconds) {
    platform.sleepMilliseconds(kLockRetryMilliseconds);
    result = tryLock();
    if (result.state != LockState::kHeld) return result.reason;
  }
  abortRun(console, ExitCode::kTryLater, "\n\a\xFE KELNO abort - another run is active");
}

// Removes what stopped runs left in the directories of `paths`, which the
// run holds locked, so that no live run's file is among them.
void removeLeftovers(Platform& platform, const std::vector<std::string>& paths) {
  for (const std::string& leftover : leftoversInDirectoriesOf(platform, paths)) platform.removeFile(leftover);
}

}  // namespace

std::string lockHistoryDirectory(Platform& platform, Console& console) {
  std::string reason = waitForLock(platform, console, [&] { return platform.tryLockHistoryDirectory(); });
  if (reason.empty()) removeLeftovers(platform, {std::string(kHistoryFileName)});
  return reason;
}

std::string lockDirectoriesOf(Platform& platform, Console& console, const std::vector<std::string>& paths) {
  std::string reason = waitForLock(platform, console, [&] { return platform.tryLockDirectoriesOf(paths); });
  if (reason.empty()) removeLeftovers(platform, paths);
  return reason;
}

std::vector<std::string> leftoversInDirectoriesOf(Platform& platform, const std::vector<std::string>& paths) {
  std::vector<std::string> found;
  std::set<std::string_view> listed;  // each directory once
  for (const std::string& path : paths) {
    if (!listed.insert(dosDirectoryPart(path)).second) continue;
    for (std::string& leftover : platform.leftoverTemporaries(path)) found.push_back(std::move(leftover));
  }
  return found;
}

}  // namespace kelno
