#include "bbsdata/history_lock.h"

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

}  // namespace

std::string lockHistoryDirectory(Platform& platform, Console& console) {
  std::string reason = waitForLock(platform, console, [&] { return platform.tryLockHistoryDirectory(); });
  if (reason.empty()) removeLeftoverTemporaries(platform, kHistoryFileName);
  return reason;
}

std::string lockDirectoriesOf(Platform& platform, Console& console, const std::vector<std::string>& paths) {
  std::string reason = waitForLock(platform, console, [&] { return platform.tryLockDirectoriesOf(paths); });
  if (!reason.empty()) return reason;
  // Each directory once: its leftovers are looked for under its lock.
  std::set<std::string_view> swept;
  for (const std::string& path : paths) {
    if (swept.insert(dosDirectoryPart(path)).second) removeLeftoverTemporaries(platform, path);
  }
  return reason;
}

void removeLeftoverTemporaries(Platform& platform, std::string_view path) {
  for (const std::string& leftover : platform.leftoverTemporaries(path)) platform.removeFile(leftover);
}

}  // namespace kelno
